#include "check/ffmpeg_args.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/ffmpeg_options.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/process.h"

namespace {

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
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
      {"p \x83\x5C\"a b\" c", {"p", "\x83\\a b", "c"}},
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

// ---- What ffmpeg's parser takes each argument for

// One letter per argument: P program, M ffmpeg's own option, A other option (AVOption), V value,
// I -i, N what -i names, O output, E "--".
std::string Roles(const std::vector<ArgUse>& uses) {
  std::string roles;
  for (const ArgUse& use : uses) {
    switch (use.role) {
      case ArgRole::Program: roles += 'P'; break;
      case ArgRole::EndOfOptions: roles += 'E'; break;
      case ArgRole::Output: roles += 'O'; break;
      case ArgRole::InputOption: roles += 'I'; break;
      case ArgRole::Input: roles += 'N'; break;
      case ArgRole::Option: roles += 'M'; break;
      case ArgRole::AVOption: roles += 'A'; break;
      case ArgRole::Value: roles += 'V'; break;
    }
  }
  return roles;
}

TEST(FfmpegArgsClassify, AsSplitCommandline) {
  struct Case {
    const char* line;
    const char* roles;
  } cases[] = {
      // Booleans take nothing and have -no forms; -autorotate takes a value and has one too.
      {"p -y -an -noautorotate -autorotate 0 -nostdin x", "PMMMMVMO"},
      // A stream specifier does not hide the option; an unknown option takes the next argument.
      {"p -c:v libx264 -crf 18 -x264-params a=b -b:v 1M x", "PMVAVAVMVO"},
      {"p -i in.mp4 -i - x", "PININO"},
      // "--" makes the next argument an output, whatever it looks like; "-" alone is one.
      {"p -- -x.mp4 - -- --", "PEOOEE"},
      // -stats is ffmpeg's own boolean, so libx264's stats option cannot follow it.
      {"p -stats C:\\x.log", "PMO"},
      // A help option takes the next argument, and -report none.
      {"p -h x -report y", "PMVMO"},
      // A missing value: ffmpeg stops there.
      {"p -c:v", "PM"},
      {"p -i", "PI"},
      {"p \"\" -", "POO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<CommandArg> args;
    ASSERT_TRUE(SplitCommandLine(c.line, &args));
    EXPECT_EQ(Roles(ClassifyArgs(args)), c.roles);
  }
}

TEST(FfmpegArgsClassify, OptionNames) {
  std::vector<CommandArg> args;
  ASSERT_TRUE(SplitCommandLine("p -c:v:0 x -noautorotate -crf:v 18 o", &args));
  const std::vector<ArgUse> uses = ClassifyArgs(args);
  ASSERT_EQ(uses.size(), 7u);
  EXPECT_EQ(uses[1].option, "c");
  EXPECT_EQ(uses[2].option, "c");
  EXPECT_EQ(uses[2].optionArg, 1);
  EXPECT_EQ(uses[3].option, "autorotate");
  EXPECT_EQ(uses[4].option, "crf");
  EXPECT_EQ(uses[5].optionArg, 4);
}

// ---- The files a job writes

// A job's command line as the 32-bit plug-in makes it: the user's options, pasted right behind
// the input's "-", stand from argument 14 when they begin with a blank, as they mostly do; the
// job's own output name comes after them.
const char kJobHead[] =
    "\"C:\\ffmpeg\\bin\\ffmpeg.exe\" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 "
    "-s 1920x1080 -r 30000/1001 -i \"-\"";

std::string Job(const std::string& options, const std::string& name = "clip.video.mp4") {
  return kJobHead + (" " + options) + " \"" + name + "\"";
}

// An export folder that holds none of the files a job reads.
const InputLookup kNoInputs = [](const std::string&) { return std::string(); };

struct Written {
  int arg;
  std::string path;
  WritePlace place;
  WrittenName kind;
  bool whole;
};

std::string Render(int arg, const std::string& path, WritePlace place, WrittenName kind, bool whole) {
  static const char* const kPlaces[] = {"stays", "leaves", "network", "unknown"};
  static const char* const kKinds[] = {"file", "prefix", "series", "beside-output"};
  return std::to_string(arg) + " " + path + " " + kPlaces[static_cast<int>(place)] + " " +
         kKinds[static_cast<int>(kind)] + (whole ? " whole" : "");
}

std::vector<std::string> Rendered(const std::vector<Written>& files) {
  std::vector<std::string> lines;
  for (const Written& f : files) lines.push_back(Render(f.arg, f.path, f.place, f.kind, f.whole));
  return lines;
}

std::vector<std::string> Rendered(const std::vector<WrittenFile>& files) {
  std::vector<std::string> lines;
  for (const WrittenFile& f : files) {
    lines.push_back(Render(f.arg, f.path, f.place, f.kind, f.whole));
  }
  return lines;
}

constexpr WritePlace kStays = WritePlace::Stays;
constexpr WritePlace kLeaves = WritePlace::Leaves;
constexpr WrittenName kFile = WrittenName::File;
constexpr WrittenName kSeries = WrittenName::Series;

TEST(FfmpegArgsScan, FilesTheJobWrites) {
  struct Case {
    std::string line;
    std::vector<Written> files;
  } cases[] = {
      // A shipped preset's options write the job's output alone.
      {Job("-c:v libx264 -preset medium -crf 18 -vf "
           "zscale=matrix=709:range=limited:filter=spline36,"
           "format=yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range "
           "tv -pix_fmt yuv420p -movflags +faststart+write_colr"),
       {{34, "clip.video.mp4", kStays, kFile, true}}},
      // A second output of the options' own, with a full path.
      {Job("-c:v libx264 -f mp4 C:\\Important\\wedding.mp4 -c:v libx264"),
       {{18, "C:\\Important\\wedding.mp4", kLeaves, kFile, true},
        {21, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-progress file:C:\\progress-x.txt"),
       {{15, "C:\\progress-x.txt", kLeaves, kFile, true},
        {16, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-pass 1 -passlogfile C:\\passlog-x"),
       {{17, "C:\\passlog-x", kLeaves, WrittenName::Prefix, true},
        {18, "clip.video.mp4", kStays, kFile, true}}},
      // Without -passlogfile, the first pass's log is ffmpeg's own name in the current folder.
      {Job("-pass 1"),
       {{15, "ffmpeg2pass", kStays, WrittenName::Prefix, false},
        {16, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-vstats_file C:\\v.log -sdp_file ..\\s.sdp -dump_attachment:t \\\\server\\share\\a.ttf "
           "-vstats -report"),
       {{15, "C:\\v.log", kLeaves, kFile, true},
        {17, "..\\s.sdp", kLeaves, kFile, true},
        {19, "\\\\server\\share\\a.ttf", kLeaves, kFile, true},
        {20, "vstats_HHMMSS.log", kStays, kSeries, false},
        {21, "ffmpeg-YYYYMMDD-HHMMSS.log", kStays, kSeries, false},
        {22, "clip.video.mp4", kStays, kFile, true}}},
      // -stats is ffmpeg's own switch: the name after it is an output.
      {Job("-stats C:\\x.log"),
       {{15, "C:\\x.log", kLeaves, kFile, true}, {16, "clip.video.mp4", kStays, kFile, true}}},
      // Quotes and backslashes as CommandLineToArgvW reads them.
      {Job("-progress \"C:\\My Files\\p \\\"1\\\".txt\" -f mp4 \"sub dir\\\\\""),
       {{15, "C:\\My Files\\p \"1\".txt", kLeaves, kFile, true},
        {18, "sub dir\\", kStays, kFile, true},
        {19, "clip.video.mp4", kStays, kFile, true}}},
      // The options' text in the name: one relative name, no URL.
      {Job("", "clip -c:v libx264 -crf 18.video.mp4"),
       {{14, "clip -c:v libx264 -crf 18.video.mp4", kStays, kFile, true}}},
      // A quote in the options takes the job's name into an option's value.
      {Job("-metadata title=\"x"), {}},
      {Job("-f mp4 C:\\x.mp4 -metadata comment=\""), {{16, "C:\\x.mp4", kLeaves, kFile, true}}},
      // Options without a blank in front join the input's name: "-"-f is --f.
      {kJobHead + std::string("-f mp4 C:\\x.mp4 \"clip.video.mp4\""),
       {{14, "mp4", kStays, kFile, true},
        {15, "C:\\x.mp4", kLeaves, kFile, true},
        {16, "clip.video.mp4", kStays, kFile, true}}},
      // Where names land.
      {Job("-f mp4 sub\\second.mp4 -f mp4 a\\..\\b.mp4 -f mp4 ..\\up.mp4 -f mp4 "
           "sub\\..\\..\\up2.mp4"),
       {{16, "sub\\second.mp4", kStays, kFile, true},
        {19, "a\\..\\b.mp4", kStays, kFile, true},
        {22, "..\\up.mp4", kLeaves, kFile, true},
        {25, "sub\\..\\..\\up2.mp4", kLeaves, kFile, true},
        {26, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-f mp4 \\\\server\\share\\x.mp4 -f mp4 C:rel.mp4 -f mp4 \\root.mp4 -f mp4 /root2.mp4 "
           "-f mp4 file:..\\f.mp4 -f mp4 file:out.mp4"),
       {{16, "\\\\server\\share\\x.mp4", kLeaves, kFile, true},
        {19, "C:rel.mp4", kLeaves, kFile, true},
        {22, "\\root.mp4", kLeaves, kFile, true},
        {25, "/root2.mp4", kLeaves, kFile, true},
        {28, "..\\f.mp4", kLeaves, kFile, true},
        {31, "out.mp4", kStays, kFile, true},
        {32, "clip.video.mp4", kStays, kFile, true}}},
      // Standard output, NUL and the null muxer write no file.
      {Job("-f mp4 - -f mp4 pipe:1 -f mp4 NUL -f null /dev/null -progress - -f mp4 -- -x.mp4"),
       {{31, "-x.mp4", kStays, kFile, true}, {32, "clip.video.mp4", kStays, kFile, true}}},
      // The network, and a URL scheme that the build does not have.
      {Job("-f mpegts udp://239.0.0.1:1234 -f flv rtmp://host/app -f mp4 foo:bar.mp4"),
       {{16, "", WritePlace::Network, kFile, false},
        {19, "", WritePlace::Network, kFile, false},
        {22, "", WritePlace::Unknown, kFile, false},
        {23, "clip.video.mp4", kStays, kFile, true}}},
      // Protocols that write into the URL after them.
      {Job("-f mp4 crypto:C:\\x.enc -f md5 md5:..\\h.md5 -f mpegts \"tee:a.ts|..\\\\b.ts\""),
       {{16, "C:\\x.enc", kLeaves, kFile, false},
        {19, "..\\h.md5", kLeaves, kFile, false},
        {22, "a.ts", kStays, kFile, false},
        {22, "..\\b.ts", kLeaves, kFile, false},
        {23, "clip.video.mp4", kStays, kFile, true}}},
      // tee's outputs; its backslash escapes, so C:\b.ts is C:b.ts, on drive C: but not its root.
      {Job("-f tee \"a.mp4|[f=mpegts]C:\\b.ts\""),
       {{16, "a.mp4", kStays, kFile, false},
        {16, "C:b.ts", kLeaves, kFile, false},
        {17, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-f tee \"[f=segment:segment_list=C\\\\:/list.csv]seg%d.ts|[f=null]C:/x|[onfail=ignore]"
           "\\\\\\\\server\\\\s\\\\y.mkv\""),
       {{16, "C:/list.csv", kLeaves, kFile, false},
        {16, "seg%d.ts", kStays, kSeries, false},
        {16, "\\\\server\\s\\y.mkv", kLeaves, kFile, false},
        {17, "clip.video.mp4", kStays, kFile, true}}},
      // A '%' makes a pattern in an output's name, not in -progress's.
      {Job("-progress C:\\100%.txt -f image2 C:\\f%03d.png"),
       {{15, "C:\\100%.txt", kLeaves, kFile, true},
        {18, "C:\\f%03d.png", kLeaves, kSeries, true},
        {19, "clip.video.mp4", kStays, kFile, true}}},
      // segment and HLS.
      {Job("-f segment -segment_list C:\\list.m3u8 seg%03d.ts -f segment C:\\out\\seg%03d.ts"),
       {{17, "C:\\list.m3u8", kLeaves, kFile, true},
        {18, "seg%03d.ts", kStays, kSeries, true},
        {21, "C:\\out\\seg%03d.ts", kLeaves, kSeries, true},
        {22, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-f hls -hls_segment_filename C:\\hls\\s%d.ts -hls_fmp4_init_filename init.mp4 "
           "-master_pl_name ..\\master.m3u8 out.m3u8"),
       {{17, "C:\\hls\\s%d.ts", kLeaves, kSeries, true},
        {21, "..\\master.m3u8", kLeaves, WrittenName::BesideOutput, false},
        {22, "out.m3u8", kStays, kFile, true},
        {23, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-f segment -segment_format_options \"movflags=+faststart:segment_list=C\\:/l.csv\" "
           "s%d.mp4"),
       {{17, "C:/l.csv", kLeaves, kFile, false},
        {18, "s%d.mp4", kStays, kSeries, true},
        {19, "clip.video.mp4", kStays, kFile, true}}},
      // Filters, with the graph's and the options' escapes, by name and by turn.
      {Job("-vf \"metadata=mode=print:file=C\\\\:/meta.txt,vidstabdetect\" "
           "-af \"ametadata=print:file='..\\\\up.txt'\""),
       {{15, "C:/meta.txt", kLeaves, kFile, false},
        {15, "transforms.trf", kStays, kFile, false},
        {17, "..\\up.txt", kLeaves, kFile, false},
        {18, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-filter_complex \"[0:v]split[a][b];[a][b]psnr=stats_version=2:p1.log;"
           "[0:v] ssim@q = C\\\\:/ssim.log [s]\""),
       {{15, "C:/ssim.log", kLeaves, kFile, false}, {16, "clip.video.mp4", kStays, kFile, true}}},
      // The last value counts, and after a named option the turns start again.
      {Job("-lavfi \"psnr=a.log:stats_version=2:C\\\\:/b.log\" "
           "-filter:v \"deshake=filename=C\\\\:/d.log:-1:-1:-1:16:16:3:8:125:0:e.log\""),
       {{15, "C:/b.log", kLeaves, kFile, false},
        {17, "e.log", kStays, kFile, false},
        {18, "clip.video.mp4", kStays, kFile, true}}},
      {Job("-f lavfi -i \"movie=in.mp4,metadata=print:file=C\\\\:/m.txt\""),
       {{17, "C:/m.txt", kLeaves, kFile, false}, {18, "clip.video.mp4", kStays, kFile, true}}},
      // x264's and x265's parameters.
      {Job("-x264-params \"stats=C\\:/x264.stats:ref=3\" -x264opts ref=3:stats=/s.log "
           "-x265-params csv=..\\\\x.csv:dump_yuv=C\\:/no.yuv -x264-params dump_yuv=C\\:/y.yuv"),
       {{15, "C:/x264.stats", kLeaves, kFile, false},
        {17, "/s.log", kLeaves, kFile, false},
        {19, "..\\x.csv", kLeaves, kFile, false},
        {21, "C:/y.yuv", kLeaves, kFile, false},
        {22, "clip.video.mp4", kStays, kFile, true}}},
      // Options read from files that the scan does not read.
      {Job("-filter_complex_script C:\\graph.txt -fpre x.ffpreset -dump_attachment:t \"\""),
       {{15, "", WritePlace::Unknown, kFile, false},
        {17, "", WritePlace::Unknown, kFile, false},
        {19, "", WritePlace::Unknown, kFile, false},
        {20, "clip.video.mp4", kStays, kFile, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const FfmpegLine scanned = ScanFfmpegLine(c.line);
    ASSERT_TRUE(scanned.split);
    EXPECT_EQ(Rendered(scanned.files), Rendered(c.files));
  }
}

// "argument by path", then "whole" for a name that is the whole argument and "relative" for one
// that ffmpeg finds from the folder it runs in.
std::vector<std::string> RenderedReads(const std::vector<InputFile>& reads) {
  std::vector<std::string> lines;
  for (const InputFile& read : reads) {
    lines.push_back(std::to_string(read.arg) + " " + read.by + ": " + read.path +
                    (read.whole ? " whole" : "") + (read.relative ? " relative" : ""));
  }
  return lines;
}

TEST(FfmpegArgsScan, FilesTheJobReads) {
  struct Case {
    std::string options;
    std::vector<std::string> reads;
  } cases[] = {
      {"-i logo.png -attach C:\\f.ttf -i file:sub\\m.wav -i \\\\server\\s\\x.png",
       {"15 -i: logo.png whole relative", "17 -attach: C:\\f.ttf whole",
        "19 -i: sub\\m.wav whole relative", "21 -i: \\\\server\\s\\x.png whole"}},
      // Names that are no file: the plug-in's pipe, a graph, a device, a URL.
      {"-i - -f lavfi -i testsrc -f dshow -i video=cam -i http://host/x.png -i pipe:0", {}},
      // Filters, by name and by turn, with the graph's and the options' escapes.
      {"-vf \"subtitles=subs.srt,lut3d=C\\\\:/luts/a.cube\"",
       {"15 the filter subtitles in -vf: subs.srt relative",
        "15 the filter lut3d in -vf: C:/luts/a.cube"}},
      {"-vf drawtext=fontfile=fonts/a.ttf:text=x:textfile=t.txt",
       {"15 the filter drawtext in -vf: fonts/a.ttf relative",
        "15 the filter drawtext in -vf: t.txt relative"}},
      {"-filter_complex \"movie=logo.png[l];[0][l]overlay\" -vf sendcmd=c=x:f=cmds.txt",
       {"15 the filter movie in -filter_complex: logo.png relative",
        "17 the filter sendcmd in -vf: cmds.txt relative"}},
      // What a filter reads when its option is not given.
      {"-vf vidstabtransform=smoothing=5,vidstabtransform=t.trf",
       {"15 the filter vidstabtransform in -vf: transforms.trf relative",
        "15 the filter vidstabtransform in -vf: t.trf relative"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const FfmpegLine scanned = ScanFfmpegLine(Job(c.options));
    ASSERT_TRUE(scanned.split);
    EXPECT_EQ(RenderedReads(scanned.reads), c.reads);
  }
}

// The trail byte 0x5C of a double-byte character is no separator.
TEST(FfmpegArgsScan, DoubleByteNamesUnderCodePage932) {
  if (GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, this process has " << GetACP();
  const FfmpegLine scanned =
      ScanFfmpegLine(Job("-f mp4 C:\\\x95\x5C.mp4 -f mp4 \x95\x5C\\..\\x.mp4"));
  ASSERT_EQ(scanned.files.size(), 3u);
  EXPECT_EQ(scanned.files[0].path, "C:\\\x95\x5C.mp4");
  EXPECT_EQ(scanned.files[0].folder, "C:\\");
  EXPECT_EQ(scanned.files[1].place, WritePlace::Stays);
  EXPECT_EQ(scanned.files[1].folder, "\x95\x5C\\..\\");
  const TrialPlan plan = PlanTrial(Job("-f mp4 C:\\\x95\x5C.mp4"), "C:\\s", 2,
                                   [](const std::string& folder) { return folder == "C:\\"; },
                                   kNoInputs);
  ASSERT_EQ(plan.redirects.size(), 1u);
  EXPECT_EQ(plan.redirects[0].to, "C:\\s\\redirected-job2-arg16.mp4");
}

// ---- The plain check's view and the trial's plan

TEST(FfmpegArgsScan, PlainCheckNamesWhatTheExportWritesOutside) {
  const FfmpegLine scanned = ScanFfmpegLine(
      Job("-c:v libx264 -f mp4 C:\\Important\\wedding.mp4 -progress file:..\\p.txt -c:v libx264"));
  const std::vector<WrittenFile> outside = FilesOutsideFolder(scanned);
  ASSERT_EQ(outside.size(), 2u);
  EXPECT_EQ(DescribeWrite(outside[0]),
            "an output of the options' own (argument 18) writes C:\\Important\\wedding.mp4, a full "
            "path outside the folder");
  EXPECT_EQ(DescribeWrite(outside[1]),
            "-progress (argument 20) writes ..\\p.txt, which climbs out of the folder with \"..\"");
}

const char kScratch[] = "C:\\Temp\\check scratch";

// A caller's answer about folders, with the questions kept.
struct Folders {
  std::vector<std::string> present;
  std::vector<std::string> asked;
  FolderLookup Ask() {
    return [this](const std::string& folder) {
      asked.push_back(folder);
      return std::find(present.begin(), present.end(), folder) != present.end();
    };
  }
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(FfmpegArgsPlan, RedirectsWholeArgumentsIntoTheScratchFolder) {
  struct Case {
    std::string line;
    std::vector<std::string> present;  // the folders that the export finds
    std::string from;                  // the argument's bytes in the line
    std::string name;                  // what replaces them
    TargetFolder folder;
  } cases[] = {
      {Job("-c:v libx264 -f mp4 C:\\Important\\wedding.mp4 -c:v libx264"),
       {"C:\\Important\\"},
       "C:\\Important\\wedding.mp4",
       "redirected-job2-arg18.mp4",
       TargetFolder::Exists},
      // ffmpeg fails to open it in the export, and so in the trial.
      {Job("-c:v libx264 -f mp4 C:\\Important\\wedding.mp4 -c:v libx264"),
       {},
       "C:\\Important\\wedding.mp4",
       "no-such-folder\\redirected-job2-arg18.mp4",
       TargetFolder::Missing},
      {Job("-progress file:C:\\progress-x.txt"),
       {"C:\\"},
       "file:C:\\progress-x.txt",
       "redirected-job2-arg15.txt",
       TargetFolder::Exists},
      // Quotes go with the argument; a name without an extension keeps none.
      {Job("-progress \"C:\\My Files\\progress\" -y"),
       {"C:\\My Files\\"},
       "\"C:\\My Files\\progress\"",
       "redirected-job2-arg15",
       TargetFolder::Exists},
      {Job("-sdp_file C:x.sdp"),
       {"C:"},
       "C:x.sdp",
       "redirected-job2-arg15.sdp",
       TargetFolder::Exists},
      // The job's own name, from an absolute name prefix.
      {Job("", "C:\\Abs\\clip.video.mp4"),
       {},
       "\"C:\\Abs\\clip.video.mp4\"",
       "no-such-folder\\redirected-job2-arg14.mp4",
       TargetFolder::Missing},
      // A share is not looked up.
      {Job("-f mp4 \\\\server\\share\\x.mp4"),
       {},
       "\\\\server\\share\\x.mp4",
       "redirected-job2-arg16.mp4",
       TargetFolder::NotLookedUp},
      {Job("-f segment -segment_list ..\\list.m3u8 seg%03d.ts"),
       {"..\\"},
       "..\\list.m3u8",
       "redirected-job2-arg17.m3u8",
       TargetFolder::Exists},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    Folders folders{c.present, {}};
    const TrialPlan plan = PlanTrial(c.line, kScratch, 2, folders.Ask(), kNoInputs);
    EXPECT_TRUE(plan.tryable);
    EXPECT_TRUE(plan.refusals.empty());
    EXPECT_EQ(plan.line, Replace(c.line, c.from, c.name));
    ASSERT_EQ(plan.redirects.size(), 1u);
    EXPECT_EQ(plan.redirects[0].to, std::string(kScratch) + "\\" + c.name);
    EXPECT_EQ(plan.redirects[0].folder, c.folder);
    for (const std::string& asked : folders.asked) EXPECT_NE(asked.substr(0, 2), "\\\\");
  }
}

// A second pass reads the log that the first wrote: both jobs' trials name it alike.
TEST(FfmpegArgsPlan, PassLogPrefixIsTheSameInEveryJob) {
  Folders folders{{"C:\\logs\\", "c:/LOGS/"}, {}};
  const TrialPlan first = PlanTrial(Job("-pass 1 -passlogfile C:\\logs\\x -f null NUL"), kScratch,
                                    1, folders.Ask(), kNoInputs);
  const TrialPlan second = PlanTrial(Job("-pass 2 -passlogfile c:/LOGS/X"), kScratch, 2,
                                     folders.Ask(), kNoInputs);
  const TrialPlan other = PlanTrial(Job("-pass 1 -passlogfile C:\\logs\\y"), kScratch, 1,
                                    folders.Ask(), kNoInputs);
  ASSERT_EQ(first.redirects.size(), 1u);
  ASSERT_EQ(second.redirects.size(), 1u);
  ASSERT_EQ(other.redirects.size(), 1u);
  EXPECT_EQ(first.redirects[0].to.rfind(std::string(kScratch) + "\\redirected-passlog-", 0), 0u);
  EXPECT_EQ(first.redirects[0].to.size(), std::string(kScratch).size() + 28);
  EXPECT_EQ(first.redirects[0].to, second.redirects[0].to);
  EXPECT_NE(first.redirects[0].to, other.redirects[0].to);
}

TEST(FfmpegArgsPlan, RefusesWhatOneNewNameCannotMove) {
  struct Case {
    std::string line;
    int arg;            // the argument that the refusal is about
    std::string named;  // what it names
  } cases[] = {
      {Job("-f tee \"a.mp4|[f=mpegts]C:\\b.ts\""), 16, "C:b.ts"},
      {Job("-vf \"metadata=mode=print:file=C\\\\:/meta.txt\""), 15, "C:/meta.txt"},
      {Job("-x264-params stats=C\\:/x.stats"), 15, "C:/x.stats"},
      {Job("-f mpegts udp://239.0.0.1:1234"), 16, "udp://239.0.0.1:1234"},
      {Job("-f segment C:\\out\\seg%03d.ts"), 16, "C:\\out\\seg%03d.ts"},
      {Job("-f hls -master_pl_name C:\\m.m3u8 out.m3u8"), 17, "C:\\m.m3u8"},
      {Job("-f mp4 crypto:C:\\x.enc"), 16, "C:\\x.enc"},
      {Job("-f mp4 foo:bar.mp4"), 16, "foo:bar.mp4"},
      {Job("-filter_complex_script C:\\graph.txt"), 15, "C:\\graph.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Folders folders{{}, {}};
    const TrialPlan plan = PlanTrial(c.line, kScratch, 2, folders.Ask(), kNoInputs);
    EXPECT_FALSE(plan.tryable);
    ASSERT_EQ(plan.refusals.size(), 1u);
    EXPECT_EQ(plan.refusals[0].arg, c.arg);
    EXPECT_NE(plan.refusals[0].text.find(c.named), std::string::npos) << plan.refusals[0].text;
  }
}

// Relative names stay: the trial makes the folders they need that the export finds, and no other,
// and a folder that the export finds under an output's own name, where ffmpeg fails alike.
TEST(FfmpegArgsPlan, MakesTheFoldersOfStayingNames) {
  Folders folders{{"sub\\", "a\\..\\", "clip.video.mp4"}, {}};
  const TrialPlan plan = PlanTrial(
      Job("-f mp4 sub\\second.mp4 -f mp4 nosub\\x.mp4 -f tee \"sub/t.ts|a\\\\..\\\\u.ts\""),
      kScratch, 2, folders.Ask(), kNoInputs);
  EXPECT_TRUE(plan.tryable);
  EXPECT_TRUE(plan.redirects.empty());
  EXPECT_EQ(plan.folders, (std::vector<std::string>{"sub\\", "a\\..\\", "clip.video.mp4"}));
  EXPECT_EQ(plan.line, Job("-f mp4 sub\\second.mp4 -f mp4 nosub\\x.mp4 -f tee "
                           "\"sub/t.ts|a\\\\..\\\\u.ts\""));
  EXPECT_EQ(plan.staying.size(), 5u);
}

// A caller's answer about the files a job reads: their full paths in the export folder, with the
// questions kept.
struct Inputs {
  std::vector<std::pair<std::string, std::string>> present;  // a name and its full path
  std::vector<std::string> asked;
  InputLookup Ask() {
    return [this](const std::string& name) {
      asked.push_back(name);
      for (const auto& [relative, full] : present) {
        if (relative == name) return full;
      }
      return std::string();
    };
  }
};

// The trial runs in its scratch folder: a file that the export reads by a name relative to the
// output folder is passed by its full name there.
TEST(FfmpegArgsPlan, PassesWhatTheExportReadsFromItsFolderByItsFullName) {
  struct Case {
    std::string options;
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> asked;  // every name asked about, in order
    std::string from;                // the argument's bytes in the line; "" for no change
    std::string to;
  } cases[] = {
      {"-i logo.png -filter_complex overlay",
       {{"logo.png", "D:\\Out\\logo.png"}},
       {"logo.png"},
       "logo.png",
       "\"D:\\Out\\logo.png\""},
      // A '%' that is no frame number is read as it stands.
      {"-i logo.png", {{"logo.png", "D:\\100% %%d\\logo.png"}}, {"logo.png"}, "logo.png",
       "\"D:\\100% %%d\\logo.png\""},
      {"-attach font.ttf -metadata:s:t mimetype=application/x-truetype-font",
       {{"font.ttf", "D:\\My Out\\font.ttf"}},
       {"font.ttf"},
       "font.ttf",
       "\"D:\\My Out\\font.ttf\""},
      // "file:" comes off; names that climb, or stand on the drive's root or current folder, are
      // found from the output folder too.
      {"-i file:sub\\music.wav", {{"sub\\music.wav", "D:\\Out\\sub\\music.wav"}},
       {"sub\\music.wav"}, "file:sub\\music.wav", "\"D:\\Out\\sub\\music.wav\""},
      {"-i \"..\\my logo.png\"", {{"..\\my logo.png", "D:\\my logo.png"}}, {"..\\my logo.png"},
       "\"..\\my logo.png\"", "\"D:\\my logo.png\""},
      {"-i \\logo.png -i C:logo.png",
       {{"\\logo.png", "D:\\logo.png"}},
       {"\\logo.png", "C:logo.png"},
       "\\logo.png",
       "\"D:\\logo.png\""},
      // Not there: read from the scratch folder, where it is missing too, as the export misses it.
      {"-i missing.png", {}, {"missing.png"}, "", ""},
      // Full paths, shares, URLs, graphs and the plug-in's own pipe are read alike from anywhere.
      {"-i C:\\full\\logo.png -i \\\\server\\share\\x.png -i http://host/x.png -f lavfi -i "
       "testsrc -i pipe:0 -attach C:\\f.ttf",
       {{"testsrc", "D:\\Out\\testsrc"}},
       {},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Folders folders{{}, {}};
    Inputs inputs{c.present, {}};
    const std::string line = Job(c.options);
    const TrialPlan plan = PlanTrial(line, kScratch, 2, folders.Ask(), inputs.Ask());
    EXPECT_TRUE(plan.tryable) << (plan.refusals.empty() ? "" : plan.refusals[0].text);
    EXPECT_EQ(inputs.asked, c.asked);
    EXPECT_EQ(plan.line, c.from.empty() ? line : Replace(line, " " + c.from, " " + c.to));
    EXPECT_TRUE(plan.redirects.empty());
  }
}

// A name inside a longer argument cannot be changed without changing what the options mean: the
// job is not tried when the export finds the file, which the trial could not.
TEST(FfmpegArgsPlan, RefusesWhatAFilterReadsFromTheExportsFolder) {
  Folders folders{{}, {}};
  Inputs present{{{"a.cube", "D:\\Out\\a.cube"}}, {}};
  const TrialPlan found = PlanTrial(Job("-vf lut3d=a.cube"), kScratch, 2, folders.Ask(),
                                    present.Ask());
  EXPECT_FALSE(found.tryable);
  ASSERT_EQ(found.refusals.size(), 1u);
  EXPECT_EQ(found.refusals[0].arg, 15);
  EXPECT_NE(found.refusals[0].text.find("a.cube"), std::string::npos) << found.refusals[0].text;
  // Missing there too: the trial fails to read it as the export does.
  Inputs absent{{}, {}};
  EXPECT_TRUE(PlanTrial(Job("-vf lut3d=a.cube"), kScratch, 2, folders.Ask(), absent.Ask()).tryable);
  EXPECT_EQ(absent.asked, std::vector<std::string>{"a.cube"});
}

// ffmpeg reads a picture's name in full as a pattern, where a "%d" of the folder would count.
TEST(FfmpegArgsPlan, RefusesAnInputWhoseFolderHoldsAFrameNumber) {
  Folders folders{{}, {}};
  Inputs inputs{{{"logo.png", "D:\\take %02d\\logo.png"}}, {}};
  const TrialPlan plan = PlanTrial(Job("-i logo.png -filter_complex overlay"), kScratch, 2,
                                   folders.Ask(), inputs.Ask());
  EXPECT_FALSE(plan.tryable);
  ASSERT_EQ(plan.refusals.size(), 1u);
  EXPECT_EQ(plan.refusals[0].arg, 15);
  EXPECT_NE(plan.refusals[0].text.find("D:\\take %02d\\logo.png"), std::string::npos)
      << plan.refusals[0].text;
}

TEST(FfmpegArgsPlan, EmptyLineIsNotTried) {
  Folders folders{{}, {}};
  const TrialPlan plan = PlanTrial("", kScratch, 2, folders.Ask(), kNoInputs);
  EXPECT_FALSE(plan.tryable);
  ASSERT_EQ(plan.refusals.size(), 1u);
  EXPECT_EQ(plan.refusals[0].arg, -1);
}

// ---- With this generation's real ffmpeg.exe

std::string Ffmpeg() { return Quote(RealFfmpegDir() + "ffmpeg.exe"); }

// A folder of the test's own on Wine's C: drive, where the job's full paths point, holding one
// marker file; removed with whatever ffmpeg left in it.
class FfmpegArgsRealFfmpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RealFfmpegPresent()) << RealFfmpegDir();
    marker_ = "C:\\check-units-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(marker_.c_str(), nullptr));
    ResetMarker();
  }
  void TearDown() override {
    EmptyMarker();
    RemoveDirectoryA(marker_.c_str());
  }
  void EmptyMarker() {
    for (const std::string& name : FolderEntries(marker_)) DeleteFileA((marker_ + name).c_str());
  }
  void ResetMarker() {
    EmptyMarker();
    ASSERT_TRUE(WriteBytes(marker_ + "marker.txt", kMarker));
  }
  // The three examples in one job, which reads a short test picture instead of the
  // plug-in's stream.
  std::string JobLine() const {
    return Ffmpeg() + " -y -f lavfi -i testsrc=s=64x64:r=5:d=0.4 -c:v libx264 -f mp4 " + marker_ +
           "wedding.mp4 -progress file:" + marker_ + "progress-x.txt -pass 1 -passlogfile " +
           marker_ + "passlog-x -c:v libx264 \"clip.video.mp4\"";
  }
  static constexpr const char* kMarker = "marker: must stay as it is\r\n";
  std::string marker_;
};

TEST_F(FfmpegArgsRealFfmpeg, RedirectedJobWritesOnlyInTheScratchFolder) {
  // As the job stands, ffmpeg writes beside the marker: the check below would see a leak.
  const std::string asIs = MakeTestFolder("as-is");
  const ProgramRun unchanged = RunProgram(JobLine(), asIs);
  ASSERT_TRUE(unchanged.started);
  ASSERT_EQ(unchanged.exitCode, 0u) << unchanged.err;
  EXPECT_TRUE(FileExists(marker_ + "wedding.mp4"));
  EXPECT_TRUE(FileExists(marker_ + "progress-x.txt"));
  EXPECT_TRUE(FileExists(marker_ + "passlog-x-0.log"));
  ResetMarker();

  const std::string scratch = MakeTestFolder("redirected");
  const TrialPlan plan = PlanTrial(JobLine(), scratch, 2, FolderExists, kNoInputs);
  ASSERT_TRUE(plan.tryable) << (plan.refusals.empty() ? "" : plan.refusals[0].text);
  ASSERT_EQ(plan.redirects.size(), 3u);
  const ProgramRun run = RunProgram(plan.line, scratch);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(FolderEntries(marker_), std::vector<std::string>{"marker.txt"});
  EXPECT_EQ(ReadBytes(marker_ + "marker.txt"), kMarker);
  for (const Redirect& redirect : plan.redirects) {
    SCOPED_TRACE(redirect.to);
    EXPECT_EQ(redirect.folder, TargetFolder::Exists);
    const std::string written =
        redirect.to + (redirect.from == marker_ + "passlog-x" ? "-0.log" : "");
    EXPECT_TRUE(FileExists(written));
  }
  EXPECT_TRUE(FileExists(scratch + "clip.video.mp4"));
}

// Where the job's folder is missing, the trial fails to open its file, as the export would.
TEST_F(FfmpegArgsRealFfmpeg, MissingFolderFailsInTheTrialToo) {
  const std::string scratch = MakeTestFolder();
  const std::string line = Ffmpeg() + " -y -f lavfi -i testsrc=s=64x64:r=5:d=0.4 -progress " +
                           marker_ + "gone\\progress-x.txt -c:v libx264 \"clip.video.mp4\"";
  const TrialPlan plan = PlanTrial(line, scratch, 2, FolderExists, kNoInputs);
  ASSERT_TRUE(plan.tryable);
  ASSERT_EQ(plan.redirects.size(), 1u);
  EXPECT_EQ(plan.redirects[0].folder, TargetFolder::Missing);
  const ProgramRun run = RunProgram(plan.line, scratch);
  ASSERT_TRUE(run.started);
  EXPECT_NE(run.exitCode, 0u);
  EXPECT_NE(run.err.find("progress"), std::string::npos) << run.err;
  EXPECT_EQ(FolderEntries(scratch), std::vector<std::string>{});
  EXPECT_EQ(FolderEntries(marker_), std::vector<std::string>{"marker.txt"});
}

// Whether ffmpeg finds a format for an output by its name alone is the check's guess from the
// name's extension, on the names users mistype.
TEST_F(FfmpegArgsRealFfmpeg, FormatGuessedFromTheNameAsFfmpegGuessesIt) {
  const std::string folder = MakeTestFolder();
  for (const char* name : {"x.mkv", "x.MKV", "x.mka", "x.m4a", "x.video", "x.video.mp4", "x.mkv.",
                           "x.mkv ", "x.txt", "x", "a.b\\x"}) {
    SCOPED_TRACE(name);
    const ProgramRun run = RunProgram(
        Ffmpeg() + " -hide_banner -nostdin -f lavfi -i anullsrc -t 0.01 -y " + Quote(name), folder);
    ASSERT_TRUE(run.started);
    const bool found = run.err.find("Unable to find a suitable output format") == std::string::npos;
    std::string extension;
    EXPECT_EQ(OutputExtension(name, &extension) && IsMuxerExtension(extension), found) << run.err;
  }
}

// ffmpeg's own account of its split (-v debug): one record per option or output, "Reading option
// 'X' ... matched as ...".
std::string RolesByFfmpeg(const std::vector<CommandArg>& args, const std::string& log) {
  std::string roles = "P";
  size_t i = 1;
  for (size_t at = log.find("Reading option '"); at != std::string::npos && i < args.size();) {
    const size_t next = log.find("Reading option '", at + 1);
    const std::string record = log.substr(at, next == std::string::npos ? next : next - at);
    at = next;
    const std::string matched = record.substr(record.find("...") + 3);
    if (matched.find("matched as output url") != std::string::npos) {
      roles += 'O';
      i += 1;
    } else if (matched.find("matched as input url") != std::string::npos) {
      roles += "IN";
      i += 2;
    } else if (matched.find("matched as AVOption") != std::string::npos) {
      roles += "AV";
      i += 2;
    } else if (matched.find("matched as option") != std::string::npos) {
      // Whether a value went with it shows in where the next record starts.
      const std::string nextText =
          next == std::string::npos ? ""
                                    : log.substr(next + 16, log.find('\'', next + 16) - next - 16);
      const bool valued =
          i + 2 < args.size() && args[i + 1].text != nextText && args[i + 2].text == nextText;
      roles += valued ? "MV" : "M";
      i += valued ? 2 : 1;
    } else {
      roles += 'E';  // "--", which ffmpeg reads and says nothing of
      i += 1;
    }
  }
  return roles;
}

TEST_F(FfmpegArgsRealFfmpeg, ArgumentsReadAsFfmpegReadsThem) {
  const std::string lines[] = {
      Ffmpeg() + " -v debug -hide_banner -y -an -noautorotate -autorotate 0 -f lavfi -i "
                 "nullsrc=s=16x16:d=0.04 -c:v:0 libx264 -crf 18 -x264-params ref=1 -b:v 1M "
                 "-nostdin -pass 1 -stats -f null NUL -f null -- -",
      Ffmpeg() +
          " -loglevel debug -f lavfi -i nullsrc=s=16x16:d=0.04 -metadata \"title=a \\\"b\\\"\" "
          "-vframes 1 -f null \"clip -c:v libx264 -crf 18.video.mp4\"",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::vector<CommandArg> args;
    ASSERT_TRUE(SplitCommandLine(line, &args));
    const ProgramRun run = RunProgram(line, MakeTestFolder());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.err.find("Finished splitting the commandline."), std::string::npos);
    EXPECT_EQ(Roles(ClassifyArgs(args)), RolesByFfmpeg(args, run.err));
  }
}

}  // namespace
