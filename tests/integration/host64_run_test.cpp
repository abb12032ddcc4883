// What only the 64-bit host asks of an export: prepare(5, 10) first and once, the flags' lowest
// byte, a request field that is never read, host buffers left as served, and a log of its own
// beside the 32-bit plug-in's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "job_settings_fixture.h"
#include "support/process.h"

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
  size_t savePathLength;  // 0: folder + "clip.avi"
  int result;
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
  std::string save = folder + "clip.avi";
  if (c.savePathLength > 0) save = folder + std::string(c.savePathLength - folder.size(), 'p');

  const ExportTrace trace = RunExport(SmallRequest({"--save", save, "--flags", c.flags}));
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, c.result);
  ASSERT_FALSE(trace.calls.empty());
  EXPECT_EQ(trace.calls[0].op, "prepare");
  EXPECT_EQ(trace.calls[0].values, (std::vector<long long>{5, 10}));
  EXPECT_EQ(trace.Calls("prepare").size(), 1u);
  EXPECT_EQ(trace.Calls("video").size(), c.videoFetches);
  EXPECT_EQ(FileExists(folder + LogName()), c.videoFetches > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Export, Prepare,
    testing::Values(PrepareCase{"NoSettingsFile", false, "3", 0, 1, 0},
                    PrepareCase{"NoEligibleJob", true, "0", 0, 1, 0},
                    PrepareCase{"VideoJob", true, "1", 0, 1, 2},
                    // The path needs 513 bytes with its NUL: nothing may start, not even the log.
                    PrepareCase{"SavePathTooLong", true, "3", 512, 0, 0}),
    [](const testing::TestParamInfo<PrepareCase>& info) { return std::string(info.param.name); });

// The save path as the 64-bit host hands it over: UTF-16LE, as hex.
std::string Utf16Hex(const std::wstring& path) {
  std::string hex;
  char digits[5];
  for (wchar_t unit : path) {
    std::snprintf(digits, sizeof digits, "%02x%02x", unit & 0xFF, (unit >> 8) & 0xFF);
    hex += digits;
  }
  return hex;
}

// A save path that the ANSI code page cannot hold exactly. A look-alike conversion would export
// into lookAlikeFolder, or, when the folder cannot be entered, into the folder the host was in;
// each of these holds a settings file that would run a job.
struct UnheldPathCase {
  const char* name;
  UINT codePage;
  const wchar_t* madeFolder;       // under the test folder, made before the export; empty: none
  const wchar_t* saveName;         // under the test folder
  const char* lookAlikeFolder;     // under the test folder, as the look-alike names it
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

  const ExportTrace trace = RunExport(
      SmallRequest({"--save-hex", Utf16Hex(wideFolder + c.saveName), "--flags", "3"}), 120000,
      previous);
  ASSERT_TRUE(ExportedCleanly(trace));
  EXPECT_EQ(trace.result, 0);
  ASSERT_EQ(trace.calls.size(), 1u);
  EXPECT_EQ(trace.calls[0].op, "prepare");
  EXPECT_EQ(trace.calls[0].values, (std::vector<long long>{5, 10}));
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
        UnheldPathCase{"FolderOutsideThePage", 1252, L"\u4E2D", L"\u4E2D\\clip.avi",
                       "previous\\"}),
    [](const testing::TestParamInfo<UnheldPathCase>& info) {
      return std::string(info.param.name);
    });
INSTANTIATE_TEST_SUITE_P(
    Japanese, UnheldSavePath,
    testing::Values(
        // The yen sign would become a backslash.
        UnheldPathCase{"YenSign", 932, L"", L"a\u00A5b.avi", "a\\"},
        // Its accented e would become a plain e: another folder.
        UnheldPathCase{"AccentOutsideThePage", 932, L"caf\u00E9", L"caf\u00E9\\clip.avi",
                       "cafe\\"}),
    [](const testing::TestParamInfo<UnheldPathCase>& info) {
      return std::string(info.param.name);
    });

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
    EXPECT_FALSE(FileExists(folder + LogName()));
  } else {
    EXPECT_EQ(ReadBytes(folder + LogName()), LogBytes(ExpectedLines(c.runs)));
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagsLowestByte,
                         testing::Values(FlagsCase{"HighBitOnly", "0x100", {}},
                                         FlagsCase{"HighBitAndBoth", "0x103", {0, 2}},
                                         FlagsCase{"AudioBitAboveTheByte", "0x201", {2}}),
                         [](const testing::TestParamInfo<FlagsCase>& info) {
                           return std::string(info.param.name);
                         });

