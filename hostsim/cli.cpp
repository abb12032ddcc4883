#include "hostsim/cli.h"

#include <cstdio>
#include <string_view>

#include "common/parse.h"
#include "common/text.h"
#include "hostsim/generation.h"

namespace {

// Which subcommands take an option.
enum : unsigned {
  kForExport = 1u << 0,
  kForExpected = 1u << 1,
  kForTable = 1u << 2,
  kForTimeline = kForExport | kForExpected,
};

// Options seen so far that change derived defaults.
struct Seen {
  // Kept apart from the value itself, so that an explicit 0 is not mistaken for a size left out.
  bool frameBytes = false;
  bool sampleBytes = false;
};

using Apply = bool (*)(const std::string& value, const std::wstring& wide, CliOptions* o, Seen* s);

// One row per option. apply gets the value both as UTF-8, for parsing, and as the wide argument,
// so that paths are stored unconverted; it returns false to reject the value.
struct OptionRule {
  const char* name;
  bool takesValue;
  unsigned commands;
  int bits;  // the one generation that takes it; 0 for both
  Apply apply;
};

const OptionRule kRules[] = {
    {"--plugin", true, kForExport | kForTable, 0,
     [](const std::string&, const std::wstring& w, CliOptions* o, Seen*) {
       o->plugin = w;
       return true;
     }},
    {"--save", true, kForExport, 0,
     [](const std::string&, const std::wstring& w, CliOptions* o, Seen*) {
       // The flag, not the text, tells CheckRequired that a path was given, so --save with an
       // empty string still counts.
       o->saveGiven = true;
       o->save = w;
       return true;
     }},
    {"--save-hex", true, kForExport, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       o->saveHexGiven = true;
       return ParseHexBytes(v, &o->saveHex);
     }},
    {"--flags", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseNumber32(v, &o->timeline.flags);
     }},
    {"--width", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.width);
     }},
    {"--height", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.height);
     }},
    {"--rate", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseRate(v, &o->timeline.rateNum, &o->timeline.rateDen);
     }},
    {"--frames", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.frames);
     }},
    {"--audio-rate", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.audioRate);
     }},
    {"--channels", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.channels);
     }},
    {"--samples", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->timeline.samples);
     }},
    {"--frame-bytes", true, kForTimeline, 32,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen* s) {
       s->frameBytes = true;
       return ParseInt32(v, &o->timeline.frameBytes);
     }},
    {"--sample-bytes", true, kForTimeline, 32,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen* s) {
       s->sampleBytes = true;
       return ParseInt32(v, &o->timeline.sampleBytes);
     }},
    {"--field36", true, kForTimeline, 64,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseNumber32(v, &o->timeline.field36);
     }},
    {"--pattern", true, kForTimeline, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       // The match is exact and case-sensitive: "Ramp" is refused as a bad value.
       if (v == "ramp") o->timeline.pattern = Pattern::Ramp;
       else if (v == "bars") o->timeline.pattern = Pattern::Bars;
       else if (v == "testcard") o->timeline.pattern = Pattern::Testcard;
       else return false;
       return true;
     }},
    {"--abort-after", true, kForExport, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       return ParseInt32(v, &o->behaviour.abortAfter);
     }},
    {"--null-video-at", true, kForExport, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       // 0 is a usable position, so the number alone could not show that the option was given.
       o->behaviour.nullVideo = true;
       return ParseInt32(v, &o->behaviour.nullVideoAt);
     }},
    {"--null-audio-at", true, kForExport, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       o->behaviour.nullAudio = true;
       return ParseInt32(v, &o->behaviour.nullAudioAt);
     }},
    {"--delivered", true, kForExport, 0,
     [](const std::string& v, const std::wstring&, CliOptions* o, Seen*) {
       o->behaviour.deliveredGiven = true;
       return ParseInt32(v, &o->behaviour.delivered);
     }},
    {"--trace", true, kForExport, 0,
     [](const std::string&, const std::wstring& w, CliOptions* o, Seen*) {
       o->trace = w;
       return !w.empty();
     }},
    {"--no-call-lines", false, kForExport, 0,
     [](const std::string&, const std::wstring&, CliOptions* o, Seen*) {
       o->behaviour.callLines = false;
       return true;
     }},
    {"--progress", false, kForExport, 0,
     [](const std::string&, const std::wstring&, CliOptions* o, Seen*) {
       o->behaviour.progress = true;
       return true;
     }},
    {"--bench", false, kForExport, 0,
     [](const std::string&, const std::wstring&, CliOptions* o, Seen*) {
       o->behaviour.bench = true;
       return true;
     }},
    {"--video", true, kForExpected, 0,
     [](const std::string&, const std::wstring& w, CliOptions* o, Seen*) {
       o->videoFile = w;
       // CheckRequired reads an empty name as "not given", so an empty value is refused here
       // already.
       return !w.empty();
     }},
    {"--audio", true, kForExpected, 0,
     [](const std::string&, const std::wstring& w, CliOptions* o, Seen*) {
       o->audioFile = w;
       return !w.empty();
     }},
};

