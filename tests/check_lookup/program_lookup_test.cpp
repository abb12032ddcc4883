// The check's program lookup on a small tree of fake programs: which file Windows starts for a
// command line from a given output folder, and what cmd.exe runs for "cmd /c ...". Some rows are
// also started through CreateProcessA from that folder, so that Wine shows what it really starts.
#include "check/program_lookup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

// Enough for the fake program to say where it is and end.
constexpr DWORD kChildTimeoutMs = 20000;

// The folders and files of the tree; the programs are copies of the fake program.
const char* const kFolders[] = {
    "out", "withff", "folderff", "folderff\\ffmpeg.exe", "folderff\\tool.exe", "proj",
    "proj\\exports", "Tools", "Tools\\ffmpeg", "My Tools", "Other Tools", "path1", "path2",
    "semi;dir"};
const char* const kPrograms[] = {
    "withff\\ffmpeg.exe", "Tools\\ffmpeg\\ffmpeg.exe", "My.exe", "My Tools\\join.exe",
    "Other Tools\\join.exe", "path1\\tool.exe", "path2\\ffmpeg.exe"};
const char* const kScripts[] = {"out\\done.cmd", "path1\\join.cmd", "My Tools\\run.cmd",
                                "semi;dir\\semi.cmd"};
// A script says where it is, as the fake program does.
constexpr char kScriptText[] = "@echo %~f0\r\n";

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(),
                                                -1, b.c_str(), -1) == CSTR_EQUAL;
}

std::string ChildPath() { return WinePath(LOOKUP_CHILD); }

std::string OwnFolder() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, length);
  return path.substr(0, path.rfind('\\') + 1);
}

// What a process started from a command line says about itself.
struct Started {
  bool started;
  std::string program;      // its own full path
  std::string commandLine;  // the command line it was given
};

class ProgramLookupTree : public testing::Test {
 protected:
  void SetUp() override {
    // The case under code page 932 runs beside its skipped copy: each has a folder of its own.
    root_ = MakeTestFolder("cp" + std::to_string(GetACP()));
    char system[MAX_PATH];
    const UINT length = GetSystemDirectoryA(system, MAX_PATH);
    system_ = std::string(system, length) + "\\";
    for (const char* folder : kFolders) {
      ASSERT_TRUE(CreateDirectoryA((root_ + folder).c_str(), nullptr)) << folder;
    }
    for (const char* program : kPrograms) {
      ASSERT_TRUE(CopyFileA(ChildPath().c_str(), (root_ + program).c_str(), FALSE)) << program;
    }
    for (const char* script : kScripts) ASSERT_TRUE(WriteBytes(root_ + script, kScriptText));
  }

  // {root} stands for the tree's folder, {system} for the system folder.
  std::string Expand(const std::string& text) const {
    return Replaced(Replaced(text, "{root}", root_), "{system}", system_);
  }

  // This machine's surroundings, with an output folder of the tree, the given PATH and the
  // default PATHEXT.
  LookupSurroundings Around(const std::string& output, const std::string& path) const {
    LookupSurroundings around = SurroundingsOf(root_ + output);
    around.path = Expand(path);
    around.pathExt.clear();
    around.noCurrentFolder = false;
    return around;
  }

  // Starts a command line as the export does, from the output folder as the current folder and
  // with the given PATH; with an application name, as a trial does.
  Started Start(const std::string& line, const std::string& folder, const std::string& path,
                const std::string& applicationName = "") const {
    char previousFolder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previousFolder);
    std::string previousPath(32767, '\0');
    previousPath.resize(GetEnvironmentVariableA("PATH", previousPath.data(), 32767));
    const std::string said = root_ + "started.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(said.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION info = {};
    std::string buffer = line;
    SetCurrentDirectoryA(folder.c_str());
    SetEnvironmentVariableA("PATH", path.c_str());
    const bool started =
        CreateProcessA(applicationName.empty() ? nullptr : applicationName.c_str(), buffer.data(),
                       nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info) != FALSE;
    SetCurrentDirectoryA(previousFolder);
    SetEnvironmentVariableA("PATH", previousPath.c_str());
    CloseHandle(out);
    if (!started) return {false, "", ""};
    WaitForSingleObject(info.hProcess, kChildTimeoutMs);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    const std::vector<std::string> lines = LogLines(ReadBytes(said));
    return {true, lines.size() > 0 ? lines[0] : "", lines.size() > 1 ? lines[1] : ""};
  }

  std::string root_;
  std::string system_;
};