// A record's lines that do not depend on where or when the double ran.
std::vector<std::string> StableRecordLines(const std::string& path) {
  std::vector<std::string> stable;
  for (const std::string& line : RecordLines(path)) {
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
  EXPECT_EQ(ReadBytes(zero.folder + LogName()), LogBytes(ExpectedLines({0, 2})));

  EXPECT_EQ(ones.trace.result, zero.trace.result);
  EXPECT_EQ(RequestDrivenCalls(ones.trace), RequestDrivenCalls(zero.trace));
  EXPECT_EQ(ReadBytes(ones.folder + LogName()), ReadBytes(zero.folder + LogName()));
  for (const char* output : {"a_clip.wav", "v_clip.avi"}) {
    const std::vector<std::string> expected = StableRecordLines(RecordPath(zero.folder, output));
    EXPECT_FALSE(expected.empty()) << output;
    EXPECT_EQ(StableRecordLines(RecordPath(ones.folder, output)), expected) << output;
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

// The 32-bit build's stand-in host and plug-in, beside this build's.
std::string Win32Twin(const std::string& path, const std::string& from, const std::string& to) {
  std::string twin = path;
  const size_t at = twin.find("\\win64\\");
  if (at == std::string::npos) return {};
  twin.replace(at, 7, "\\win32\\");
  const size_t name = twin.rfind(from);
  if (name == std::string::npos) return {};
  return twin.replace(name, from.size(), to);
}

TEST(TwoPlugins, ExportingIntoOneFolderKeepTheirOwnLogs) {
  const std::string hostsim32 =
      Win32Twin(HostSimPath(), "hostsim\\hostsim64.exe", "hostsim\\hostsim32.exe");
  const std::string plugin32 =
      Win32Twin(PluginPath(), "host64\\Rerevuri2.dll", "host32\\Redavuva.dll");
  if (!FileExists(hostsim32) || !FileExists(plugin32)) {
    GTEST_SKIP() << "the 32-bit build is not there";
  }
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", kAudioAndVideo)));

  // The 32-bit plug-in exports the video job, this one the audio job; both start this build's
  // double.
  const ProgramRun run32 = RunProgram(Quote(hostsim32) + " export --plugin " + Quote(plugin32) +
                                      " --trace " + Quote(folder + "trace32.txt") + " --save " +
                                      Quote(folder + "clip.avi") + " --flags 1 --frames 2");
  ASSERT_TRUE(run32.started);
  EXPECT_EQ(run32.exitCode, 0u) << run32.err;
  const std::string trace32 = ReadBytes(folder + "trace32.txt");
  EXPECT_NE(trace32.find("\nresult 1\n"), std::string::npos) << trace32;
  int handlesBefore = -1, handlesAfter = -2;
  const size_t handles = trace32.find("\nhandles ");
  if (handles != std::string::npos) {
    std::sscanf(trace32.c_str() + handles, "\nhandles %d %d", &handlesBefore, &handlesAfter);
  }
  EXPECT_EQ(handlesBefore, handlesAfter) << trace32;
  const ExportTrace trace64 =
      RunExport(SmallRequest({"--save", folder + "clip.avi", "--flags", "2"}));
  ASSERT_TRUE(ExportedCleanly(trace64));
  EXPECT_EQ(trace64.result, 1);

  EXPECT_EQ(ReadBytes(folder + "Rerevuri2.log"), LogBytes(ExpectedLines({0})));
  EXPECT_EQ(ReadBytes(folder + "Redavuva.log"),
            LogBytes({"\"" + DoubleDir() +
                      "ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 64x48 "
                      "-r 25/1 -i \"-\" \"v_clip.avi\""}));
}

}  // namespace
