/*
 * Turns the argument words into a CheckOptions in two passes. The first pass walks the words,
 * looks each option up in a table and stores its effect at once, which may also switch the mode;
 * the second tests the options seen against the final mode, then derives the stream lengths and
 * checks what that mode requires. Failures print one message and return false, possibly with the
 * options half filled, so a caller must not use them then.
 */
#include "check/cli.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "check/console.h"
#include "common/parse.h"
#include "common/text.h"

namespace {

// Which modes take an option.
enum : unsigned {
  kForCheck = 1u << 0,
  kForTry = 1u << 1,
  kForInit = 1u << 2,
  kForSet = 1u << 3,
  kForRequest = kForCheck | kForTry,
};

enum class Option {
  Try, Size, Rate, AudioRate, Channels, VideoOnly, AudioOnly, Flags, Name, Seconds, Post, Keep,
  Preset, Ffmpeg, Force, List, Rewrite,
};

struct OptionRule {
  const char* name;
  bool takesValue;
  unsigned modes;
  Option option;
};

// The modes column is compared with the final mode. --try therefore lists the try bit as well as
// the check bit: by then it has itself changed the mode from Check to Try.
constexpr OptionRule kRules[] = {
    {"--try", false, kForRequest, Option::Try},
    {"--size", true, kForRequest, Option::Size},
    {"--rate", true, kForRequest, Option::Rate},
    {"--audio-rate", true, kForRequest, Option::AudioRate},
    {"--channels", true, kForRequest, Option::Channels},
    {"--video-only", false, kForRequest, Option::VideoOnly},
    {"--audio-only", false, kForRequest, Option::AudioOnly},
    {"--flags", true, kForRequest, Option::Flags},
    {"--name", true, kForRequest, Option::Name},
    {"--seconds", true, kForTry, Option::Seconds},
    {"--post", false, kForTry, Option::Post},
    {"--keep", false, kForTry, Option::Keep},
    {"--preset", true, kForInit, Option::Preset},
    {"--ffmpeg", true, kForInit, Option::Ffmpeg},
    {"--force", false, kForInit, Option::Force},
    {"--list", false, kForInit, Option::List},
    {"--rewrite", false, kForSet, Option::Rewrite},
};

// The words are the user's, so the message is UTF-8.
bool UsageError(const std::string& text) {
  // The result is false in every case, so a parsing step can print and fail in one return
  // statement.
  SayUtf8(CheckName() + ": " + text + " (see --help)", Channel::Err);
  return false;
}

// List shares init's bit because --list has already turned Init into List when its own rule is
// tested.
unsigned ModeBit(Mode mode) {
  switch (mode) {
    case Mode::Check: return kForCheck;
    case Mode::Try: return kForTry;
    case Mode::Init:
    case Mode::List: return kForInit;
    case Mode::Set: return kForSet;
    case Mode::Help: break;
  }
  return 0;
}

// "640x360" splits at index 3 into "640" and "360". Only a lower-case x separates, so "640X360" is
// refused.
bool ParseSize(const std::string& text, int32_t* width, int32_t* height) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseInt32(text.substr(0, x), width) &&
         ParseInt32(text.substr(x + 1), height);
}

int32_t Clamped(double value) {
  // Written as a negated comparison so that NaN also gives 0. The upper bound is tested before
  // rounding, which keeps the cast within int32_t.
  if (!(value > 0.0)) return 0;
  return value >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(std::llround(value));
}

bool Apply(Option option, const std::wstring& wide, CheckOptions* o) {
  const std::string value = ToUtf8(wide);
  Timeline& n = o->numbers;
  switch (option) {
    case Option::Try:
      // A repeated --try fails here too, since the first one has already left Check mode.
      if (o->mode != Mode::Check) return false;
      o->mode = Mode::Try;
      return true;
    case Option::Size: return ParseSize(value, &n.width, &n.height);
    case Option::Rate: return ParseRate(value, &n.rateNum, &n.rateDen);
    case Option::AudioRate: return ParseInt32(value, &n.audioRate);
    case Option::Channels: return ParseInt32(value, &n.channels);
    // This replaces the whole flags word, as --audio-only and --flags do, so the last of them on
    // the line decides.
    case Option::VideoOnly: n.flags = kVideoWantedBit; return true;
    case Option::AudioOnly: n.flags = kAudioWantedBit; return true;
    case Option::Flags: return ParseNumber32(value, &n.flags);
    case Option::Name: o->saveName = wide; return !wide.empty();
    case Option::Seconds: return ParseSeconds(value, &o->seconds);
    case Option::Post: o->post = true; return true;
    case Option::Keep: o->keep = true; return true;
    case Option::Preset: o->preset = wide; return !wide.empty();
    case Option::Ffmpeg: o->ffmpegDir = wide; return !wide.empty();
    case Option::Force: o->force = true; return true;
    case Option::List:
      if (o->mode != Mode::Init) return false;
      o->mode = Mode::List;
      return true;
    case Option::Rewrite: o->rewrite = true; return true;
  }
  return false;
}

