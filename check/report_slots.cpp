// The slots section: every slot with its place in the file and its value, and the warnings about
// the file's layout and the values that are easy to get wrong.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "check/console.h"
#include "check/report.h"
#include "check/shown.h"
#include "check/value_rules.h"
#include "engine/jobs.h"
#include "engine/settings.h"
#include "engine/templates.h"

namespace {

// How much of a mistaken value a warning repeats: enough to recognise it.
constexpr size_t kQuotedValue = 24;

std::string Excerpt(const std::string& value) {
  return value.size() <= kQuotedValue ? value : value.substr(0, kQuotedValue) + "...";
}

void WarnCut(CheckState* state, const CutRead& cut) {
  const std::string fileLine = "file line " + std::to_string(cut.fileLine) + " is " +
                               std::to_string(cut.lineBytes) + " bytes long";
  const std::string read = std::to_string(kTextCapacity - 1) + " bytes";
  std::string text;
  if (cut.offset < cut.lineBytes) {
    text = fileLine + ": " +
           (cut.cutValueLine > 0 ? ValueLineName(cut.cutValueLine) : std::string("a comment")) +
           " ends after " + read + " and the rest, from byte " + std::to_string(cut.offset + 1) +
           ", is read as " +
           (cut.valueLine > 0 ? ValueLineName(cut.valueLine) : std::string("a comment"));
  } else {
    text = fileLine + " and the read of " + read + " ends before its line end, which is read as " +
           "the empty " + ValueLineName(cut.valueLine);
  }
  if (cut.valueLine > 0 && cut.valueLine <= kSlotCount) text += "; every later value moves down";
  Warn(state, text);
}

void WarnLayout(CheckState* state) {
  const SettingsScan& scan = state->scan;
  if (scan.byteOrderMark) {
    Warn(state, std::string("the file begins with a UTF-8 byte-order mark: the plug-in reads its "
                            "three bytes as the start of the first line") +
                    (scan.firstLineComment
                         ? ", which is then no comment but a value, so every value moves down one "
                           "slot"
                         : ", so encoderDir begins with them") +
                    "; save the file as ANSI text, without a byte-order mark");
  }
  for (const CutRead& cut : scan.cuts) WarnCut(state, cut);
  const size_t lines = scan.values.size();
  if (lines > static_cast<size_t>(kSlotCount)) {
    Warn(state, "the settings file has " + std::to_string(lines) + " value lines: only the first " +
                    std::to_string(kSlotCount) + " are read, the " +
                    std::to_string(lines - kSlotCount) + " from file line " +
                    std::to_string(scan.values[kSlotCount].fileLine) + " on are ignored");
  } else if (lines < static_cast<size_t>(kSlotCount)) {
    Warn(state, "the settings file has " + std::to_string(lines) + " value lines, not " +
                    std::to_string(kSlotCount) +
                    ": if one is missing, every value after it sits one slot too early; a job "
                    "that is not used still needs its three lines (an empty line is a value)");
  }
}

void WarnEncoderDir(CheckState* state, const std::string& encoderDir) {
  if (encoderDir.empty()) return;
  const std::string program = Quoted(encoderDir + kEncoderProgram);
  if (encoderDir.front() == '"' || encoderDir.back() == '"') {
    Warn(state, "encoderDir is in double quotes: the plug-in puts its own quotes around the "
                "program, which becomes " + program + "; write the folder without quotes");
  } else if (encoderDir.front() == ' ' || encoderDir.front() == '\t' || encoderDir.back() == ' ' ||
             encoderDir.back() == '\t') {
    Warn(state, "encoderDir begins or ends with a blank, which belongs to the value: the program "
                "becomes " + program + "; remove the blanks");
  } else if (!EndsWithSeparator(encoderDir.c_str())) {
    Warn(state, "encoderDir does not end with a backslash: its last folder name runs into the "
                "program name, " + program);
  }
}

void WarnUtf8(CheckState* state) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string value = state->settings.slot[slot];
    // The mark has a warning of its own.
    if (slot == 0 && state->scan.byteOrderMark) value.erase(0, 3);
    if (!LooksLikeUtf8(value) || GetACP() == CP_UTF8) continue;
    Warn(state, ValueLineName(slot + 1) + " is UTF-8 text: the plug-in reads its bytes in the ANSI "
                "code page " + std::to_string(GetACP()) + ", as " + Quoted(value) +
                "; save the file as ANSI text");
  }
}

void WarnJob(CheckState* state, int k) {
  const JobSettings& s = state->settings;
  const std::string options = s.slot[OptionsSlot(k)];
  const std::string suffix = s.slot[NameSuffixSlot(k)];
  if (!options.empty() && options[0] != ' ' && options[0] != '\t') {
    Warn(state, JobName(k) + " options does not begin with a blank: it runs into the input "
                "argument, -i \"-\"" + Excerpt(options));
  }
  const std::string stray = StrayOptionWord(options);
  if (!stray.empty()) {
    Warn(state, JobName(k) + " options hold " + Quoted(stray) + " where an option name belongs: "
                "ffmpeg takes it as an output file of its own");
  }
  for (int slot : {NamePrefixSlot(k), NameSuffixSlot(k)}) {
    const std::string value = s.slot[slot];
    if (LooksLikeOptions(value)) {
      Warn(state, ValueLineName(slot + 1) + " looks like ffmpeg options, " +
                      Quoted(Excerpt(value)) + ": a line above it is missing or one too many");
    }
  }
  if (!suffix.empty() && !HasExtension(suffix) && !NamesFormat(options)) {
    Warn(state, JobName(k) + " nameSuffix " + Quoted(suffix) + " has no extension and its options "
                "name no format (-f): ffmpeg cannot tell what to write");
  }
}

}  // namespace

void ReportSlots(CheckState* state) {
  const SettingsScan& scan = state->scan;
  Say("");
  Say(std::string("slots, one per value line (lines beginning with '") + kCommentMarkColon +
      "' or '" + kCommentMarkHash + "' are comments and skipped):");
  Say("  line  file line  meaning                   value");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string fileLine = "-";
    std::string note = "  (not in the file)";
    if (static_cast<size_t>(slot) < scan.values.size()) {
      const ValueLine& line = scan.values[slot];
      fileLine = std::to_string(line.fileLine);
      note = line.rest ? "  (the rest of file line " + fileLine + ")" : "";
    }
    char head[80];
    std::snprintf(head, sizeof head, "  %4d  %9s  %-24s  ", slot + 1, fileLine.c_str(),
                  SlotMeaning(slot).c_str());
    Say(head + ShownValue(state->settings.slot[slot]) + note);
  }
  WarnLayout(state);
  WarnEncoderDir(state, state->settings.slot[kEncoderDirSlot]);
  WarnUtf8(state);
  for (int k = 0; k < kJobCount; ++k) WarnJob(state, k);
}
