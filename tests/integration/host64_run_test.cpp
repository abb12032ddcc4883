// What only the 64-bit host asks of an export: prepare(5, 10) first and once, the flags' lowest
// byte, a request field that is never read, host buffers left as served, and a log of its own
// beside the 32-bit plug-in's.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_under_test.h"
#include "host32/names.h"
#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

static_assert(kGenerationBits == 64, "built into the 64-bit tests only");

const JobTable kAudioAndVideo = {{{"", "a_", ".wav"}, {}, {"", "v_", ".avi"}, {}, {}}};

std::vector<std::string> ExpectedLines(const std::vector<int>& jobs) {
  std::vector<std::string> lines;
  for (int k : jobs) lines.push_back(ExpectedCommand(k, DoubleDir(), kAudioAndVideo[k], "clip"));
  return lines;
}

struct PrepareCase {
  const char* name;
  bool settings;
  const char* flags;
  size_t videoFetches;
};

class Prepare : public testing::TestWithParam<PrepareCase> {};

// Names the case in test listings (the default prints its bytes, addresses included).
void PrintTo(const PrepareCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Prepare, CalledOnceBeforeAnyOtherHostOperation) {
  const PrepareCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  if (c.settings) {
    ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));
  }
  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", c.flags}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  ASSERT_FALSE(trace.calls.empty());
  EXPECT_EQ(trace.calls[0].op, "prepare");
  EXPECT_EQ(trace.calls[0].values, (std::vector<long long>{5, 10}));
  EXPECT_EQ(trace.Calls("prepare").size(), 1u);
  EXPECT_EQ(trace.Calls("video").size(), c.videoFetches);
  EXPECT_EQ(FileExists(LogPath(folder)), c.videoFetches > 0);
}

INSTANTIATE_TEST_SUITE_P(Export, Prepare,
                         testing::Values(PrepareCase{"NoSettingsFile", false, "3", 0},
                                         PrepareCase{"NoEligibleJob", true, "0", 0},
                                         PrepareCase{"VideoJob", true, "1", 2}),
                         CaseName());

// A save path that the ANSI code page cannot hold exactly. A look-alike conversion would export
// into lookAlikeFolder, or, when the folder cannot be entered, into the folder the host was in;
// each of these holds a settings file that would run a job.
struct UnheldPathCase {
  const char* name;
  UINT codePage;
  const wchar_t* madeFolder;    // under the test folder, made before the export; empty: none
  const wchar_t* saveName;      // under the test folder
  const char* lookAlikeFolder;  // under the test folder, as the look-alike names it
};

class UnheldSavePath : public testing::TestWithParam<UnheldPathCase> {};

void PrintTo(const UnheldPathCase& c, std::ostream* out) { *out << c.name; }

