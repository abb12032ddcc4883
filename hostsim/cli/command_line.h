// The command line: subcommand, request options, behaviour options. Parsing checks that every
// option applies to the subcommand and to this generation, and fills in the derived defaults.
#pragma once

#include <string>
#include <vector>

#include "hostsim/behaviour.h"
#include "hostsim/generation.h"
#include "timeline/timeline.h"

// Exit code for a usage error, a plug-in that does not load, or a file that cannot be written.
inline constexpr int kUsageExit = 2;

enum class Command { Help, Export, Expected, Table };

struct CliOptions {
  Command command = Command::Help;
  std::wstring plugin;
  SaveChoice save;
  std::wstring trace;  // empty: standard output
  std::wstring videoFile;
  std::wstring audioFile;
  Timeline timeline;
  bool frameBytesGiven = false;   // otherwise derived from the frame size
  bool sampleBytesGiven = false;  // otherwise derived from the channel count
  Behaviour behaviour;
};

// Parses the arguments after the program name. False after a message on stderr.
bool ParseCommandLine(const std::vector<std::wstring>& args, CliOptions* options);

void PrintUsage();
