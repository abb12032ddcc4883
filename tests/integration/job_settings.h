// The export tests' settings files and what the plug-in must log for them: the one job record,
// the settings lines made of a table of jobs, the command and abort lines, this generation's log.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/expected_limits.h"

// One encoder job's three settings lines.
struct Job {
  std::string options;  // placed right after -i "-", so it starts with a blank when set
  std::string namePrefix;
  std::string nameSuffix;  // empty: the job never runs
};

// Every job in job order: two audio, then three video.
using JobTable = std::array<Job, kExpectedJobCount>;

// A table in which only job k is set.
JobTable OnlyJob(int k, const Job& job);

// The 18 positional values of a settings file, for WriteSettings.
std::vector<std::string> SettingsLines(const std::string& encoderDir,
                                       const std::string& subfolderFlag,
                                       const std::string& postCommand, const JobTable& jobs);

// Request options with streams this short, which keep a job's cost near the encoder's liveness
// wait, appended.
std::vector<std::string> SmallRequest(std::vector<std::string> options);

// What the plug-in must log for job k of SmallRequest: the templates written out, with this
// generation's raw formats.
std::string ExpectedCommand(int k, const std::string& encoderDir, const Job& job,
                            const std::string& baseName);

// The line the plug-in logs when job k fails.
std::string AbortLine(int k, const std::string& baseName);

// This generation's export log in folder (which ends with a backslash).
std::string LogPath(const std::string& folder);

// Its lines, split at CR LF.
std::vector<std::string> ExportLog(const std::string& folder);

// A log's bytes: every line ended with CR LF.
std::string LogBytes(const std::vector<std::string>& lines);