// Which program CreateProcessA takes for a command line with no application name.
struct ProgramCase {
  const char* name;
  const char* output;  // the output folder in the tree
  const char* path;    // PATH
  const char* line;
  const char* found;   // the file Windows starts; "" when none
  Place foundAt;
  bool dependsOnEditor;
  bool networkSkipped;
  bool isFfmpeg;
  int tried;           // how many names Windows tries
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase kProgramCases[] = {
    {"EmptyEncoderDirFoundOnPath", "out", "{root}path1;{root}path2",
     "\"ffmpeg.exe\" -y -i - clip.mp4", "{root}path2\\ffmpeg.exe", Place::PathFolder, true, false,
     true, 1},
    // The test program's own folder holds an ffmpeg.exe, which is not the editor's.
    {"OwnFolderDoesNotCount", "out", "{root}path1", "\"ffmpeg.exe\" -y -i - clip.mp4", "",
     Place::AsNamed, true, false, false, 1},
    {"OutputFolderBeforePath", "withff", "{root}path2", "\"ffmpeg.exe\" -y",
     "{root}withff\\ffmpeg.exe", Place::OutputFolder, true, false, true, 1},
    {"RelativeFromOutputFolder", "proj\\exports", "{root}path1",
     "\"..\\..\\Tools\\ffmpeg\\ffmpeg.exe\" -y", "{root}Tools\\ffmpeg\\ffmpeg.exe",
     Place::OutputFolder, false, false, true, 1},
    // A name that starts with ..\ is not searched for: a PATH folder where it would fit counts not.
    {"RelativeNotOnPath", "out", "{root}proj\\exports", "\"..\\..\\Tools\\ffmpeg\\ffmpeg.exe\" -y",
     "", Place::AsNamed, false, false, false, 1},
    // Without a leading .\ or ..\, a name with a folder in it is searched for as a bare one is.
    {"FolderInNameSearchedOnPath", "out", "{root}", "\"Tools\\ffmpeg\\ffmpeg.exe\" -y",
     "{root}Tools\\ffmpeg\\ffmpeg.exe", Place::PathFolder, true, false, true, 1},
    {"AbsoluteAsNamed", "out", "", "\"{root}Tools\\ffmpeg\\ffmpeg.exe\" -y",
     "{root}Tools\\ffmpeg\\ffmpeg.exe", Place::AsNamed, false, false, true, 1},
    // A folder named ffmpeg.exe is met first, and Windows looks no further.
    {"FolderNamedLikeProgram", "folderff", "{root}path2", "\"ffmpeg.exe\" -y", "", Place::AsNamed,
     true, false, false, 1},
    {"QuoteInEncoderDirStartsCmd", "out", "{root}path2",
     "\"{system}cmd.exe\" /c echo pwned > C:\\pwned-encdir.txt & rem \"ffmpeg.exe\" -y -i - c.mp4",
     "{system}cmd.exe", Place::AsNamed, false, false, false, 1},
    {"UnquotedShortestStartFirst", "out", "", "{root}My Tools\\join.exe a b", "{root}My.exe",
     Place::AsNamed, false, false, false, 1},
    {"UnquotedLongerStart", "out", "", "{root}Other Tools\\join.exe a b",
     "{root}Other Tools\\join.exe", Place::AsNamed, false, false, false, 2},
    {"UnquotedNothing", "out", "", "{root}Other Tools\\none.exe a b", "", Place::AsNamed, false,
     false, false, 4},
    {"ExeAddedToBareWord", "out", "{root}path1", "tool -x", "{root}path1\\tool.exe",
     Place::PathFolder, true, false, false, 1},
    // "ffmpeg." has a dot, so no .exe is added, and Windows drops the dot: "ffmpeg" is not there.
    {"TrailingDotGetsNoExe", "out", "", "\"{root}path2\\ffmpeg.\" -y", "", Place::AsNamed, false,
     false, false, 1},
    {"UpperCaseIsFfmpeg", "out", "", "\"{root}path2\\FFMPEG.EXE\" -y", "{root}path2\\FFMPEG.EXE",
     Place::AsNamed, false, false, true, 1},
    {"ScriptOnPath", "out", "{root}path1", "join.cmd a b", "{root}path1\\join.cmd",
     Place::PathFolder, true, false, false, 1},
    {"CmdFromSystemFolder", "out", "{root}path1", "cmd /c done.cmd", "{system}cmd.exe",
     Place::SystemFolder, true, false, false, 1},
    {"UncNameNotLookedUp", "out", "", "\"\\\\server\\share\\ffmpeg.exe\" -y", "", Place::AsNamed,
     false, true, false, 1},
    // Each longer start would be asked of the same server: none is tried.
    {"UncUnquotedStopsAtFirst", "out", "", "\\\\server\\share\\ffmpeg.exe -y -i -", "",
     Place::AsNamed, false, true, false, 1},
    {"UncWithSlashes", "out", "", "\"//server/share/ffmpeg.exe\" -y", "", Place::AsNamed, false,
     true, false, 1},
    {"UncPathEntrySkipped", "out", "\\\\server\\tools;{root}path2", "\"ffmpeg.exe\" -y",
     "{root}path2\\ffmpeg.exe", Place::PathFolder, true, true, true, 1},
    // CreateProcess keeps quotes in a PATH entry, which then names no folder.
    {"QuotedPathEntryNamesNothing", "out", "\"{root}path2\"", "\"ffmpeg.exe\" -y", "",
     Place::AsNamed, true, false, false, 1},
    {"RelativePathEntryFromOutputFolder", "out", "..\\path2", "\"ffmpeg.exe\" -y",
     "{root}path2\\ffmpeg.exe", Place::PathFolder, true, false, true, 1},
    {"EmptyLine", "out", "{root}path2", "", "", Place::AsNamed, false, false, false, 0},
};

class ProgramLookupCase : public ProgramLookupTree,
                          public testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramLookupCase, PredictsTheProgram) {
  const ProgramCase& c = GetParam();
  const std::string line = Expand(c.line);
  const ProgramLookup lookup = LookUpProgram(line, Around(c.output, c.path));
  EXPECT_EQ(lookup.found, c.found[0] != '\0');
  EXPECT_TRUE(SamePath(lookup.fullPath, Expand(c.found))) << lookup.fullPath;
  if (lookup.found) {
    EXPECT_EQ(lookup.foundAt, c.foundAt);
  }
  EXPECT_EQ(lookup.dependsOnEditor, c.dependsOnEditor);
  EXPECT_EQ(lookup.networkSkipped, c.networkSkipped);
  EXPECT_EQ(lookup.isFfmpeg, c.isFfmpeg);
  EXPECT_EQ(lookup.tried.size(), static_cast<size_t>(c.tried));
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgramLookupCase, testing::ValuesIn(kProgramCases), CaseName());