TEST_P(UnheldSavePath, TouchesNothingAndOnlyPrepares) {
  const UnheldPathCase& c = GetParam();
  if (GetACP() != c.codePage) GTEST_SKIP() << "needs ANSI code page " << c.codePage;
  const std::string folder = MakeTestFolder(c.name);
  const std::wstring wideFolder = WideFromAnsi(folder);
  if (c.madeFolder[0] != L'\0') {
    // The ANSI clean-up of an earlier run cannot name a folder outside the page, so it may remain.
    ASSERT_TRUE(CreateDirectoryW((wideFolder + c.madeFolder).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  const std::string previous = folder + "previous\\";
  const std::string lookAlike = folder + c.lookAlikeFolder;
  const std::vector<std::string> settings = SettingsLines(DoubleDir(), "1", "", kAudioAndVideo);
  for (const std::string& target : {previous, lookAlike}) {
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr) || FolderExists(target)) << target;
    ASSERT_TRUE(WriteSettings(target, settings)) << target;
  }
  const std::vector<std::string> watched = {folder, previous, lookAlike};
  std::vector<std::vector<std::string>> before;
  for (const std::string& target : watched) before.push_back(FolderEntries(target));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save-hex", SaveHex(wideFolder + c.saveName), "--flags", "3"}),
                120000, previous);
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 0);
  ExpectOnlyPreparation(trace);
  EXPECT_TRUE(CwdIs(trace, previous)) << trace.cwd;
  // No log, no sub-folder, no output anywhere the export could have gone.
  for (size_t i = 0; i < watched.size(); ++i) {
    EXPECT_EQ(FolderEntries(watched[i]), before[i]) << watched[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Western, UnheldSavePath,
    testing::Values(
        // U+FF02 would become a quote that ends the output name on the encoder's command line.
        UnheldPathCase{"FullWidthQuote", 1252, L"", L"a\uFF02 -evil \uFF02b.avi", ""},
        // U+FF3C would become a backslash and move the export into another folder.
        UnheldPathCase{"FullWidthBackslash", 1252, L"", L"sub\uFF3Cclip.avi", "sub\\"},
        // U+4E2D would become "?", a folder that cannot be entered.
        UnheldPathCase{"FolderOutsideThePage", 1252, L"\u4E2D", L"\u4E2D\\clip.avi", "previous\\"}),
    CaseName());
INSTANTIATE_TEST_SUITE_P(Japanese, UnheldSavePath,
                         testing::Values(
                             // The yen sign would become a backslash.
                             UnheldPathCase{"YenSign", 932, L"", L"a\u00A5b.avi", "a\\"},
                             // Its accented e would become a plain e: another folder.
                             UnheldPathCase{"AccentOutsideThePage", 932, L"caf\u00E9",
                                            L"caf\u00E9\\clip.avi", "cafe\\"}),
                         CaseName());

struct FlagsCase {
  const char* name;
  const char* flags;
  std::vector<int> runs;
};

class FlagsLowestByte : public testing::TestWithParam<FlagsCase> {};

void PrintTo(const FlagsCase& c, std::ostream* out) { *out << c.name; }

TEST_P(FlagsLowestByte, AloneChoosesTheKinds) {
  const FlagsCase& c = GetParam();
  const std::string folder = MakeTestFolder(c.name);
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));

  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", c.flags}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  if (c.runs.empty()) {
    EXPECT_FALSE(FileExists(LogPath(folder)));
  } else {
    EXPECT_EQ(ReadBytes(LogPath(folder)), LogBytes(ExpectedLines(c.runs)));
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagsLowestByte,
                         testing::Values(FlagsCase{"HighBitOnly", "0x100", {}},
                                         FlagsCase{"HighBitAndBoth", "0x103", {0, 2}},
                                         FlagsCase{"AudioBitAboveTheByte", "0x201", {2}}),
                         CaseName());

// A record's lines that do not depend on where or when the double ran.
std::vector<std::string> StableRecordLines(const std::string& outputPath) {
  std::vector<std::string> stable;
  for (const std::string& line : ReadRecord(outputPath).lines) {
    if (line.rfind("cwd ", 0) == 0 || line.rfind("started ", 0) == 0 ||
        line.rfind("ended ", 0) == 0)
      continue;
    stable.push_back(line);
  }
  return stable;
}

// The fetches and progress calls with their arguments; how often isAborted is asked while an
// encoder ends depends on timing.
std::vector<std::string> RequestDrivenCalls(const ExportTrace& trace) {
  std::vector<std::string> calls;
  for (const HostCall& call : trace.calls) {
    if (call.op == "aborted") continue;
    std::string text = call.op;
    for (long long value : call.values) text += " " + std::to_string(value);
    calls.push_back(text);
  }
  return calls;
}

