// One settings file per usual mistake: the preview warns about it, and about nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_run.h"
#include "support/files.h"

namespace {

// Both lists are functions, as the encoder folder is made only when the test runs; lambdas without
// captures convert to these plain pointers.
struct WarningCase {
  const char* label;
  // The settings lines, given the folder of a present encoder; CR LF after each.
  std::vector<std::string> (*settings)(const std::string& enc);
  // Each must be found in exactly one warning, and there are no other warnings.
  std::vector<std::string> (*warnings)(const std::string& enc);
};

// head, then letters and digits up to length bytes: no terminator, no comment marker, no blank.
std::string Padded(const std::string& head, size_t length) {
  // 36 characters, picked by the position in the whole line and not in the padding: after "# " the
  // first one added has index 2, 'c'. A head already at or over `length` comes back unchanged.
  static const char kRun[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text = head;
  while (text.size() < length) text += kRun[text.size() % 36];
  return text;
}

const WarningCase kCases[] = {
    {"options without a leading blank",
     [](const std::string& enc) {
       std::vector<std::string> s = CleanSettings(enc);
       s[5] = "-c:a flac";
       return s;
     },
     [](const std::string&) -> std::vector<std::string> {
       return {"job 0 (audio) options does not begin with a blank: it runs into the input "
               "argument, -i \"-\"-c:a flac"};
     }},
    {"encoderDir without a final backslash",
     [](const std::string& enc) {
       std::vector<std::string> s = CleanSettings(enc);
       s[1] = enc.substr(0, enc.size() - 1);
       return s;
     },
     [](const std::string& enc) -> std::vector<std::string> {
       // One mistake gives two warnings: without the backslash, a folder ending in "encoder" turns
       // the program into "encoderffmpeg.exe", which does not exist either. `joined` has only the
       // closing quote, because each message puts the opening one before it.
       const std::string joined = enc.substr(0, enc.size() - 1) + "ffmpeg.exe\"";
       return {"encoderDir does not end with a backslash: its last folder name runs into the "
               "program name, \"" + joined,
               "the encoder \"" + joined + " does not exist where encoderDir points"};
     }},
    {"encoder missing where encoderDir points",
     [](const std::string& enc) { return CleanSettings(enc + "bin\\"); },
     [](const std::string& enc) -> std::vector<std::string> {
       return {"the encoder \"" + enc + "bin\\ffmpeg.exe\" does not exist where encoderDir points"};
     }},
    {"empty encoderDir and no ffmpeg.exe on the PATH",
     [](const std::string&) { return CleanSettings(""); },
     [](const std::string&) -> std::vector<std::string> {
       return {"encoderDir is empty and ffmpeg.exe is not found on the PATH"};
     }},
    {"20 value lines",
     [](const std::string& enc) {
       std::vector<std::string> s = CleanSettings(enc);
       s.insert(s.end(), {"", "", "", "", "", "", "late", "later"});
       return s;
     },
     [](const std::string&) -> std::vector<std::string> {
       return {"the settings file has 20 value lines: only the first 18 are read, the 2 from file "
               "line 22 on are ignored"};
     }},
    {"options line of 600 bytes",
     [](const std::string& enc) -> std::vector<std::string> {
       return {"# cut", enc, "", "", Padded(" -metadata comment=", 600), ".flac"};
     },
     [](const std::string&) -> std::vector<std::string> {
       return {"file line 5 is 600 bytes long: value line 4 (job 0 (audio) options) ends after 511 "
               "bytes and the rest, from byte 512, is read as value line 5 (job 0 (audio) "
               "namePrefix); every later value moves down"};
     }},
    {"comment line of 600 bytes",
     [](const std::string& enc) -> std::vector<std::string> {
       return {enc, "", "", Padded("# ", 600), " -c:a flac", "", ".flac"};
     },
     [](const std::string&) -> std::vector<std::string> {
       return {"file line 4 is 600 bytes long: a comment ends after 511 bytes and the rest, from "
               "byte 512, is read as value line 4 (job 0 (audio) options)",
               "job 0 (audio) options does not begin with a blank",
               "job 1 (audio) options does not begin with a blank: it runs into the input "
               "argument, -i \"-\".flac"};
     }},
    // The 511-byte read ends between CR and LF, and the LF alone is read as an empty line.
    {"options line of 510 bytes",
     [](const std::string& enc) -> std::vector<std::string> {
       return {enc, "", "", Padded(" -metadata comment=", 510), "", ".flac"};
     },
     [](const std::string&) -> std::vector<std::string> {
       return {"file line 4 is 510 bytes long and the read of 511 bytes ends before its line end, "
               "which is read as the empty value line 5 (job 0 (audio) namePrefix)",
               "job 1 (audio) options does not begin with a blank: it runs into the input "
               "argument, -i \"-\".flac"};
     }},
};

TEST(PreviewWarnings, EachMistakeGivesItsWarningAndNoOther) {
  const std::string enc = EncoderFolder();
  for (const WarningCase& c : kCases) {
    const std::string folder = MakeTestFolder(c.label);
    ASSERT_TRUE(WriteSettings(folder, c.settings(enc))) << c.label;
    const PreviewReport report = RunPreview({"--save", folder + "clip.avi"});
    ASSERT_EQ(report.run.exitCode, 0u) << c.label << ": " << report.run.err;
    const std::vector<std::string> warnings = report.Warnings();
    const std::vector<std::string> expected = c.warnings(enc);
    // The count catches a warning that no fragment stands for; the loop below catches one that is
    // missing or given twice.
    EXPECT_EQ(warnings.size(), expected.size()) << c.label << "\n" << report.run.out;
    for (const std::string& fragment : expected) {
      int matches = 0;
      for (const std::string& warning : warnings) {
        matches += warning.find(fragment) != std::string::npos;
      }
      EXPECT_EQ(matches, 1) << c.label << ": " << fragment << "\n" << report.run.out;
    }
  }
}

TEST(PreviewWarnings, SecondMatchingFileIsNamedAsIgnored) {
  const std::string folder = MakeTestFolder();
  const std::string enc = EncoderFolder();
  std::vector<std::string> other = CleanSettings(enc);
  // This is job 0's nameSuffix: the output name then shows which file's values were taken, .flac
  // or .wav.
  other[7] = ".wav";
  ASSERT_TRUE(WriteSettings(folder, CleanSettings(enc), "Redavuva.txt"));
  ASSERT_TRUE(WriteSettings(folder, other, "Redavuva old.txt"));
  const PreviewReport report = RunPreview({"--save", folder + "clip.avi", "--flags", "2"});
  ASSERT_EQ(report.run.exitCode, 0u) << report.run.err;

  // Either file may be the one that is read, so the test takes the answer from the report and
  // demands that the rest agrees with it.
  const bool plainRead = report.LineWith("settings file: \"Redavuva.txt\"") != "";
  const std::string read = plainRead ? "Redavuva.txt" : "Redavuva old.txt";
  const std::string ignored = plainRead ? "Redavuva old.txt" : "Redavuva.txt";
  EXPECT_NE(report.LineWith("settings file: \"" + read + "\""), "") << report.run.out;
  ASSERT_EQ(report.Warnings().size(), 1u) << report.run.out;
  EXPECT_EQ(report.Warnings()[0], "\"" + ignored + "\" also matches Redavuva*.txt and is ignored: "
                                  "only \"" + read + "\" is read");
  // The listed values are those of the file named as read.
  EXPECT_NE(report.LineWith(plainRead ? "output \"out-clip.flac\"" : "output \"out-clip.wav\""),
            "")
      << report.run.out;
}

}  // namespace
