// The check's shared state and report: what was read, what each section found, its lines in the
// order the console prints them, and the findings, which the console prints last, one line each
// beginning with "warning: ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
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

// One job as the export treats it.
struct JobFacts {
  bool runs = false;   // its nameSuffix is set and the export has its kind
  std::string whyNot;  // when it does not run
  std::string output;  // namePrefix + base name + nameSuffix
  CommandLine command;  // the exact line the log holds, when it runs
};

struct CheckState {
  Timeline numbers;
  uint32_t flagBits = 0;
  std::wstring savePath;  // as the user would choose it in the save dialog
  ExportNames names;
  std::string folder;  // the plug-in's current directory after entering, with a final backslash
  SettingsChoice choice;
  bool opened = false;    // the plug-in opens the file it chose
  bool cutShort = false;  // the file is larger than the check looks at
  SettingsScan scan;
  JobSettings settings;
  JobPlan plan;
  JobFacts jobs[kJobCount];
  std::string subfolder;  // the full path of the sub-folder the export makes; empty for none
  std::vector<std::wstring> lines;  // shown forms
  std::vector<Finding> findings;
};

// A report line in the ANSI code page, or from Windows as UTF-16.
void Line(CheckState* state, std::string_view ansi);
void LineWide(CheckState* state, std::wstring_view wide);

// A finding about the folder or the file as a whole.
void Warn(CheckState* state, FindingKind kind, const std::string& text);
// A finding about one slot (and the job it belongs to).
void WarnSlot(CheckState* state, FindingKind kind, int slot, const std::string& text);

// The sections in order. ReportFolder gives false when the plug-in reads no settings here, so
// nothing after it can happen; bytes gets the file's bytes otherwise.
bool ReportFolder(CheckState* state, std::string* bytes);
void ReportSlots(CheckState* state, std::string_view bytes);
void ReportJobs(CheckState* state);
