// The slots section: every slot with its place in the file and its value, and the warnings about
// the file's layout and the values that are easy to get wrong.
#include <cstdio>
#include <cstring>

#include "engine/jobs.h"
#include "hostsim/preview_report.h"
#include "hostsim/preview_text.h"

namespace {

// How much of a mistaken options value the warning repeats: enough to recognise it.
constexpr size_t kQuotedOptions = 24;

std::string ValueLineName(int valueLine) {
  const std::string line = "value line " + std::to_string(valueLine);
  if (valueLine > kSlotCount) return line + " (past the last slot, ignored)";
  return line + " (" + SlotMeaning(valueLine - 1) + ")";
}

// Explains one read that began inside a file line. Either text was left over, which became a line
// of its own, or only the line's end was left, which became an empty value.
void WarnCut(PreviewState* state, const CutRead& cut) {
  const std::string fileLine = "file line " + std::to_string(cut.fileLine) + " is " +
                               std::to_string(cut.lineBytes) + " bytes long";
  std::string text;
  // The offset counts from 0 and the message from 1: after a first read of 511 bytes the offset is
  // 511, and the rest begins at byte 512.
  if (cut.offset < cut.lineBytes) {
    text = fileLine + ": " +
           (cut.cutValueLine > 0 ? ValueLineName(cut.cutValueLine) : std::string("a comment")) +
           " ends after 511 bytes and the rest, from byte " + std::to_string(cut.offset + 1) +
           ", is read as " +
           (cut.valueLine > 0 ? ValueLineName(cut.valueLine) : std::string("a comment"));
  } else {
    // A line of exactly 511 bytes comes here: its text fits one read, but its end does not, and is
    // read next as a line without text.
    text = fileLine + " and the read of 511 bytes ends before its line end, which is read as " +
           "the empty " + ValueLineName(cut.valueLine);
  }
  // A rest taken as a comment fills no slot, and one past the last slot has none after it to move,
  // so neither gets this addition.
  if (cut.valueLine > 0 && cut.valueLine <= kSlotCount) text += "; every later value moves down";
  Warn(state, text);
}

// Warns of values that are joined to other text without a separator. Empty values are passed over,
// since they add nothing to run into.
void WarnValues(PreviewState* state) {
  const JobSettings& s = state->settings;
  const char* encoderDir = s.slot[kEncoderDirSlot];
  if (encoderDir[0] != '\0' && !EndsWithSeparator(encoderDir)) {
    Warn(state, "encoderDir does not end with a backslash: its last folder name runs into the "
                "program name, " + Quoted((std::string(encoderDir) + "ffmpeg.exe").c_str()));
  }
  for (int k = 0; k < kJobCount; ++k) {
    const char* options = s.slot[OptionsSlot(k)];
    // The options follow directly after the quoted input argument, so -an without a leading blank
    // would give -i "-"-an. A tab separates as well as a space does.
    if (options[0] != '\0' && options[0] != ' ' && options[0] != '\t') {
      // Only the first 24 bytes are repeated, and the dots appear just when something was left
      // out.
      const std::string joined = std::string(options).substr(0, kQuotedOptions);
      Warn(state, JobName(k) + " options does not begin with a blank: it runs into the input "
                  "argument, -i \"-\"" + joined +
                  (joined.size() < std::strlen(options) ? "..." : ""));
    }
  }
}

}  // namespace

void ReportSlots(PreviewState* state) {
  const SettingsScan& scan = state->scan;
  Say("");
  Say("slots, one per value line (lines beginning with ':' or '#' are comments and skipped):");
  Say("  line  file line  meaning                   value");
  // Walks the slots rather than the lines found, so a short file still gives a full table, with
  // "-" as the file line of each slot it does not reach.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string fileLine = "-";
    std::string note = "  (not in the file)";
    if (static_cast<size_t>(slot) < scan.values.size()) {
      const ValueLine& line = scan.values[slot];
      fileLine = std::to_string(line.fileLine);
      note = line.rest ? "  (the rest of file line " + fileLine + ")" : "";
    }
    // The head takes 45 characters with ordinary numbers, in step with the heading above; 24 is
    // the length of "job 0 (audio) namePrefix". The value is appended outside this buffer, so a
    // long one is not cut.
    char head[80];
    std::snprintf(head, sizeof head, "  %4d  %9s  %-24s  ", slot + 1, fileLine.c_str(),
                  SlotMeaning(slot).c_str());
    Say(head + ShownValue(state->settings.slot[slot]) + note);
  }

  for (const CutRead& cut : scan.cuts) WarnCut(state, cut);
  if (scan.values.size() > static_cast<size_t>(kSlotCount)) {
    const size_t extra = scan.values.size() - kSlotCount;
    Warn(state, "the settings file has " + std::to_string(scan.values.size()) +
                    " value lines: only the first 18 are read, the " + std::to_string(extra) +
                    " from file line " + std::to_string(scan.values[kSlotCount].fileLine) +
                    " on are ignored");
  }
  WarnValues(state);
}
