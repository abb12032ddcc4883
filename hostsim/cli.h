// The command line: subcommand, request options, behaviour options. Parsing checks that every
// option applies to the subcommand and to this generation, and fills in the derived defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "timeline/timeline.h"

// Exit code for a usage error, a plug-in that does not load, or a file that cannot be written.
inline constexpr int kUsageExit = 2;

enum class Command { Help, Export, Expected, Table };

// How the host answers during an export.
struct Behaviour {
  int32_t abortAfter = 0;  // isAborted returns 1 from this call on; 0 or less: never
  bool nullVideo = false;
  int32_t nullVideoAt = 0;
  bool nullAudio = false;
  int32_t nullAudioAt = 0;  // first sample frame of the fetch that gets null
  bool deliveredGiven = false;
  int32_t delivered = 0;
  bool callLines = true;
  bool progress = false;
  bool bench = false;  // serve as the benchmark's plain writer makes its blocks
};

struct CliOptions {
  Command command = Command::Help;
  std::wstring plugin;
  bool saveGiven = false;
  std::wstring save;
  bool saveHexGiven = false;
  std::string saveHex;  // the path's exact bytes
  std::wstring trace;   // empty: standard output
  std::wstring videoFile;
  std::wstring audioFile;
  Timeline timeline;
  Behaviour behaviour;
};

// Parses the arguments after the program name. False after a message on stderr.
bool ParseCommandLine(const std::vector<std::wstring>& args, CliOptions* options);

void PrintUsage();
