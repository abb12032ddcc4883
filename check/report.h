// The check's shared state and report: what was read, what each section found, and the warnings,
// which all come last, one line each beginning with "warning: ".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/generation.h"
#include "check/scan.h"
#include "engine/limits.h"
#include "engine/naming.h"
#include "engine/settings.h"

// The jobs that start, in order; the last one is where the export is abandoned, if it is.
struct JobPlan {
  int started[kJobCount];
  int count = 0;
  int abandonedAt = -1;
};

struct CheckState {
  Timeline numbers;
  uint32_t flagBits = 0;
  std::wstring savePath;  // as the user would choose it in the save dialog
  ExportNames names;
  std::string folder;  // the plug-in's current directory after entering, with a final backslash
  SettingsScan scan;
  JobSettings settings;
  JobPlan plan;
  std::vector<std::string> warnings;
};

void Warn(CheckState* state, const std::string& text);

// The sections in order. ReportFolder gives false when the plug-in reads no settings here, so
// nothing after it can happen.
bool ReportFolder(CheckState* state);
void ReportSlots(CheckState* state);
void ReportJobs(CheckState* state);
void ReportWarnings(const CheckState& state);
