// The command line's options as data: one record per option, with the subcommands and the
// generation that take it, and how its value is parsed into which field of the options.
#pragma once

#include <string>
#include <string_view>

#include "hostsim/cli/command_line.h"

// Which subcommands take an option.
enum : unsigned {
  kForExport = 1u << 0,
  kForExpected = 1u << 1,
  kForTable = 1u << 2,
  kForTimeline = kForExport | kForExpected,
};

// An option's value as typed, and in UTF-8 for the parsers.
struct OptionValue {
  const std::wstring& wide;
  const std::string& utf8;
};

// Takes the option into the options; false when its value is bad.
using TakeOption = bool (*)(const OptionValue& value, CliOptions* options);

struct OptionSetter {
  bool takesValue;
  TakeOption take;
};

struct OptionRecord {
  const char* name;
  unsigned commands;  // kFor... bits
  int bits;           // the one generation that takes it; 0 for both
  OptionSetter setter;
};

// Null for an option that no subcommand takes.
const OptionRecord* FindOption(std::string_view name);
