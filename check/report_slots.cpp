// The slots section: every slot with its place in the file and its value, and the warnings about
// the file's layout and the values that are easy to get wrong.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "check/ffmpeg_args.h"
#include "check/ffmpeg_options.h"
#include "check/job_output.h"
#include "check/report.h"
#include "check/shown.h"
#include "check/value_rules.h"
#include "engine/command.h"
#include "engine/jobs.h"
#include "engine/settings.h"
#include "engine/templates.h"

namespace {

// How much of a mistaken value a warning repeats: enough to recognise it.
constexpr size_t kQuotedValue = 24;

// Up to 24 bytes pass whole; a value of 25 comes back as its first 24 plus "...". The cut counts
// bytes, so it can fall inside a multi-byte character.
std::string Excerpt(const std::string& value) {
  return value.size() <= kQuotedValue ? value : value.substr(0, kQuotedValue) + "...";
}

std::string ValueLines(int count) {
  return std::to_string(count) + (count == 1 ? " value line" : " value lines");
}

// The slot a value line fills, or -1 past the last one or for a comment.
int SlotOf(int valueLine) { return valueLine >= 1 && valueLine <= kSlotCount ? valueLine - 1 : -1; }

// A cut is a file line too long for one read, so the next read goes on inside the same line. A
// line number above zero in cutValueLine or valueLine means that part counts as a value; otherwise
// it is a comment.
void WarnCut(CheckState* state, const CutRead& cut) {
  const std::string fileLine = "file line " + std::to_string(cut.fileLine) + " is " +
                               std::to_string(cut.lineBytes) + " bytes long";
  const std::string read = std::to_string(kTextCapacity - 1) + " bytes";
  std::string text;
  FindingKind kind = FindingKind::CutRead;
  // An offset below the line's length means text is left over for the next read. When they are
  // equal, all the text fitted and only the line end remains, which the next read takes for an
  // empty value line.
  if (cut.offset < cut.lineBytes) {
    text = fileLine + ": " +
           (cut.cutValueLine > 0 ? ValueLineName(cut.cutValueLine) : std::string("a comment")) +
           " ends after " + read + " and the rest, from byte " + std::to_string(cut.offset + 1) +
           ", is read as " +
           (cut.valueLine > 0 ? ValueLineName(cut.valueLine) : std::string("a comment"));
  } else {
    kind = FindingKind::ReadEndsBeforeLineEnd;
    text = fileLine + " and the read of " + read + " ends before its line end, which is read as " +
           "the empty " + ValueLineName(cut.valueLine);
  }
  // A rest that counts as a comment takes no slot, and one past the last slot pushes no value out
  // of place, so neither gets this addition.
  if (cut.valueLine > 0 && cut.valueLine <= kSlotCount) text += "; every later value moves down";
  // The finding goes to the slot whose value was cut short. If a comment was cut, it goes to the
  // slot that the rest fills, or to -1 when there is none.
  WarnSlot(state, kind, SlotOf(cut.cutValueLine > 0 ? cut.cutValueLine : cut.valueLine), text);
}

void WarnUnicode(CheckState* state) {
  const SettingsScan& scan = state->scan;
  if (scan.unicode == Unicode::None) return;
  const char* order = scan.unicode == Unicode::Utf16LittleEndian ? "little-endian" : "big-endian";
  Warn(state, FindingKind::Utf16File,
       std::string("the file is saved as Unicode (UTF-16 ") + order +
           (scan.unicodeMark ? ", with its byte-order mark" : ", without a byte-order mark") +
           "): the plug-in reads 8-bit text and stops at the first zero byte, so it reads " +
           ValueLines(scan.valueLines) + " of nonsense; save the file as ANSI text (in Notepad: "
           "File, Save As, Encoding: ANSI)");
}

void WarnLayout(CheckState* state) {
  const SettingsScan& scan = state->scan;
  WarnUnicode(state);
  if (scan.byteOrderMark) {
    Warn(state, FindingKind::ByteOrderMark,
         std::string("the file begins with a UTF-8 byte-order mark: the plug-in reads its three "
                     "bytes as the start of the first line") +
             (scan.firstLineComment
                  ? ", which is then no comment but a value, so every value moves down one slot"
                  : ", so encoderDir begins with them") +
             "; save the file as ANSI text, without a byte-order mark");
  }
  // These calls must come before the loop over the findings, which adds the counts of unkept cuts
  // to findings that already exist. A kind with no finding yet would lose its count.
  for (const CutRead& cut : scan.cuts) WarnCut(state, cut);
  // Cuts past those kept are only counted, into the first finding of their kind.
  for (Finding& finding : state->findings) {
    if (finding.kind == FindingKind::CutRead) finding.more += scan.restsNotKept;
    if (finding.kind == FindingKind::ReadEndsBeforeLineEnd) finding.more += scan.endsNotKept;
  }
  if (scan.unicode != Unicode::None) return;  // its line count says nothing more
  const int lines = scan.valueLines;
  if (lines > kSlotCount) {
    // The list counts from 0, so index kSlotCount is the first value line past the slots. This
    // relies on the scan keeping at least one entry beyond the last slot. With one line too many,
    // the message says "1 value line" and "is ignored".
    const ValueLine& first = scan.values[kSlotCount];  // the first value line ignored
    Warn(state, FindingKind::TooManyValueLines,
         "the settings file has " + ValueLines(lines) + ": only the first " +
             std::to_string(kSlotCount) + " are read, and the other " +
             ValueLines(lines - kSlotCount) + ", from " + (first.rest ? "inside " : "") +
             "file line " + std::to_string(first.fileLine) +
             (lines - kSlotCount == 1 ? " on, is ignored" : " on, are ignored"));
  } else if (lines < kSlotCount) {
    // A file with exactly kSlotCount value lines gets neither warning, even if one line is missing
    // and another is extra.
    Warn(state, FindingKind::TooFewValueLines,
         "the settings file has " + ValueLines(lines) + ", not " + std::to_string(kSlotCount) +
             ": if one is missing, every value after it sits one slot too early; a job that is "
             "not used still needs its three lines (an empty line is a value)");
  }
}

// Reports at most one fault, the first that matches. The empty check must stay first because
// front() and back() need at least one character. Each message shows the program path as it comes
// out of plain joining.
void WarnEncoderDir(CheckState* state, const std::string& encoderDir) {
  if (encoderDir.empty()) return;
  const std::string program = Quoted(encoderDir + kEncoderProgram);
  // Quotes are tested before the separator: a folder ending in a double quote has no backslash at
  // its end either, and would otherwise be reported for that instead.
  if (encoderDir.front() == '"' || encoderDir.back() == '"') {
    WarnSlot(state, FindingKind::EncoderDirQuoted, kEncoderDirSlot,
             "encoderDir is in double quotes: the plug-in puts its own quotes around the "
             "program, which becomes " + program + "; write the folder without quotes");
  } else if (encoderDir.front() == ' ' || encoderDir.front() == '\t' || encoderDir.back() == ' ' ||
             encoderDir.back() == '\t') {
    WarnSlot(state, FindingKind::EncoderDirBlanks, kEncoderDirSlot,
             "encoderDir begins or ends with a blank, which belongs to the value: the program "
             "becomes " + program + "; remove the blanks");
  } else if (!EndsWithSeparator(encoderDir.c_str())) {
    // Nothing is put between folder and program, so "C:\tools\bin" gives a path in which "bin" and
    // the program name form one word.
    WarnSlot(state, FindingKind::EncoderDirNoBackslash, kEncoderDirSlot,
             "encoderDir does not end with a backslash: its last folder name runs into the "
             "program name, " + program);
  }
}

void WarnUtf8(CheckState* state) {
  // When the ANSI code page is itself UTF-8, such bytes are read as intended and there is nothing
  // to warn about.
  if (GetACP() == CP_UTF8) return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // This is a copy, so dropping the mark below changes only what is tested and quoted, not the
    // settings. With a mark in the file, slot 0 begins with it whether or not the first line was
    // meant as a comment.
    std::string value = state->settings.slot[slot];
    // The mark has a warning of its own.
    if (slot == 0 && state->scan.byteOrderMark) value.erase(0, 3);
    if (!LooksLikeUtf8(value)) continue;
    WarnSlot(state, FindingKind::Utf8Value, slot,
             ValueLineName(slot + 1) + " is UTF-8 text: the plug-in reads its bytes in the ANSI "
             "code page " + std::to_string(GetACP()) + ", as " + Quoted(value) +
             "; save the file as ANSI text");
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// False both for a name without an extension and for one whose extension no muxer claims; WarnJob
// tells the two apart afterwards.
bool ExtensionKnown(const std::string& name) {
  std::string extension;
  return OutputExtension(name, &extension) && IsMuxerExtension(extension);
}

// The first output that job k's name makes for which ffmpeg finds no format: none that the
// options give it with -f, none that it guesses from the extension. False when each has one, and
// when the line starts another program than ffmpeg. *asMeant: the output is the name itself.
bool OutputWithoutFormat(const CheckState& state, int k, std::string* output, bool* asMeant) {
  const JobSettings& s = state.settings;
  const std::string name = s.slot[NamePrefixSlot(k)] + std::string(state.names.baseName) +
                           s.slot[NameSuffixSlot(k)];
  CommandLine command;
  // The check runs on the command line as it is really composed, not on the name alone, because
  // blanks or quotes in the name or options can change how the line splits into arguments.
  ThisGeneration().compose(k, s, state.names.baseName, state.numbers, &command);
  if (!FfmpegReadsLine(command.text, state.folder)) return false;
  const FfmpegLine scanned = ScanFfmpegLine(command.text);
  const NameArgs ofName = ArgsOfName(scanned, command.text, s, state.names.baseName, k);
  *asMeant = ofName.asMeant;
  // Here the whole name arrives as the output, so one test decides: a format from the options is
  // enough, and so is a known extension.
  if (ofName.asMeant) {
    *output = name;
    // The uses are consulted only if the line was split; otherwise no format counts as given and
    // the extension alone decides.
    const bool given = scanned.split && !scanned.uses[ofName.last].format.empty();
    return !given && !ExtensionKnown(name);
  }
  // The name was broken up, so each argument made from it is looked at, the last included. Those
  // that do not act as an output are passed over, and the first output without a format is the one
  // reported.
  for (size_t arg = ofName.first; arg <= ofName.last; ++arg) {
    const std::string& text = scanned.args[arg].text;
    if (scanned.uses[arg].role == ArgRole::Output && scanned.uses[arg].format.empty() &&
        !ExtensionKnown(text)) {
      *output = text;
      return true;
    }
  }
  return false;
}

void WarnJob(CheckState* state, int k) {
  const JobSettings& s = state->settings;
  const std::string options = s.slot[OptionsSlot(k)];
  const std::string suffix = s.slot[NameSuffixSlot(k)];
  // Options are appended directly to the input argument, so "-crf 18" would give -i "-"-crf 18,
  // while " -crf 18" stays separate. Empty options add nothing and need no blank.
  if (!options.empty() && !IsBlank(options[0])) {
    WarnSlot(state, FindingKind::OptionsNoLeadingBlank, OptionsSlot(k),
             JobName(k) + " options does not begin with a blank: it runs into the input "
             "argument, -i \"-\"" + Excerpt(options));
  }
  for (int slot : {NamePrefixSlot(k), NameSuffixSlot(k)}) {
    const std::string value = s.slot[slot];
    // Tested before the blanks, since misplaced options such as " -crf 18" also begin with a
    // blank, and advice to remove it would hide the shifted line.
    if (LooksLikeOptions(value)) {
      WarnSlot(state, FindingKind::NameLooksLikeOptions, slot,
               ValueLineName(slot + 1) + " looks like ffmpeg options, " + Quoted(Excerpt(value)) +
                   ": a line above it is missing or one too many");
    } else if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) {
      WarnSlot(state, FindingKind::NameBlankAtEdge, slot,
               ValueLineName(slot + 1) + " " + Quoted(value) + " begins or ends with a blank, "
               "which belongs to the output's name; remove it unless you mean it");
    }
  }
  std::string output;
  bool asMeant = true;
  // An empty suffix is not checked. The output and asMeant are read only after a true result,
  // which is returned only once both are set.
  if (!suffix.empty() && OutputWithoutFormat(*state, k, &output, &asMeant)) {
    std::string extension;
    // The condition runs first and fills the extension that the first wording quotes. For a name
    // without one, the suffix is blamed if the name arrived whole; otherwise the broken-off output
    // is shown, as the user never wrote it in that form.
    const std::string what =
        OutputExtension(output, &extension)
            ? "output " + Quoted(output) + " ends in " + Quoted("." + extension) +
                  ", which is no extension that ffmpeg knows a format by,"
            : (asMeant ? "nameSuffix " + Quoted(suffix) : "output " + Quoted(output)) +
                  " has no extension";
    WarnSlot(state, FindingKind::NameWithoutExtension, NameSuffixSlot(k),
             JobName(k) + " " + what + " and its options name no format (-f): ffmpeg cannot "
             "tell what to write");
  }
}

}  // namespace