// Compares whole names only: "--width=640" finds no rule, because a value has to be the next
// argument.
const OptionRule* FindRule(std::string_view name) {
  for (const OptionRule& rule : kRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// Always returns false, so a caller can report and fail in one statement. The two texts are joined
// without a space, so one of them must bring it: "--width" and " needs a value".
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
  // Help has no bit, and 0 would match no rule; the parser returns for help before it looks up an
  // option.
  return 0;
}

// The 32-bit request's sizes default to tightly packed frames and sample frames.
void FillDerivedDefaults(const Seen& seen, Timeline* t) {
  // Has to run after all options are read, since --width may follow --height or --frame-bytes. 640
  // x 480 gives 3 * 640 * 480 = 921600.
  if (!seen.frameBytes) {
    const int64_t bytes = int64_t{3} * t->width * t->height;
    // Keeps the low 32 bits of the product: 40000 x 40000 needs 4800000000 bytes and is stored as
    // 505032704.
    t->frameBytes = static_cast<int32_t>(static_cast<uint32_t>(bytes));
  }
  if (!seen.sampleBytes) {
    // Two bytes per channel, so 2 channels give 4. The unsigned product wraps for huge or negative
    // counts, where a signed one would be undefined.
    t->sampleBytes = static_cast<int32_t>(2u * static_cast<uint32_t>(t->channels));
  }
}

// The benchmark's serving answers every call plainly, so it takes none of the options that change
// an answer or add work.
bool ServesPlainly(const Behaviour& b) {
  // abortAfter is judged by its value, so --abort-after 0 passes; the null and delivered options
  // count as soon as they are given, whatever their number.
  return b.abortAfter <= 0 && !b.nullVideo && !b.nullAudio && !b.deliveredGiven && b.callLines &&
         !b.progress;
}

bool CheckRequired(const CliOptions& o) {
  switch (o.command) {
    case Command::Export:
      if (o.plugin.empty()) return UsageError("export needs --plugin DLL", "");
      // Equal flags cover both mistakes, neither option given and both given.
      if (o.saveGiven == o.saveHexGiven) {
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

// args starts with the subcommand, so the caller must leave out the program's name.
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

  Seen seen;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string name = ToUtf8(args[i]);
    // Help wins over everything behind it and skips the final checks, but an error in an earlier
    // option has already ended the parse.
    if (name == "--help" || name == "-h") {
      options->command = Command::Help;
      return true;
    }
    const OptionRule* rule = FindRule(name);
    if (rule == nullptr) return UsageError("unknown option ", name);
    if ((rule->commands & CommandBit(options->command)) == 0) {
      return UsageError(name.c_str(), " does not apply to " + command);
    }
    // This build's own address width decides: --field36 is refused by the 32-bit host, with a
    // message naming hostsim64.
    if (rule->bits != 0 && rule->bits != HostBits()) {
      return UsageError(name.c_str(), " is an option of hostsim" + std::to_string(rule->bits));
    }
    std::wstring wide;
    if (rule->takesValue) {
      if (i + 1 == args.size()) return UsageError(name.c_str(), " needs a value");
      // The next argument is taken whatever it looks like, so "--save --help" stores the path
      // "--help" and shows no help.
      wide = args[++i];
    }
    const std::string value = ToUtf8(wide);
    if (!rule->apply(value, wide, options, &seen)) {
      // The joined string is a temporary that lives until the call has returned, so its c_str()
      // stays valid while the message is printed.
      return UsageError(("bad value for " + name + ": ").c_str(), value);
    }
  }
  FillDerivedDefaults(seen, &options->timeline);
  return CheckRequired(*options);
}
