// Settings files with encoder jobs for the encoder double, the command lines the plug-in must log
// for them, and the checks every export through the stand-in host shares.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "generation_under_test.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

struct Job {
  std::string options;  // placed right after -i "-", so it starts with a blank when set
  std::string namePrefix;
  std::string nameSuffix;  // empty: the job never runs
};

using JobTable = std::array<Job, 5>;

// Streams this short keep a job's cost near the encoder's liveness wait.
inline std::vector<std::string> SmallRequest(std::vector<std::string> options) {
  const char* request[] = {"--width",    "64",       "--height",  "48",           "--rate",
                           "25/1",       "--frames", "2",         "--audio-rate", "48000",
                           "--channels", "2",        "--samples", "100"};
  options.insert(options.end(), std::begin(request), std::end(request));
  return options;
}

// The 18 positional values of a settings file.
inline std::vector<std::string> SettingsLines(const std::string& encoderDir,
                                              const std::string& subfolderFlag,
                                              const std::string& postCommand,
                                              const JobTable& jobs) {
  std::vector<std::string> lines = {encoderDir, subfolderFlag, postCommand};
  for (const Job& job : jobs) {
    lines.push_back(job.options);
    lines.push_back(job.namePrefix);
    lines.push_back(job.nameSuffix);
  }
  return lines;
}

inline std::string LogName() { return kGenerationBits == 32 ? "Redavuva.log" : "Rerevuri2.log"; }

// What the plug-in must log for job k of SmallRequest, written out per generation.
inline std::string ExpectedCommand(int k, const std::string& encoderDir, const Job& job,
                                   const std::string& baseName) {
  const std::string exe = "\"" + encoderDir + "ffmpeg.exe\"";
  const std::string output = " \"" + job.namePrefix + baseName + job.nameSuffix + "\"";
  if (k < 2) {
    return exe +
           (kGenerationBits == 32 ? " -y -f s16le -acodec pcm_s16le -ac 2 -ar 48000 -i \"-\""
                                  : " -y -f f32le -acodec pcm_f32le -ac 2 -ar 48000 -i \"-\"") +
           job.options + output;
  }
  return exe +
         (kGenerationBits == 32
              ? " -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 64x48 -r 25/1 -i \"-\""
              : " -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 64x48 -r 25/1 -i \"-\"") +
         job.options + output;
}

// A log's bytes: every line ended with CR LF.
inline std::string LogBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The encoder double's record of the output file it was given, beside that file.
inline std::string RecordPath(const std::string& folder, const std::string& outputName) {
  return folder + outputName + ".record";
}

inline std::vector<std::string> RecordLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string bytes = ReadBytes(path);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The trace was written and the export left none of the process's handles open.
inline testing::AssertionResult ExportedCleanly(const ExportTrace& trace) {
  if (!trace.parsed) {
    return testing::AssertionFailure()
           << "no trace; exit " << trace.run.exitCode << (trace.run.timedOut ? " (timed out)" : "")
           << ", stderr: " << trace.run.err;
  }
  if (trace.handlesBefore != trace.handlesAfter) {
    return testing::AssertionFailure()
           << "handles " << trace.handlesBefore << " before, " << trace.handlesAfter << " after";
  }
  return testing::AssertionSuccess();
}

inline std::wstring WideFromAnsi(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  return wide;
}

inline std::string Utf8FromWide(const std::wstring& wide) {
  std::string text(wide.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(n > 0 ? n : 0);
  return text;
}

// The trace's cwd (UTF-8, no final backslash) names the given folder (ANSI, final backslash).
inline bool CwdIs(const ExportTrace& trace, const std::string& folder) {
  std::string cwd = trace.cwd;
  if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
  return cwd == Utf8FromWide(WideFromAnsi(folder));
}