void ReportSlots(CheckState* state, std::string_view bytes) {
  // This must come first: it fills both the scan and the settings that the table and all the
  // warnings below read. The jobs' checks also read the names, numbers and folder in the state,
  // which the caller has to set beforehand.
  state->scan = ScanSettingsBytes(bytes, &state->settings);
  const SettingsScan& scan = state->scan;
  Line(state, "");
  Line(state, std::string("slots, one per value line (lines beginning with '") +
                  kCommentMarkColon + "' or '" + kCommentMarkHash + "' are comments and skipped):");
  Line(state, "  line  file line  meaning                   value");
  // The table has a row for every slot, even in a short file: a slot without a value line shows
  // "-" and the note. Value lines past the last slot get no row, only the layout warning.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string fileLine = "-";
    std::string note = "  (not in the file)";
    if (static_cast<size_t>(slot) < scan.values.size()) {
      const ValueLine& line = scan.values[slot];
      fileLine = std::to_string(line.fileLine);
      note = line.rest ? "  (the rest of file line " + fileLine + ")" : "";
    }
    char head[80];
    // The padded columns take 45 characters, so 80 leaves room for a longer meaning, and snprintf
    // cuts off anything beyond that. The value is joined on afterwards, so its length does not
    // depend on this buffer.
    std::snprintf(head, sizeof head, "  %4d  %9s  %-24s  ", slot + 1, fileLine.c_str(),
                  SlotMeaning(slot).c_str());
    Line(state, head + ShownValue(state->settings.slot[slot]) + note);
  }
  WarnLayout(state);
  WarnEncoderDir(state, state->settings.slot[kEncoderDirSlot]);
  WarnUtf8(state);
  for (int k = 0; k < kJobCount; ++k) WarnJob(state, k);
}