TEST_F(ProgramLookupTree, NamesTheProgramAndWhereItsNameEnds) {
  struct Case {
    const char* line;
    const char* named;
    size_t nameEnd;
  } cases[] = {
      {"\"C:\\x y\\ffmpeg.exe\" -y", "C:\\x y\\ffmpeg.exe", 19},
      {"\"C:\\x\\ffmpeg.exe -y", "C:\\x\\ffmpeg.exe -y", 19},
      {"\"\" -y", "", 2},
      {"{root}Other Tools\\join.exe a b", "{root}Other", 0},
  };
  for (const Case& c : cases) {
    const std::string line = Expand(c.line);
    SCOPED_TRACE(line);
    const ProgramLookup lookup = LookUpProgram(line, Around("out", ""));
    EXPECT_EQ(lookup.named, Expand(c.named));
    // Found after two tries: the name ends before " a b".
    EXPECT_EQ(lookup.nameEnd, c.nameEnd != 0 ? c.nameEnd : line.size() - 4);
  }
}

TEST_F(ProgramLookupTree, PlacesInWindowsOrder) {
  const LookupSurroundings around = Around("withff", "{root}path1;\\\\server\\tools;{root}path2");
  const ProgramLookup lookup = LookUpProgram("\"ffmpeg.exe\" -y", around);
  const struct {
    Place place;
    std::string folder;
    Presence presence;
  } expected[] = {
      {Place::EditorFolder, "", Presence::Unknown},
      {Place::OutputFolder, root_ + "withff\\", Presence::File},
      {Place::SystemFolder, around.systemFolder, Presence::NotReached},
      {Place::System16Folder, around.system16Folder, Presence::NotReached},
      {Place::WindowsFolder, around.windowsFolder, Presence::NotReached},
      {Place::PathFolder, root_ + "path1\\", Presence::NotReached},
      {Place::PathFolder, "\\\\server\\tools\\", Presence::NotReached},
      {Place::PathFolder, root_ + "path2\\", Presence::NotReached},
  };
  ASSERT_EQ(lookup.places.size(), std::size(expected));
  for (size_t i = 0; i < lookup.places.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lookup.places[i].place, expected[i].place);
    EXPECT_TRUE(SamePath(lookup.places[i].folder, expected[i].folder)) << lookup.places[i].folder;
    EXPECT_EQ(lookup.places[i].presence, expected[i].presence);
  }
  EXPECT_EQ(lookup.places[1].path, root_ + "withff\\ffmpeg.exe");
  EXPECT_EQ(around.system16Folder, around.windowsFolder + "System\\");

  // Not found: every place is looked at but the editor's and the network's.
  const ProgramLookup missing = LookUpProgram("\"none.exe\" -y", around);
  ASSERT_EQ(missing.places.size(), std::size(expected));
  for (size_t i = 0; i < missing.places.size(); ++i) {
    SCOPED_TRACE(i);
    const Presence want = i == 0 ? Presence::Unknown : i == 6 ? Presence::Network : Presence::Absent;
    EXPECT_EQ(missing.places[i].presence, want);
  }
  EXPECT_TRUE(missing.networkSkipped);
}

