// The check program's command line: what to do, the folder, the request numbers, and the options
// of --try, init and set. Parsing checks that every option applies to what is asked.
#pragma once

#include <string>
#include <vector>

#include "check/generation.h"

enum class Mode { Check, Try, Init, List, Set, Help };

struct CheckOptions {
  Mode mode = Mode::Check;
  std::wstring folder;  // as given; empty: the current folder
  std::wstring saveName = L"clip.avi";
  Timeline numbers = UsualProject();
  double seconds = 1.0;
  bool post = false;
  bool keep = false;
  std::wstring preset;
  std::wstring ffmpegDir;
  bool force = false;
  std::vector<std::wstring> assignments;  // set: each NAME=VALUE as given
  bool rewrite = false;
};

// --try streams at most this long: a trial is for a first look, not an export.
inline constexpr double kLongestTrySeconds = 600.0;

// A trial's length in seconds, more than 0 and at most kLongestTrySeconds; false otherwise.
bool ParseSeconds(const std::string& text, double* seconds);

// The stream lengths of a trial that long: at least one frame and one sample frame.
void FillLengths(double seconds, Timeline* numbers);

// Parses the arguments after the program name. False after a message on standard error.
bool ParseCommandLine(const std::vector<std::wstring>& args, CheckOptions* options);

void PrintUsage();
