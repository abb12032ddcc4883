// check: what an export into a folder does with the settings file there, read with the plug-in's
// own engine, and one warning per likely mistake. Starts, creates and writes nothing.
#pragma once

#include <string>

#include "check/report.h"

// Fills the state section by section and prints them, all but the warnings. False when the
// plug-in reads no settings there, so no job can run.
bool RunCheck(const std::wstring& folder, const std::wstring& saveName,
              const Timeline& numbers, CheckState* state);

// Exit status for scripts.
inline constexpr int kCleanExit = 0;
inline constexpr int kWarningsExit = 1;
inline constexpr int kUsageExit = 2;