TEST_F(ProgramLookupTree, NoDefaultCurrentDirectoryLeavesOutTheOutputFolderForBareNames) {
  LookupSurroundings around = Around("withff", "{root}path2");
  around.noCurrentFolder = true;
  const ProgramLookup bare = LookUpProgram("\"ffmpeg.exe\" -y", around);
  EXPECT_EQ(bare.fullPath, root_ + "path2\\ffmpeg.exe");
  around = Around("", "");
  around.noCurrentFolder = true;
  const ProgramLookup withFolder = LookUpProgram("\"Tools\\ffmpeg\\ffmpeg.exe\" -y", around);
  EXPECT_EQ(withFolder.fullPath, root_ + "Tools\\ffmpeg\\ffmpeg.exe");
  EXPECT_EQ(withFolder.foundAt, Place::OutputFolder);
}

TEST_F(ProgramLookupTree, ScriptsAreRunThroughCmd) {
  const LookupSurroundings around = Around("out", "{root}path1");
  EXPECT_TRUE(LookUpProgram("join.cmd a", around).isScript);
  EXPECT_FALSE(LookUpProgram("tool.exe a", around).isScript);
  // "join" gets .exe, not .cmd: CreateProcess tries no other extension.
  EXPECT_FALSE(LookUpProgram("join a", around).found);
}

// A full path of 259 characters is started; one of 260 is met but not started.
TEST_F(ProgramLookupTree, FullPathLengthLimit) {
  const std::string name = "\\ffmpeg.exe";
  for (const size_t length : {MAX_PATH - 1, MAX_PATH}) {
    SCOPED_TRACE(length);
    const std::string folder = root_ + std::string(length - root_.size() - name.size(), 'L');
    const std::wstring wideFolder = L"\\\\?\\" + std::wstring(folder.begin(), folder.end());
    ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
    const std::wstring copy = wideFolder + L"\\ffmpeg.exe";
    const std::string childPath = ChildPath();
    const std::wstring child(childPath.begin(), childPath.end());
    ASSERT_TRUE(CopyFileW(child.c_str(), copy.c_str(), FALSE));
    const std::string line = "\"" + folder + name + "\" -y";
    const ProgramLookup lookup = LookUpProgram(line, Around("out", ""));
    ASSERT_EQ(lookup.tried.size(), 1u);
    EXPECT_EQ(lookup.tried[0].outcome, length < MAX_PATH ? Presence::File : Presence::TooLong);
    EXPECT_EQ(lookup.found, length < MAX_PATH);
    const Started started = Start(line, root_ + "out", "");
    EXPECT_EQ(started.started, lookup.found);
  }
}

