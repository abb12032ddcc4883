/*
 * Turns the argument list into a filled CliOptions, or into one message on stderr and false. The
 * first argument picks the subcommand, because each later option is looked up in the option table
 * and tested against it before the option's setter writes into the options. Derived sizes are
 * filled in once the loop has seen every option, and the checks for missing or clashing options
 * come last.
 */
#include "hostsim/cli/command_line.h"

#include <cstdio>
#include <string>

#include "common/text.h"
#include "hostsim/cli/option_table.h"
#include "hostsim/generation.h"

namespace {

// Gives false so that a caller can report and fail in one return statement.
bool UsageError(const char* what, const std::string& detail) {
  std::fprintf(stderr, "hostsim%d: %s%s (see --help)\n", HostBits(), what, detail.c_str());
  return false;
}

unsigned CommandBit(Command command) {
  switch (command) {
    case Command::Export: return kForExport;
    case Command::Expected: return kForExpected;
    case Command::Table: return kForTable;
    case Command::Help: break;
  }
  return 0;
}

// The 32-bit request's sizes default to tightly packed frames and sample frames.
void FillDerivedDefaults(CliOptions* o) {
  // Must run after the option loop, since the packed sizes depend on timeline fields that a later
  // option may still change. A size given explicitly is kept, even 0.
  Timeline* t = &o->timeline;
  if (!o->frameBytesGiven) t->frameBytes = PackedFrameBytes32(*t);
  if (!o->sampleBytesGiven) t->sampleBytes = PackedSampleBytes32(*t);
}

// The benchmark's serving answers every call plainly, so it takes none of the options that change
// an answer or add work.
bool ServesPlainly(const Behaviour& b) {
  return b.abortAfter <= 0 && !b.nullVideo && !b.nullAudio && !b.deliveredGiven && b.callLines &&
         !b.progress;
}

bool CheckRequired(const CliOptions& o) {
  switch (o.command) {
    case Command::Export:
      if (o.plugin.empty()) return UsageError("export needs --plugin DLL", "");
      // Equal flags mean that neither or both were given, so exactly one form gets through. An
      // empty --save text still counts as given.
      if (o.save.textGiven == o.save.bytesGiven) {
        return UsageError("export needs one of --save PATH and --save-hex HEX", "");
      }
      if (o.behaviour.bench && !ServesPlainly(o.behaviour)) {
        return UsageError("--bench takes no other behaviour option but --trace", "");
      }
      return true;
    case Command::Expected:
      if (o.videoFile.empty() && o.audioFile.empty()) {
        return UsageError("expected needs --video FILE, --audio FILE or both", "");
      }
      return true;
    case Command::Table:
      if (o.plugin.empty()) return UsageError("table needs --plugin DLL", "");
      return true;
    case Command::Help: break;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::wstring>& args, CliOptions* options) {
  if (args.empty()) return UsageError("no subcommand", "");
  const std::string command = ToUtf8(args[0]);
  if (command == "--help" || command == "-h" || command == "help") {
    options->command = Command::Help;
    return true;
  }
  if (command == "export") options->command = Command::Export;
  else if (command == "expected") options->command = Command::Expected;
  else if (command == "table") options->command = Command::Table;
  else return UsageError("unknown subcommand ", command);

  for (size_t i = 1; i < args.size(); ++i) {
    const std::string name = ToUtf8(args[i]);
    // Help wins over the rest of the line and skips the required checks, but a bad option before
    // it has already failed.
    if (name == "--help" || name == "-h") {
      options->command = Command::Help;
      return true;
    }
    const OptionRecord* option = FindOption(name);
    if (option == nullptr) return UsageError("unknown option ", name);
    if ((option->commands & CommandBit(options->command)) == 0) {
      return UsageError(name.c_str(), " does not apply to " + command);
    }
    if (option->bits != 0 && option->bits != HostBits()) {
      return UsageError(name.c_str(), " is an option of hostsim" + std::to_string(option->bits));
    }
    std::wstring wide;
    if (option->setter.takesValue) {
      if (i + 1 == args.size()) return UsageError(name.c_str(), " needs a value");
      // The next argument is taken whatever it looks like: in "--save --bench" the path is
      // "--bench".
      wide = args[++i];
    }
    const std::string value = ToUtf8(wide);
    if (!option->setter.take({wide, value}, options)) {
      return UsageError(("bad value for " + name + ": ").c_str(), value);
    }
  }
  FillDerivedDefaults(options);
  return CheckRequired(*options);
}
