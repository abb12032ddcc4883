// check: what an export into a folder does with the settings file there, read with the plug-in's
// own engine, and one finding per likely mistake. Starts, creates and writes nothing.
#pragma once

#include <string>
#include <string_view>

#include "check/report.h"

// The folder as the plug-in takes it: the save path, entering the folder (as the plug-in does, so
// the process's current folder changes), the settings file there and its bytes. False when the
// plug-in reads no settings there.
bool LocateSettings(const std::wstring& folder, const std::wstring& saveName,
                    const Timeline& numbers, CheckState* state, std::string* bytes);

// Everything after: the slots the bytes give and the jobs they make, with their findings. Used on
// the file's own bytes, or on the bytes the settings window would save.
void AnalyzeSettings(std::string_view bytes, CheckState* state);

// Both; false when no job runs.
bool RunCheck(const std::wstring& folder, const std::wstring& saveName, const Timeline& numbers,
              CheckState* state);

// The report as the console prints it: every line, then the findings.
void PrintCheck(const CheckState& state);
// The findings alone: a "warning: " line each and their count, or "no warnings".
void PrintFindings(const CheckState& state);

// Exit status for scripts.
inline constexpr int kCleanExit = 0;
inline constexpr int kWarningsExit = 1;
inline constexpr int kUsageExit = 2;
inline constexpr int kCancelledExit = 3;  // the trial was stopped: Ctrl-C, the console closed