const OptionRule* FindRule(const std::string& name) {
  for (const OptionRule& rule : kRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// The conflict is looked for in the options seen, because the flags word keeps only the last
// choice and no longer shows that both were given.
bool CheckRequired(const CheckOptions& o, const std::vector<const OptionRule*>& seen) {
  bool videoOnly = false;
  bool audioOnly = false;
  for (const OptionRule* rule : seen) {
    videoOnly = videoOnly || rule->option == Option::VideoOnly;
    audioOnly = audioOnly || rule->option == Option::AudioOnly;
  }
  if (videoOnly && audioOnly) {
    return UsageError("--video-only and --audio-only together leave nothing to export; give one");
  }
  if (o.mode == Mode::Init) {
    if (o.folder.empty()) return UsageError("init needs a FOLDER");
    if (o.preset.empty()) return UsageError("init needs --preset NAME (init --list shows them)");
    if (o.ffmpegDir.empty()) return UsageError("init needs --ffmpeg DIR, the folder of ffmpeg.exe");
  }
  if (o.mode == Mode::Set) {
    if (o.folder.empty()) return UsageError("set needs a FOLDER");
    if (o.assignments.empty()) return UsageError("set needs at least one NAME=VALUE");
  }
  // The mode bits cannot catch these, as List passes for init there.
  if (o.mode == Mode::List && (!o.folder.empty() || !o.preset.empty() || !o.ffmpegDir.empty() ||
                               o.force)) {
    return UsageError("init --list takes no other argument");
  }
  return true;
}

}  // namespace

bool ParseSeconds(const std::string& text, double* seconds) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The number must use up the whole text: "2.5" passes, "2s" stops at the s and fails.
  if (text.empty() || end != text.c_str() + text.size()) return false;
  // Stated as what must hold, so NaN fails along with zero, negatives and infinity.
  if (!(value > 0.0 && value <= kLongestTrySeconds)) return false;
  *seconds = value;
  return true;
}

void FillLengths(double seconds, Timeline* n) {
  // At 30000/1001 one second is 29.97 frames, rounded to 30; 0.01 seconds is 0.2997, rounded to 0
  // and then raised to 1. A zero denominator counts as rate 0 and also ends at one frame.
  const double rate = n->rateDen != 0 ? static_cast<double>(n->rateNum) / n->rateDen : 0.0;
  const int32_t frames = Clamped(seconds * rate);
  const int32_t samples = Clamped(seconds * n->audioRate);
  n->frames = frames > 0 ? frames : 1;
  n->samples = samples > 0 ? samples : 1;
}

bool ParseCommandLine(const std::vector<std::wstring>& args, CheckOptions* options) {
  size_t i = 0;
  // Only the first word can choose a mode; "init" further along is an ordinary word, such as a
  // folder name.
  if (!args.empty() && args[0] == L"init") {
    options->mode = Mode::Init;
    i = 1;
  } else if (!args.empty() && args[0] == L"set") {
    options->mode = Mode::Set;
    i = 1;
  } else if (!args.empty() && args[0] == L"check") {
    i = 1;  // the word users read in the guide; checking is what runs without it too
  }
  // --try may come anywhere, so the options are checked against the mode once all are seen.
  std::vector<const OptionRule*> seen;
  for (; i < args.size(); ++i) {
    const std::string word = ToUtf8(args[i]);
    // Help wins over everything after it and skips the later checks, but a mistake earlier on the
    // line is reported first.
    if (word == "--help" || word == "-h" || word == "/?") {
      options->mode = Mode::Help;
      return true;
    }
    // A lone "-" is too short to be an option and is handled as a plain word.
    if (word.size() > 1 && word[0] == '-') {
      const OptionRule* rule = FindRule(word);
      if (rule == nullptr) return UsageError("unknown option " + word);
      std::wstring value;
      if (rule->takesValue) {
        if (i + 1 == args.size()) return UsageError(word + " needs a value");
        // The next word is taken whatever it looks like: "--name --try" makes "--try" the save
        // name.
        value = args[++i];
      }
      if (!Apply(rule->option, value, options)) {
        if (!rule->takesValue) return UsageError(word + " does not apply here");
        return UsageError("bad value for " + word + ": " + ToUtf8(value));
      }
      seen.push_back(rule);
    } else if (options->folder.empty()) {
      // The first plain word is the folder in set mode too, so "set out A=1 B=2" gives folder
      // "out" and two assignments.
      options->folder = args[i];
    } else if (options->mode == Mode::Set) {
      options->assignments.push_back(args[i]);
    } else {
      return UsageError("one FOLDER only; a second one was given: " + word);
    }
  }
  // "--seconds 5 --try" passes because the mode is Try by now; "--seconds 5" alone is still Check
  // and is refused.
  for (const OptionRule* rule : seen) {
    if ((rule->modes & ModeBit(options->mode)) == 0) {
      return UsageError(std::string(rule->name) + " does not apply here");
    }
  }
  // This waits for the end of the loop because --seconds, --rate and --audio-rate may come in any
  // order and the lengths depend on all three.
  FillLengths(options->seconds, &options->numbers);
  return CheckRequired(*options, seen);
}
