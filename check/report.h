// The preview's shared state and report: what was read, what each section found, and the warnings,
// which all come last, one line each beginning with "warning: ".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/naming.h"
#include "engine/settings.h"
#include "hostsim/generation.h"
#include "hostsim/preview_scan.h"

struct PreviewState {
  RequestBytes request;
  uint32_t flagBits = 0;
  ExportNames names;
  std::string folder;  // the current directory after the plug-in's change, ending with a backslash
  SettingsScan scan;
  JobSettings settings;
  std::vector<std::string> warnings;
};

// One line of the report on standard output; the text may hold any byte but NUL.
void Say(const std::string& line);
void Warn(PreviewState* state, const std::string& text);

// The sections in order, from the settings file's slots on.
void ReportSlots(PreviewState* state);
void ReportJobs(PreviewState* state, const Timeline& timeline);
void ReportWarnings(const PreviewState& state);