// What CreateProcessA really starts under Wine, from the output folder as the current folder:
// the program that the lookup predicts, or nothing when it predicts none. The trial's way, with
// the predicted program as the application name from another current folder, starts the same
// file and hands it the command line unchanged.
struct StartCase {
  const char* name;
  const char* output;
  const char* path;
  const char* line;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const StartCase kStartCases[] = {
    {"RelativeFromOutputFolder", "proj\\exports", "{root}path1",
     "\"..\\..\\Tools\\ffmpeg\\ffmpeg.exe\" -y"},
    {"RelativeNotOnPath", "out", "{root}proj\\exports", "\"..\\..\\Tools\\ffmpeg\\ffmpeg.exe\" -y"},
    {"FolderInNameSearchedOnPath", "out", "{root}", "\"Tools\\ffmpeg\\ffmpeg.exe\" -y"},
    {"FolderNamedLikeProgram", "folderff", "{root}path1", "tool -x"},
    {"ExeAddedToBareWord", "out", "{root}path1", "tool -x"},
    {"UnquotedShortestStartFirst", "out", "", "{root}My Tools\\join.exe a b"},
    {"UnquotedLongerStart", "out", "", "{root}Other Tools\\join.exe a b"},
    {"TrailingDotGetsNoExe", "out", "", "\"{root}path2\\ffmpeg.\" -y"},
    {"QuotedPathEntryNamesNothing", "out", "\"{root}path1\"", "tool -x"},
    {"RelativePathEntryFromOutputFolder", "out", "..\\path1", "tool -x"},
    {"ScriptInOutputFolder", "out", "", "done.cmd"},
};

class ProgramStartCase : public ProgramLookupTree,
                         public testing::WithParamInterface<StartCase> {};

TEST_P(ProgramStartCase, WineStartsThePredictedProgram) {
  const StartCase& c = GetParam();
  const std::string line = Expand(c.line);
  const std::string path = Expand(c.path);
  const ProgramLookup lookup = LookUpProgram(line, Around(c.output, c.path));
  const Started started = Start(line, root_ + c.output, path);
  ASSERT_EQ(started.started, lookup.found);
  if (!lookup.found) return;
  EXPECT_TRUE(SamePath(started.program, lookup.fullPath)) << started.program;
  // For a script Windows hands cmd the command line, and cmd looks for the script again from its
  // own current folder: an application name does not carry it.
  if (lookup.isScript) return;

  const Started trial = Start(line, root_, path, lookup.fullPath);
  ASSERT_TRUE(trial.started);
  EXPECT_TRUE(SamePath(trial.program, lookup.fullPath)) << trial.program;
  EXPECT_EQ(trial.commandLine, line);
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgramStartCase, testing::ValuesIn(kStartCases), CaseName());

// Wine, like Windows, looks in the folder of the program that calls CreateProcess first: there,
// the test program's own ffmpeg.exe. The lookup, which cannot know the editor's folder, names the
// one it can see and says that the editor's folder comes first.
TEST_F(ProgramLookupTree, CallersFolderComesFirst) {
  const std::string line = "ffmpeg -y";
  const ProgramLookup lookup = LookUpProgram(line, Around("withff", ""));
  EXPECT_EQ(lookup.fullPath, root_ + "withff\\ffmpeg.exe");
  EXPECT_TRUE(lookup.dependsOnEditor);
  ASSERT_FALSE(lookup.places.empty());
  EXPECT_EQ(lookup.places[0].place, Place::EditorFolder);
  const Started started = Start(line, root_ + "withff", "");
  ASSERT_TRUE(started.started);
  EXPECT_TRUE(SamePath(started.program, OwnFolder() + "ffmpeg.exe")) << started.program;
}

// Under Wine a server's share is a folder of the prefix, dosdevices\unc\SERVER\SHARE: files put
// there are what a lookup that asks the server would find. Removed again at the end.
class VisibleServer {
 public:
  VisibleServer() {
    char prefix[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    name_ = "lookup-" + std::to_string(GetCurrentProcessId());
    folders_ = {WinePath(prefix) + "\\dosdevices\\unc"};
    folders_.push_back(folders_[0] + "\\" + name_);
    for (const char* share : {"share", "tools", "bin"}) folders_.push_back(folders_[1] + "\\" + share);
    for (const std::string& folder : folders_) CreateDirectoryA(folder.c_str(), nullptr);
    files_ = {folders_[2] + "\\ffmpeg.exe", folders_[3] + "\\ffmpeg.exe", folders_[4] + "\\join.cmd"};
    for (const std::string& file : files_) WriteBytes(file, kScriptText);
  }
  ~VisibleServer() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    // The unc folder goes too once empty; Wine makes none of its own.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      RemoveDirectoryA(folder->c_str());
    }
  }
  // The files as this process sees them through the server's name.
  bool Visible() const {
    if (name_.empty()) return false;
    for (const char* path : {"\\\\%s\\share\\ffmpeg.exe", "\\\\%s\\tools\\ffmpeg.exe",
                             "//%s/bin/join.cmd"}) {
      if (!FileExists(Replaced(path, "%s", name_))) return false;
    }
    return true;
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
};

TEST_F(ProgramLookupTree, NetworkPathsAreNotAskedAndSaySo) {
  const VisibleServer server;
  if (!server.Visible()) GTEST_SKIP() << "needs Wine's prefix, to put files on a server";
  const std::string unc = "\\\\" + server.name();
  const LookupSurroundings around = Around("out", unc + "\\tools;//" + server.name() + "/bin");
  const ProgramLookup quoted = LookUpProgram("\"" + unc + "\\share\\ffmpeg.exe\" -y", around);
  ASSERT_EQ(quoted.tried.size(), 1u);
  EXPECT_EQ(quoted.tried[0].outcome, Presence::Network);
  ASSERT_EQ(quoted.places.size(), 1u);
  EXPECT_EQ(quoted.places[0].presence, Presence::Network);
  EXPECT_FALSE(quoted.found);
  EXPECT_TRUE(quoted.networkSkipped);

  const ProgramLookup bare = LookUpProgram("\"ffmpeg.exe\" -y", around);
  EXPECT_FALSE(bare.found);
  EXPECT_TRUE(bare.networkSkipped);
  EXPECT_EQ(bare.places.back().presence, Presence::Network);

  const std::string cmdLine = Expand("\"{system}cmd.exe\" /c join a");
  const CmdLookup script = LookUpCmdCommand(cmdLine, LookUpProgram(cmdLine, around), around);
  EXPECT_TRUE(script.fullPath.empty());
  EXPECT_TRUE(script.networkSkipped);
  EXPECT_EQ(script.places.back().presence, Presence::Network);
}

// What cmd.exe runs for a command line that starts it.
struct CmdCase {
  const char* name;
  const char* path;  // PATH; the output folder is "out"
  const char* line;
  bool hasCommand;
  const char* command;  // what cmd runs
  const char* word;     // its first word
  bool builtIn;
  const char* found;    // the script or program cmd finds; "" when none
};

void PrintTo(const CmdCase& c, std::ostream* out) { *out << c.name; }

const CmdCase kCmdCases[] = {
    {"ScriptInOutputFolder", "{root}path1", "cmd /c done.cmd", true, "done.cmd", "done.cmd", false,
     "{root}out\\done.cmd"},
    {"ExtensionFromPathExt", "", "cmd /c done", true, "done", "done", false, "{root}out\\done.CMD"},
    {"ScriptOnPath", "{root}path2;{root}path1", "cmd /c join a b", true, "join a b", "join", false,
     "{root}path1\\join.CMD"},
    {"ScriptMissing", "{root}path1", "cmd /c missing.cmd", true, "missing.cmd", "missing.cmd",
     false, ""},
    {"BuiltIn", "", "cmd /c echo hi", true, "echo hi", "echo", true, ""},
    {"CallNamesTheScript", "", "cmd /c call done.cmd", true, "call done.cmd", "call", true,
     "{root}out\\done.cmd"},
    {"EchoOffMarkAndMore", "", "cmd /c @done.cmd & echo x", true, "@done.cmd & echo x",
     "done.cmd", false, "{root}out\\done.cmd"},
    {"SwitchesBefore", "", "cmd /d /q /e:on /c done.cmd", true, "done.cmd", "done.cmd", false,
     "{root}out\\done.cmd"},
    {"SwitchJoinedToCommand", "", "cmd /cdone.cmd", true, "done.cmd", "done.cmd", false,
     "{root}out\\done.cmd"},
    {"KeepsRunning", "", "cmd.exe /K done.cmd", true, "done.cmd", "done.cmd", false,
     "{root}out\\done.cmd"},
    {"NoCommand", "", "cmd done.cmd", false, "", "", false, ""},
    // Two quotes around a file's name with a blank in it stay.
    {"QuotesAroundFileStay", "", "cmd /c \"{root}My Tools\\run.cmd\"", true,
     "\"{root}My Tools\\run.cmd\"", "{root}My Tools\\run.cmd", false, "{root}My Tools\\run.cmd"},
    // More quotes: the first and the last go, which cuts the name at its blank, and cmd runs
    // the program named like the name's start.
    {"FirstAndLastQuoteGo", "", "cmd /c \"{root}My Tools\\run.cmd\" \"a b\"", true,
     "{root}My Tools\\run.cmd\" \"a b", "{root}My", false, "{root}My.EXE"},
    {"OuterQuotesAroundAll", "", "cmd /c \"\"{root}My Tools\\run.cmd\" \"a b\"\"", true,
     "\"{root}My Tools\\run.cmd\" \"a b\"", "{root}My Tools\\run.cmd", false,
     "{root}My Tools\\run.cmd"},
    {"SlashSTakesQuotesOff", "", "cmd /s /c \"{root}My Tools\\run.cmd\"", true,
     "{root}My Tools\\run.cmd", "{root}My", false, "{root}My.EXE"},
    {"SpecialBetweenQuotes", "", "cmd /c \"{root}My Tools\\run.cmd & x\"", true,
     "{root}My Tools\\run.cmd & x", "{root}My", false, "{root}My.EXE"},
    {"QuotesInsideWord", "", "cmd /c \"{root}My Tools\"\\run.cmd", true,
     "{root}My Tools\\run.cmd", "{root}My", false, "{root}My.EXE"},
    {"CaretEscapes", "", "cmd /c done^.cmd", true, "done^.cmd", "done.cmd", false,
     "{root}out\\done.cmd"},
    {"PathNameOnlyThere", "{root}path1", "cmd /c ..\\path1\\join", true, "..\\path1\\join",
     "..\\path1\\join", false, "{root}path1\\join.CMD"},
    // cmd looks for a name with a folder in it only from the current folder.
    {"PathNameNotOnPath", "{root}", "cmd /c path1\\join", true, "path1\\join", "path1\\join",
     false, ""},
    {"QuotedPathEntryWithSemicolon", "\"{root}semi;dir\"", "cmd /c semi", true, "semi", "semi",
     false, "{root}semi;dir\\semi.CMD"},
    {"QuoteInEncoderDir", "{root}path1",
     "\"{system}cmd.exe\" /c echo pwned > C:\\pwned-encdir.txt & rem \"ffmpeg.exe\" -y",
     true, "echo pwned > C:\\pwned-encdir.txt & rem \"ffmpeg.exe\" -y", "echo", true, ""},
};

class CmdLookupCase : public ProgramLookupTree, public testing::WithParamInterface<CmdCase> {};

TEST_P(CmdLookupCase, PredictsWhatCmdRuns) {
  const CmdCase& c = GetParam();
  const std::string line = Expand(c.line);
  const LookupSurroundings around = Around("out", c.path);
  const ProgramLookup started = LookUpProgram(line, around);
  const CmdLookup cmd = LookUpCmdCommand(line, started, around);
  EXPECT_TRUE(cmd.isCmd);
  EXPECT_EQ(cmd.hasCommand, c.hasCommand);
  EXPECT_EQ(cmd.keepsRunning, std::string(c.name) == "KeepsRunning");
  EXPECT_EQ(cmd.command, Expand(c.command));
  EXPECT_EQ(cmd.word, Expand(c.word));
  EXPECT_EQ(cmd.builtIn, c.builtIn);
  EXPECT_TRUE(SamePath(cmd.fullPath, Expand(c.found))) << cmd.fullPath;
}

INSTANTIATE_TEST_SUITE_P(Lines, CmdLookupCase, testing::ValuesIn(kCmdCases), CaseName());

// What Wine's cmd.exe really runs, from the output folder: the script the lookup predicts, which
// says where it is.
TEST_F(ProgramLookupTree, WinesCmdRunsThePredictedScript) {
  const char* const lines[] = {"cmd /c done", "cmd /c join a b", "cmd /c call done.cmd",
                               "cmd /c \"\"{root}My Tools\\run.cmd\" \"a b\"\"",
                               "cmd /c \"{root}My Tools\\run.cmd\"",
                               "cmd /c \"{root}My Tools\\run.cmd\" \"a b\"",
                               "cmd /s /c \"{root}My Tools\\run.cmd\""};
  const LookupSurroundings around = Around("out", "{root}path1");
  for (const char* text : lines) {
    const std::string line = Expand(text);
    SCOPED_TRACE(line);
    const CmdLookup cmd = LookUpCmdCommand(line, LookUpProgram(line, around), around);
    ASSERT_FALSE(cmd.fullPath.empty());
    const Started started = Start(line, root_ + "out", root_ + "path1");
    ASSERT_TRUE(started.started);
    EXPECT_TRUE(SamePath(started.program, cmd.fullPath)) << started.program;
  }
}

TEST_F(ProgramLookupTree, CmdOnlyForCmd) {
  const LookupSurroundings around = Around("out", "{root}path2");
  for (const char* text : {"\"ffmpeg.exe\" /c done.cmd", "\"{root}My Tools\\join.exe\" /c x"}) {
    const std::string line = Expand(text);
    SCOPED_TRACE(line);
    const CmdLookup cmd = LookUpCmdCommand(line, LookUpProgram(line, around), around);
    EXPECT_FALSE(cmd.isCmd);
    EXPECT_TRUE(cmd.command.empty());
  }
  // Not found anywhere the check can see, the program is still the one the line names.
  const std::string line = "\"{root}nowhere\\cmd.exe\" /c done.cmd";
  const CmdLookup cmd = LookUpCmdCommand(Expand(line), LookUpProgram(Expand(line), around), around);
  EXPECT_TRUE(cmd.isCmd);
  EXPECT_EQ(cmd.fullPath, root_ + "out\\done.cmd");
}

TEST(CmdBuiltIn, AsCmdReadsThem) {
  struct Case {
    const char* word;
    bool builtIn;
  } cases[] = {
      {"echo", true},  {"ECHO", true},       {"echo.", true},     {"cd\\", true},
      {"echo:", true}, {"echoes", false},    {"done.cmd", false}, {"calls.cmd", false},
      {"", false},     {"setlocal", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(IsCmdBuiltIn(c.word), c.builtIn);
  }
}

// 0x95 0x5C (a Han character) ends in the backslash's value, 0x83 0x7C (a katakana) in '|'s. A
// scan that takes them for those cuts the name.
TEST_F(ProgramLookupTree, DoubleByteNamesUnderCodePage932) {
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, this process has " << GetACP();
  const std::string hyo = "\x95\x5C";
  const std::string po = "\x83\x7C";
  ASSERT_TRUE(CreateDirectoryA((root_ + hyo).c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(ChildPath().c_str(), (root_ + hyo + "\\ffmpeg.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(ChildPath().c_str(), (root_ + "path1\\x." + hyo).c_str(), FALSE));
  ASSERT_TRUE(WriteBytes(root_ + "out\\" + po + ".cmd", kScriptText));

  // A PATH folder whose name ends in that character gets its backslash.
  const ProgramLookup onPath = LookUpProgram("ffmpeg -y", Around("out", "{root}" + hyo));
  EXPECT_EQ(onPath.fullPath, root_ + hyo + "\\ffmpeg.exe");
  // "x.<Han>" has an extension, so no .exe is added.
  const std::string line = "x." + hyo + " -y";
  const ProgramLookup dotted = LookUpProgram(line, Around("out", "{root}path1"));
  EXPECT_EQ(dotted.fullPath, root_ + "path1\\x." + hyo);
  const Started started = Start(line, root_ + "out", root_ + "path1");
  ASSERT_TRUE(started.started);
  EXPECT_EQ(started.program, dotted.fullPath);

  const std::string cmdLine = "cmd /c " + po + ".cmd | more";
  const LookupSurroundings around = Around("out", "");
  const CmdLookup cmd = LookUpCmdCommand(cmdLine, LookUpProgram(cmdLine, around), around);
  EXPECT_EQ(cmd.word, po + ".cmd");
  EXPECT_EQ(cmd.fullPath, root_ + "out\\" + po + ".cmd");
}

}  // namespace
