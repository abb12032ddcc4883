// The settings edit in memory: edits saved in place keep every other line byte for byte and give
// the plug-in exactly the values shown; the values and the files it refuses, and the rewrite it
// offers.
#include <gtest/gtest.h>

#include <set>

#include "check/file_lines.h"
#include "check/presets.h"
#include "support/case_name.h"
#include "tests/settings_edit/edit_support.h"

namespace {

std::string Repeat(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// "v0\r\n" ... for the slots from..to-1.
std::string Numbered(int from, int to, const std::string& end = "\r\n") {
  std::string text;
  for (int i = from; i < to; ++i) text += "v" + std::to_string(i) + end;
  return text;
}

struct RoundTrip {
  std::string name;
  std::string bytes;
  std::vector<Edit> edits;
  std::string saved;   // the bytes saved; empty: only the rules below (the shipped presets)
  int endChanged = 0;  // the one file line whose end may change, 1-based
};

std::vector<RoundTrip> RoundTrips() {
  std::vector<RoundTrip> cases;
  for (int i = 0; i < kShippedPresetCount; ++i) {
    const ShippedPreset& preset = kShippedPresets[i];
    std::string name = "Preset_" + PresetName(preset);
    for (char& c : name) c = c == '-' ? '_' : c;
    cases.push_back(
        {name,
         std::string(reinterpret_cast<const char*>(preset.bytes), preset.size),
         {{0, "D:\\Tools\\ffmpeg 4\\"}, {9, " -c:v libx264 -crf 20"}, {17, ".small.mp4"}, {2, ""}},
         ""});
  }
  cases.push_back({"CommentsKept",
                   "# notes\r\nC:\\ff\\\r\n\r\n\r\n# job 0\r\n -c:a flac\r\nout-\r\n.flac\r\n",
                   {{0, "D:\\ffmpeg\\"}, {5, ".wav"}},
                   "# notes\r\nD:\\ffmpeg\\\r\n\r\n\r\n# job 0\r\n -c:a flac\r\nout-\r\n.wav\r\n"});
  cases.push_back({"MixedLineEndsStayMixed",
                   "a\r\n#c\nb\rc\r\nd\n",
                   {{1, "B"}, {3, "D"}},
                   "a\r\n#c\nB\rc\r\nD\n"});
  cases.push_back({"MissingLinesAddedWithTheUsualEnd",
                   "a\nb\n#x\r\nc\n",
                   {{6, "g"}},
                   "a\nb\n#x\r\nc\n\n\n\ng\n"});
  cases.push_back({"LastLineKeepsHavingNoEnd", "a\r\nb", {{1, "c"}}, "a\r\nc"});
  cases.push_back({"LastLineGetsAnEndWhenALineIsAdded", "a\r\nb", {{2, "c"}}, "a\r\nb\r\nc\r\n"});
  cases.push_back({"EmptyFileGetsTheLinesUpToTheValue", "", {{2, "x"}}, "\r\n\r\nx\r\n"});
  cases.push_back({"EmptyValueForAMissingLineAddsNothing", "a\r\n", {{5, ""}}, "a\r\n"});
  // A LF right after a lone CR would join it as one CR LF, and the empty line would vanish.
  cases.push_back({"EmptyLineAddedAfterALoneCrEndsInCrLf", "a\nb\r", {{3, "x"}}, "a\nb\r\r\nx\n"});
  cases.push_back({"ValueEmptiedAfterALoneCrEndsInCrLf", "a\rb\nc\n", {{1, ""}}, "a\r\r\nc\n", 2});
  cases.push_back({"LinesPastTheLastSlotKept",
                   Numbered(0, 18) + "late\r\n# end\r\nlater",
                   {{17, "V17"}},
                   Numbered(0, 17) + "V17\r\nlate\r\n# end\r\nlater"});
  // File line 4 gives slots 3 and 4 (511 bytes, then the rest): untouched, it reads the same.
  cases.push_back(
      {"CutLineElsewhereUntouched",
       Numbered(0, 3) + Run(600) + "\r\n" + Numbered(5, 18),
       {{10, "V10"}},
       Numbered(0, 3) + Run(600) + "\r\n" + Numbered(5, 10) + "V10\r\n" + Numbered(11, 18)});
  cases.push_back(
      {"LongestValueOnAnLfLine", "a\nb\nc\n", {{1, Run(510)}}, "a\n" + Run(510) + "\nc\n"});
  cases.push_back(
      {"LongestValueOnTheLastLineWithoutEnd", "a\nb", {{1, Run(511)}}, "a\n" + Run(511)});
  // The reader takes 511 bytes and the CR; the LF is a 19th value line, which it ignores.
  cases.push_back({"LongestValueInTheLastSlot",
                   Numbered(0, 18),
                   {{17, Run(511)}},
                   Numbered(0, 17) + Run(511) + "\r\n"});
  return cases;
}

class SettingsEditRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

TEST_P(SettingsEditRoundTrip, ChangesOnlyTheEditedLinesAndReadsAsShown) {
  const RoundTrip& c = GetParam();
  SettingsEdit doc = SettingsEditOf(c.bytes);
  std::vector<std::string> expected = EngineSlots(c.bytes);
  ASSERT_EQ(ShownValues(doc), expected);
  ApplyEdits(&doc, c.edits);
  for (const Edit& edit : c.edits) expected[static_cast<size_t>(edit.slot)] = edit.value;

  std::string saved;
  ComposeProblem problem;
  ASSERT_TRUE(ComposeSettingsEdit(doc, &saved, &problem)) << problem.text;
  EXPECT_EQ(EngineSlots(saved), expected);
  if (!c.saved.empty()) {
    EXPECT_EQ(saved, c.saved);
  }

  // Every line of the file that holds no edited value stays as it was, its end included.
  std::set<int> edited;
  for (const Edit& edit : c.edits) edited.insert(SlotFileLine(doc, edit.slot));
  const std::vector<FileLine> before = SplitFileLines(c.bytes);
  const std::vector<FileLine> after = SplitFileLines(saved);
  ASSERT_GE(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const bool lastGotAnEnd =
        i + 1 == before.size() && before[i].end.empty() && after.size() > before.size();
    if (!lastGotAnEnd && static_cast<int>(i) + 1 != c.endChanged) {
      EXPECT_EQ(after[i].end, before[i].end) << "file line " << i + 1;
    }
    if (edited.count(static_cast<int>(i) + 1) == 0) {
      EXPECT_EQ(after[i].text, before[i].text) << "file line " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsEdit, SettingsEditRoundTrip, testing::ValuesIn(RoundTrips()),
                         CaseName());

struct RefusedValue {
  std::string name;
  std::wstring value;
  ValueRefusal refusal;
};

const RefusedValue kRefusedValues[] = {
    {"HanOutsideCodePage1252", L".\x4E2D.mp4", ValueRefusal::NotInCodePage},
    // Best fit would make it a plain double quote, which changes the command line.
    {"FullWidthQuote", L"\xFF02x.mp4\xFF02", ValueRefusal::NotInCodePage},
    {"LoneSurrogate", L"a\xD800", ValueRefusal::NotInCodePage},
    {"LineFeed", L"a\nb", ValueRefusal::LineBreak},
    {"CarriageReturn", L"a\rb", ValueRefusal::LineBreak},
    {"Nul", std::wstring(L"a\0b", 3), ValueRefusal::Nul},
    {"LongerThan511Bytes", std::wstring(512, L'a'), ValueRefusal::TooLong},
    {"HashFirst", L"# x", ValueRefusal::CommentMark},
    {"ColonFirst", L":x", ValueRefusal::CommentMark},
    {"BlankBeforeHash", L" #x", ValueRefusal::None},
    {"Longest", std::wstring(511, L'a'), ValueRefusal::None},
    {"Empty", L"", ValueRefusal::None},
    {"AccentInCodePage1252", L".vid\x00E9o.mp4", ValueRefusal::None},
};

class SettingsEditValue : public testing::TestWithParam<RefusedValue> {};

void PrintTo(const RefusedValue& c, std::ostream* out) { *out << c.name; }

TEST_P(SettingsEditValue, IsRefusedWithItsReasonAndTheOldValueKept) {
  const RefusedValue& c = GetParam();
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are for the ANSI code page 1252";
  SettingsEdit doc = SettingsEditOf("a\r\nb\r\nc\r\n");
  ValueProblem problem;
  const bool taken = SetSettingsEditValueWide(&doc, 2, c.value, &problem);
  EXPECT_EQ(problem.refusal, c.refusal) << problem.text;
  EXPECT_EQ(taken, c.refusal == ValueRefusal::None);
  if (taken) return;
  EXPECT_EQ(problem.slot, 2);
  EXPECT_FALSE(problem.text.empty());
  EXPECT_EQ(doc.values[2], "c");
  EXPECT_TRUE(ChangedSlots(doc).empty());
}

INSTANTIATE_TEST_SUITE_P(SettingsEdit, SettingsEditValue, testing::ValuesIn(kRefusedValues),
                         CaseName());

TEST(SettingsEditValue, TakesTheCodePagesOwnBytes) {
  if (GetACP() != 1252) GTEST_SKIP() << "the case is for the ANSI code page 1252";
  SettingsEdit doc = SettingsEditOf("");
  ValueProblem problem;
  ASSERT_TRUE(SetSettingsEditValueWide(&doc, 11, L".vid\x00E9o.mp4", &problem)) << problem.text;
  EXPECT_EQ(doc.values[11], ".vid\xE9o.mp4");
}

struct InPlaceRefusal {
  std::string name;
  std::string bytes;
  std::vector<Edit> edits;
  ComposeCause cause;
  bool rewriteHelps;
  // With the rewrite chosen first and then the same edits: the first slots it gives (the rest
  // empty), and the bytes it saves when stated.
  std::vector<std::string> rewritten;
  std::string rewrittenBytes;
};

std::string Utf16LittleEndian(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::vector<InPlaceRefusal> InPlaceRefusals() {
  return {
      {"ByteOrderMark",
       "\xEF\xBB\xBF# notes\r\nC:\\ff\\\r\nx\r\n",
       {{2, "y"}},
       ComposeCause::ByteOrderMark,
       true,
       {"C:\\ff\\", "x", "y"},
       "# notes\r\nC:\\ff\\\r\nx\r\ny\r\n" + Repeat("\r\n", 15)},
      {"Utf16",
       Utf16LittleEndian(L"# n\r\nC:\\ff\\\r\n\r\n\r\n.vid\x00E9o\r\n"),
       {{2, "z"}},
       ComposeCause::Utf16,
       true,
       {"C:\\ff\\", "", "z", ".vid\xE9o"},
       ""},
      // A comment of 600 bytes: its last 89 bytes are read as value line 2.
      {"RestOfALongComment",
       "a\r\n#" + Run(599) + "\r\nc\r\n",
       {{1, "B"}},
       ComposeCause::CutLine,
       true,
       {"a", "B", "c"},
       "a\r\n#" + Run(508) + "\r\nB\r\nc\r\n" + Repeat("\r\n", 15)},
      // Value line 1 holds the first 511 bytes of file line 1, which cannot end a line.
      {"RestOfALongValue",
       Run(600) + "\r\nc\r\n",
       {{1, "B"}},
       ComposeCause::CutLine,
       false,
       {},
       ""},
      {"FirstPartOfALongValue",
       Run(600) + "\r\nc\r\n",
       {{0, "A"}},
       ComposeCause::CutLine,
       true,
       {"A", Run(600).substr(511), "c"},
       ""},
      {"LineAddedAfterANul",
       std::string("a\r\nb\0junk\r\nc\r\n", 14),
       {{5, "x"}},
       ComposeCause::NulByte,
       true,
       {"a", "b", "", "", "", "x"},
       ""},
      {"LineWithANul",
       std::string("a\r\nb\0junk\r\nc\r\n", 14),
       {{1, "B"}},
       ComposeCause::NulByte,
       true,
       {"a", "B"},
       ""},
      {"ValueAndCrLfLongerThanARead",
       "a\r\nb\r\nc\r\n",
       {{1, Run(510)}},
       ComposeCause::LineTooLong,
       false,
       {},
       ""},
  };
}

class SettingsEditInPlace : public testing::TestWithParam<InPlaceRefusal> {};

void PrintTo(const InPlaceRefusal& c, std::ostream* out) { *out << c.name; }

TEST_P(SettingsEditInPlace, IsRefusedWithTheCauseAndTheRewriteOfferedWhereItWorks) {
  const InPlaceRefusal& c = GetParam();
  SettingsEdit doc = SettingsEditOf(c.bytes);
  ApplyEdits(&doc, c.edits);
  std::string saved;
  ComposeProblem problem;
  ASSERT_FALSE(ComposeSettingsEdit(doc, &saved, &problem));
  EXPECT_EQ(problem.cause, c.cause) << problem.text;
  EXPECT_EQ(problem.slot, c.edits.front().slot);
  EXPECT_FALSE(problem.text.empty());
  EXPECT_EQ(problem.rewriteHelps, c.rewriteHelps) << problem.rewriteProblem;
  if (!c.rewriteHelps) {
    if (c.cause != ComposeCause::LineTooLong) {
      EXPECT_FALSE(problem.rewriteProblem.empty());
    }
    return;
  }
  if (c.name == "Utf16" && GetACP() != 1252) GTEST_SKIP() << "the case is for the code page 1252";

  SettingsEdit rewrite = SettingsEditOf(c.bytes);
  std::string why;
  ASSERT_TRUE(ChooseRewrite(&rewrite, &why)) << why;
  ApplyEdits(&rewrite, c.edits);
  ASSERT_TRUE(ComposeSettingsEdit(rewrite, &saved, &problem)) << problem.text;
  std::vector<std::string> expected = c.rewritten;
  expected.resize(kSlotCount);
  EXPECT_EQ(ShownValues(rewrite), expected);
  EXPECT_EQ(EngineSlots(saved), expected);
  if (!c.rewrittenBytes.empty()) {
    EXPECT_EQ(saved, c.rewrittenBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsEdit, SettingsEditInPlace, testing::ValuesIn(InPlaceRefusals()),
                         CaseName());

TEST(SettingsEditRewrite, RefusesUtf16TextTheCodePageLacksAndNamesItsLine) {
  if (GetACP() != 1252) GTEST_SKIP() << "the case is for the ANSI code page 1252";
  SettingsEdit doc = SettingsEditOf(Utf16LittleEndian(L"C:\\ff\\\r\n.\x4E2D.mp4\r\n"));
  std::string why;
  EXPECT_FALSE(ChooseRewrite(&doc, &why));
  EXPECT_NE(why.find("file line 2 "), std::string::npos) << why;
  EXPECT_FALSE(doc.rewrite);
}

}  // namespace
