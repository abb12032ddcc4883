#include "check/ffmpeg_args.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// What ffmpeg itself gets: the line as CreateProcessA passes it on, split by shell32.
std::vector<std::wstring> WindowsSplit(const std::string& line) {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(WideFromAnsi(line).c_str(), &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(argv[i]);
  LocalFree(argv);
  return args;
}

std::vector<std::string> Texts(const std::vector<CommandArg>& args) {
  std::vector<std::string> texts;
  for (const CommandArg& arg : args) texts.push_back(arg.text);
  return texts;
}

// Lines whose quotes, backslashes and blanks CommandLineToArgvW reads in its own way; the
// double-byte ones are plain bytes under other code pages, where they must agree all the same.
const char* const kTrickyLines[] = {
    "ffmpeg.exe",
    "ffmpeg.exe a b\tc",
    "ffmpeg.exe   a   ",
    "\"C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe\" -y -i \"-\" \"clip.video.mp4\"",
    "\"C:\\a b\\ffmpeg.exe\"next arg",
    "\"C:\\a b\\ffmpeg.exe",
    "C:\\ffmpeg.exe\"x y\" z",
    "C:\\ffmpeg\\ffmpeg.exe\\ a",
    " ffmpeg.exe a",
    "ffmpeg.exe \"a b\" c",
    "ffmpeg.exe a\\\\b \\\\server\\share\\x.mp4",
    "ffmpeg.exe a\\\"b",
    "ffmpeg.exe a\\\\\"b c\"",
    "ffmpeg.exe a\\\\\\\"b",
    "ffmpeg.exe \"C:\\out\\\\\" next",
    "ffmpeg.exe \"C:\\out\\\" next",
    "ffmpeg.exe \"a\"\"b\"",
    "ffmpeg.exe \"a\"\"\"b\" c",
    "ffmpeg.exe \"\" \"\" x",
    "ffmpeg.exe \"\"\"",
    "ffmpeg.exe \"\"\"\"",
    "ffmpeg.exe \"\"\"\"\"\" x",
    "ffmpeg.exe a\"b c\"d e",
    "ffmpeg.exe \"unterminated a b",
    "ffmpeg.exe x\" y",
    "ffmpeg.exe \\\\\\\\\"",
    "ffmpeg.exe -metadata title=\"a \\\"b\\\" c\" \"clip.mp4\"",
    "ffmpeg.exe -vf \"drawtext=text='a b'\" -f tee \"a.mp4|[f=mpegts]C:\\b.ts\"",
    // One option holds a quote, so the template's quoted name is read otherwise.
    "ffmpeg.exe -y -i \"-\" -metadata title=\"x -c:v libx264 \"clip -c:v libx264.mp4\"",
    // 0x95 0x5C and 0x83 0x5C are one character each under 932, a byte and a backslash elsewhere.
    "ffmpeg.exe \"\x95\x5C\" x",
    "ffmpeg.exe \x83\x5C\"a b\" c",
    "ffmpeg.exe \"C:\\\x95\x5C\\\" \"d\"",
    "ffmpeg.exe \x95",
    "ffmpeg.exe \xB1\x5C\"q\" r",
};

TEST(FfmpegArgsSplit, SameAsCommandLineToArgvW) {
  for (const char* line : kTrickyLines) {
    SCOPED_TRACE(line);
    std::vector<CommandArg> args;
    ASSERT_TRUE(SplitCommandLine(line, &args));
    const std::vector<std::wstring> expected = WindowsSplit(line);
    ASSERT_EQ(args.size(), expected.size());
    for (size_t i = 0; i < args.size(); ++i) {
      EXPECT_EQ(WideFromAnsi(args[i].text), expected[i]) << "argument " << i;
    }
  }
}

// Each argument's bytes, alone after a program name, make that argument again; between them
// there are only blanks, so a caller can replace one and keep every other byte.
TEST(FfmpegArgsSplit, SpansHoldTheirArguments) {
  for (const char* line : kTrickyLines) {
    SCOPED_TRACE(line);
    const std::string text = line;
    std::vector<CommandArg> args;
    ASSERT_TRUE(SplitCommandLine(text, &args));
    EXPECT_EQ(args[0].begin, 0u);
    for (size_t i = 1; i < args.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_LE(args[i - 1].end, args[i].begin);
      ASSERT_LT(args[i].begin, args[i].end);
      for (size_t at = args[i - 1].end; at < args[i].begin; ++at) {
        EXPECT_TRUE(text[at] == ' ' || text[at] == '\t');
      }
      std::vector<CommandArg> alone;
      ASSERT_TRUE(
          SplitCommandLine("p " + text.substr(args[i].begin, args[i].end - args[i].begin), &alone));
      ASSERT_EQ(alone.size(), 2u);
      EXPECT_EQ(alone[1].text, args[i].text);
    }
    for (size_t at = args.back().end; at < text.size(); ++at) {
      EXPECT_TRUE(text[at] == ' ' || text[at] == '\t');
    }
  }
}

TEST(FfmpegArgsSplit, DoubleByteCharactersUnderCodePage932) {
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, this process has " << GetACP();
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      // The trail byte 0x5C neither escapes the quote after it nor counts as a backslash.
      {"p \"\x95\x5C\" x", {"p", "\x95\x5C", "x"}},
      {"p \x83\x5C\"a b\" c", {"p", "\x83\x5C" "a b", "c"}},
      {"p \"C:\\\x95\x5C\\\" \"d\"", {"p", "C:\\\x95\x5C\" d"}},
      // A half-width katakana is one byte: the backslash after it escapes the quote.
      {"p \xB1\x5C\"q\" r", {"p", "\xB1\"q r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<CommandArg> args;
    ASSERT_TRUE(SplitCommandLine(c.line, &args));
    EXPECT_EQ(Texts(args), c.args);
  }
}

TEST(FfmpegArgsSplit, EmptyLine) {
  std::vector<CommandArg> args;
  EXPECT_FALSE(SplitCommandLine("", &args));
  EXPECT_TRUE(args.empty());
}

}  // namespace
