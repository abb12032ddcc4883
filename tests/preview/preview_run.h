// Runs "hostsimNN.exe preview" and picks its report apart: warnings, jobs that run, command lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/process.h"

struct PreviewReport {
  ProgramRun run;
  std::vector<std::string> lines;

  std::vector<std::string> Warnings() const;  // without the "warning: " lead
  std::vector<int> RunningJobs() const;
  std::map<int, std::string> CommandLines() const;  // job -> the line exactly as printed
  std::string LineWith(const std::string& text) const;  // the first line holding it, or ""
};

// The options after "preview"; `folder` is the program's current directory (empty: the test's).
PreviewReport RunPreview(const std::vector<std::string>& options, const std::string& folder = "");

// A settings file without a mistake, with comment lines so that value and file lines differ: job 0
// (audio, " -c:a flac", "out-", ".flac") on value lines 4-6 = file lines 6-8, job 2 (video,
// " -c:v ffv1", "", ".mkv") on value lines 10-12 = file lines 13-15; jobs 1, 3, 4 unset.
std::vector<std::string> CleanSettings(const std::string& encoderDir);

// A folder holding an (empty) ffmpeg.exe, with a final backslash: an encoder that is there.
std::string EncoderFolder();