TEST(Field36, AllBitsSetChangesNothing) {
  struct Run {
    std::string folder;
    ExportTrace trace;
  };
  std::vector<Run> runs;
  for (const char* field36 : {"0", "0xFFFFFFFF"}) {
    const std::string folder = MakeTestFolder(field36);
    EXPECT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));
    runs.push_back({folder, RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "3",
                                                    "--field36", field36}))});
    ASSERT_TRUE(ExportedCleanly(runs.back().trace));
  }
  const Run& zero = runs[0];
  const Run& ones = runs[1];
  EXPECT_EQ(zero.trace.result, 1);
  EXPECT_EQ(ReadBytes(LogPath(zero.folder)), LogBytes(ExpectedLines({0, 2})));

  EXPECT_EQ(ones.trace.result, zero.trace.result);
  EXPECT_EQ(RequestDrivenCalls(ones.trace), RequestDrivenCalls(zero.trace));
  EXPECT_EQ(ReadBytes(LogPath(ones.folder)), ReadBytes(LogPath(zero.folder)));
  for (const char* output : {"a_clip.wav", "v_clip.avi"}) {
    const std::vector<std::string> expected = StableRecordLines(zero.folder + output);
    EXPECT_FALSE(expected.empty()) << output;
    EXPECT_EQ(StableRecordLines(ones.folder + output), expected) << output;
  }
}

TEST(HostBuffers, UnchangedAfterAudioAndVideoJobs) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));
  const ExportTrace trace =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "3"}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 1);
  EXPECT_FALSE(trace.Calls("audio").empty());
  EXPECT_EQ(trace.Calls("video").size(), 2u);
  EXPECT_TRUE(trace.buffersUnchanged);
  EXPECT_TRUE(trace.requestUnchanged);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The 32-bit build's counterpart of one of this build's files: build\win64\<own> becomes
// build\win32\<twin>; empty when this build does not lie in build\win64.
std::string Win32Twin(const std::string& path, const std::string& own, const std::string& twin) {
  const std::string from = "\\win64\\" + own;
  if (!EndsWith(path, from)) return {};
  return path.substr(0, path.size() - from.size()) + "\\win32\\" + twin;
}

TEST(TwoPlugins, ExportingIntoOneFolderKeepTheirOwnLogs) {
  // The 32-bit programs are found by the names that host32/ gives them, beside this build's.
  ASSERT_TRUE(EndsWith(HostSimPath(), std::string("\\") + kExpectedHostSimFile)) << HostSimPath();
  ASSERT_TRUE(EndsWith(PluginPath(), std::string("\\") + kExpectedPluginFile)) << PluginPath();
  const std::string hostsim32 =
      Win32Twin(HostSimPath(), std::string("hostsim\\") + kExpectedHostSimFile,
                std::string("hostsim\\") + Host32Names::kHostSimFile);
  const std::string plugin32 =
      Win32Twin(PluginPath(), std::string("host64\\") + kExpectedPluginFile,
                std::string("host32\\") + Host32Names::kPluginFile);
  if (!FileExists(hostsim32) || !FileExists(plugin32)) {
    GTEST_SKIP() << "the 32-bit build is not there";
  }
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));

  // The 32-bit plug-in exports the video job, this one the audio job; both start this build's
  // double.
  const ExportTrace trace32 = RunExportWith(
      hostsim32, plugin32, {"--save", folder + "clip.avi", "--flags", "1", "--frames", "2"});
  ASSERT_TRUE(ExportedCleanly(trace32));
  EXPECT_EQ(trace32.run.exitCode, 0u) << trace32.run.err;
  EXPECT_EQ(trace32.result, 1);
  const ExportTrace trace64 =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  ASSERT_TRUE(ExportedCleanly(trace64));
  EXPECT_EQ(trace64.result, 1);

  EXPECT_EQ(ReadBytes(LogPath(folder)), LogBytes(ExpectedLines({0})));
  // The 32-bit log is the other one; its name is the 32-bit build's tests' to expect.
  std::vector<std::string> otherLogs;
  for (const std::string& name : FolderEntries(folder)) {
    if (name.ends_with(".log") && name != kExpectedLogName) otherLogs.push_back(name);
  }
  ASSERT_EQ(otherLogs.size(), 1u) << testing::PrintToString(FolderEntries(folder));
  EXPECT_EQ(ReadBytes(folder + otherLogs[0]),
            LogBytes({"\"" + DoubleDir() +
                      "ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 64x48 "
                      "-r 25/1 -i \"-\" \"v_clip.avi\""}));
}

}  // namespace
