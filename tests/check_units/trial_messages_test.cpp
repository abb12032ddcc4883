// What the trial makes of ffmpeg's standard error: the stream lines of its output and its own
// words beyond the banner, the sections and the progress, also from a program named ffmpeg.exe
// that prints a section line of blanks alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/ffmpeg_messages.h"
#include "check/text.h"
#include "support/files.h"

namespace {

struct Said {
  const char* label;
  const char* bytes;
  bool openedOutput;
  std::vector<std::string> outputStreams;
  std::vector<std::string> ownLines;
};

const Said kSaid[] = {
    {"an accepted job",
     "ffmpeg version 4.1 Copyright (c) 2000-2018\r\n  built with gcc\r\n"
     "Input #0, rawvideo, from 'pipe:':\r\n  Duration: N/A\r\n"
     "    Stream #0:0: Video: rawvideo\r\n"
     "Output #0, matroska, to 'clip.mkv':\r\n  Metadata:\r\n    encoder         : Lavf58\r\n"
     "    Stream #0:0: Video: ffv1, bgr0, 32x18\r\n"
     "Stream mapping:\r\n  Stream #0:0 -> #0:0 (rawvideo (native) -> ffv1 (native))\r\n"
     "frame=    3 fps=0.0 q=-0.0 size=       1kB\rframe=    3 fps=0.0 q=-0.0 Lsize=       2kB\r\n"
     "video:1kB audio:0kB subtitle:0kB\r\n",
     true, {"Stream #0:0: Video: ffv1, bgr0, 32x18"}, {}},
    {"an error",
     "ffmpeg version 4.1\r\n[NULL @ 0x1] Unable to find a suitable output format for 'x'\r\n"
     "x: Invalid argument\r\n",
     false, {}, {"[NULL @ 0x1] Unable to find a suitable output format for 'x'",
                 "x: Invalid argument"}},
    {"a section line of blanks alone",
     "Output #0, matroska, to 'clip.mkv':\n   \n    Stream #0:0: Video: ffv1\nConversion failed!\n",
     true, {"Stream #0:0: Video: ffv1"}, {"Conversion failed!"}},
};

TEST(TrialMessages, SectionsBannerAndProgressAreSetApart) {
  const std::string folder = MakeTestFolder("messages");
  for (const Said& said : kSaid) {
    SCOPED_TRACE(said.label);
    const std::string path = folder + "messages.txt";
    ASSERT_TRUE(WriteBytes(path, said.bytes));
    const FfmpegMessages messages = ReadFfmpegMessages(WideFromAnsi(path));
    EXPECT_EQ(messages.openedOutput, said.openedOutput);
    EXPECT_EQ(messages.outputStreams, said.outputStreams);
    EXPECT_EQ(messages.ownLines, said.ownLines);
  }
}

}  // namespace
