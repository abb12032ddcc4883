// Encoder command lines and abort lines, written out in full for each generation.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/command.h"
#include "generation_under_test.h"

namespace {

// Initialised by position, so the order matters: {0, 0, 0, 0, 44100, 6} is a rate of 44100 with 6
// channels, although the audio line prints -ac 6 before -ar 44100.
struct Numbers {
  int32_t width, height, rateNum, rateDen, audioRate, channels;
};

// One job's texts and numbers with the full line expected from each generation. In the table k 0
// and 1 expect audio lines and k 2 to 4 video lines. The two expected lines differ only in the raw
// format: s16le or bgr24 for 32 bits, f32le or rgba64le for 64.
struct CommandCase {
  const char* label;
  int k;
  std::string encoderDir, options, namePrefix, baseName, nameSuffix;
  Numbers numbers;
  std::string expected32, expected64;
};

// The rate is a fraction, 30000/1001 or about 29.97 frames a second, and the expected lines carry
// it undivided.
constexpr Numbers kTypical = {1920, 1080, 30000, 1001, 48000, 2};

// Every slot holds a text of its own, so a piece taken from the wrong slot shows in the line.
void FillSettings(const CommandCase& c, JobSettings* settings) {
  // Runs over all slots on each call, which also wipes the texts of the case before, since Compose
  // passes the same static settings every time.
  for (size_t i = 0; i < std::size(settings->slot); ++i) {
    const std::string decoy = std::string("<slot ") + std::to_string(i) + ">";
    std::memcpy(settings->slot[i], decoy.c_str(), decoy.size() + 1);
  }
  // Three of the four slot numbers depend on k, so this must be the same k that Compose hands to
  // ComposeCommand; with another one the line would pick up decoys. The encoder folder has one
  // slot for all jobs.
  const std::pair<int, const std::string*> pieces[] = {{kEncoderDirSlot, &c.encoderDir},
                                                       {OptionsSlot(c.k), &c.options},
                                                       {NamePrefixSlot(c.k), &c.namePrefix},
                                                       {NameSuffixSlot(c.k), &c.nameSuffix}};
  for (const auto& [slot, text] : pieces) {
    // Strictly less leaves room for the terminating NUL: a text of 511 bytes needs a slot of at
    // least 512. A failed check returns from this function before the copy.
    ASSERT_LT(text->size(), sizeof settings->slot[slot]);
    std::memcpy(settings->slot[slot], text->c_str(), text->size() + 1);
  }
}

// Runs ComposeCommand on one case and returns the text up to its NUL. The base name goes in as an
// argument of its own, while the other four texts travel through the slots.
std::string Compose(const CommandCase& c) {
  static JobSettings settings;
  FillSettings(c, &settings);
  Gen::Request request;
  // Members not set below stay zero instead of holding stack leftovers.
  std::memset(&request, 0, sizeof request);
  request.width = c.numbers.width;
  request.height = c.numbers.height;
  request.frameRateNum = c.numbers.rateNum;
  request.frameRateDen = c.numbers.rateDen;
  request.audioRate = c.numbers.audioRate;
  request.audioChannels = c.numbers.channels;
  static CommandLine command;
  // A static buffer starts out as zeros, which would hide a missing terminator. Filled with 'x',
  // an unterminated line comes back with a tail of x's and fails the comparison.
  std::memset(command.text, 'x', sizeof command.text);
  ComposeCommand<Gen>(c.k, settings, c.baseName.c_str(), request, &command);
  // strnlen stops at the end of the buffer, so a line without a NUL gives a wrong text rather than
  // a read beyond the array.
  return std::string(command.text, strnlen(command.text, sizeof command.text));
}

std::vector<CommandCase> Cases() {
  // Each text is exactly 511 bytes; o is one blank plus 510 letters, so the blank before the
  // options counts towards its length. A different letter per text shows which piece is cut or
  // misplaced.
  const std::string d(511, 'd'), o = " " + std::string(510, 'o'), p(511, 'p'), b(511, 'b'),
      s(511, 's');
  // INT32_MIN prints as -2147483648, whose 11 characters are the most an int32_t can take, so
  // together with the 511-byte texts it gives the longest lines of the table.
  const Numbers lowest = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  // The texts are joined as they stand. "C:\ff" without a final backslash gives C:\ffffmpeg.exe,
  // and options without a leading blank stick to the input, as in "-"-b:v 1M. The blank before the
  // quoted output name is there even when the options are empty. Audio lines use only the rate and
  // channels, so the four 7s of one case must not appear; video lines use only size and frame
  // rate.
  return {
      {"typical audio", 0, "C:\\Tools\\ffmpeg\\", " -c:a flac", "C:\\out\\", "clip", "_a.flac",
       kTypical,
       R"("C:\Tools\ffmpeg\ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac 2 -ar 48000 -i "-" -c:a flac "C:\out\clip_a.flac")",
       R"("C:\Tools\ffmpeg\ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac 2 -ar 48000 -i "-" -c:a flac "C:\out\clip_a.flac")"},
      {"typical video", 2, "C:\\Tools\\ffmpeg\\", " -c:v libx264 -crf 18", "C:\\out\\", "clip",
       ".mp4", kTypical,
       R"("C:\Tools\ffmpeg\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30000/1001 -i "-" -c:v libx264 -crf 18 "C:\out\clip.mp4")",
       R"("C:\Tools\ffmpeg\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 1920x1080 -r 30000/1001 -i "-" -c:v libx264 -crf 18 "C:\out\clip.mp4")"},
      {"second audio job, empty encoderDir", 1, "", " -c:a aac", "", "clip", ".m4a",
       {0, 0, 0, 0, 44100, 6},
       R"("ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac 6 -ar 44100 -i "-" -c:a aac "clip.m4a")",
       R"("ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac 6 -ar 44100 -i "-" -c:a aac "clip.m4a")"},
      {"encoderDir without final backslash", 3, "C:\\ff", " -an", "sub\\", "clip", "_3.avi",
       {640, 480, 25, 1, 0, 0},
       R"("C:\ffffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 640x480 -r 25/1 -i "-" -an "sub\clip_3.avi")",
       R"("C:\ffffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 640x480 -r 25/1 -i "-" -an "sub\clip_3.avi")"},
      {"empty options", 4, "C:\\ff\\", "", "", "clip", ".mkv", kTypical,
       R"("C:\ff\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30000/1001 -i "-" "clip.mkv")",
       R"("C:\ff\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 1920x1080 -r 30000/1001 -i "-" "clip.mkv")"},
      {"empty audio options", 0, "", "", "", "clip", ".wav", kTypical,
       R"("ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac 2 -ar 48000 -i "-" "clip.wav")",
       R"("ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac 2 -ar 48000 -i "-" "clip.wav")"},
      {"options without a leading blank", 2, "", "-b:v 1M", "", "clip", ".mp4", kTypical,
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30000/1001 -i "-"-b:v 1M "clip.mp4")",
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 1920x1080 -r 30000/1001 -i "-"-b:v 1M "clip.mp4")"},
      {"empty baseName", 0, "", " -c:a pcm_s16le", "C:\\out\\", "", "_a.wav", kTypical,
       R"("ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac 2 -ar 48000 -i "-" -c:a pcm_s16le "C:\out\_a.wav")",
       R"("ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac 2 -ar 48000 -i "-" -c:a pcm_s16le "C:\out\_a.wav")"},
      {"absolute namePrefix with a name part", 3, "", "", "D:\\renders\\final_", "clip", ".mov",
       kTypical,
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30000/1001 -i "-" "D:\renders\final_clip.mov")",
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 1920x1080 -r 30000/1001 -i "-" "D:\renders\final_clip.mov")"},
      {"percent signs pass unchanged", 4, "%s\\", " -vf drawtext=text=%d", "%%", "50%s", "_%d.mp4",
       kTypical,
       R"("%s\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30000/1001 -i "-" -vf drawtext=text=%d "%%50%s_%d.mp4")",
       R"("%s\ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s 1920x1080 -r 30000/1001 -i "-" -vf drawtext=text=%d "%%50%s_%d.mp4")"},
      {"negative and zero video numbers", 2, "", "", "", "v", ".avi", {-1, 0, -30000, 1001, 0, 0},
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s -1x0 -r -30000/1001 -i "-" "v.avi")",
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s -1x0 -r -30000/1001 -i "-" "v.avi")"},
      {"negative and zero audio numbers", 1, "", "", "", "a", ".wav", {7, 7, 7, 7, -1, 0},
       R"("ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac 0 -ar -1 -i "-" "a.wav")",
       R"("ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac 0 -ar -1 -i "-" "a.wav")"},
      {"32-bit extremes, video", 2, "", "", "", "v", ".avi",
       {INT32_MIN, INT32_MAX, INT32_MIN, -1, 0, 0},
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s -2147483648x2147483647 -r -2147483648/-1 -i "-" "v.avi")",
       R"("ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s -2147483648x2147483647 -r -2147483648/-1 -i "-" "v.avi")"},
      {"32-bit extremes, audio", 0, "", "", "", "a", ".wav", {0, 0, 0, 0, INT32_MAX, INT32_MIN},
       R"("ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac -2147483648 -ar 2147483647 -i "-" "a.wav")",
       R"("ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac -2147483648 -ar 2147483647 -i "-" "a.wav")"},
      {"every text 511 bytes, audio", 1, d, o, p, b, s, lowest,
       "\"" + d + R"(ffmpeg.exe" -y -f s16le -acodec pcm_s16le -ac -2147483648 -ar -2147483648 -i "-")" + o + " \"" + p + b + s + "\"",
       "\"" + d + R"(ffmpeg.exe" -y -f f32le -acodec pcm_f32le -ac -2147483648 -ar -2147483648 -i "-")" + o + " \"" + p + b + s + "\""},
      {"every text 511 bytes, video", 4, d, o, p, b, s, lowest,
       "\"" + d + R"(ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt bgr24 -s -2147483648x-2147483648 -r -2147483648/-2147483648 -i "-")" + o + " \"" + p + b + s + "\"",
       "\"" + d + R"(ffmpeg.exe" -y -f rawvideo -vcodec rawvideo -pix_fmt rgba64le -s -2147483648x-2147483648 -r -2147483648/-2147483648 -i "-")" + o + " \"" + p + b + s + "\""},
  };
}

TEST(CommandLine, ComposedLines) {
  for (const CommandCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    // Only the line for the generation this test is built with is checked; a change to a case
    // needs both texts updated.
    const std::string& expected = kGenerationBits == 32 ? c.expected32 : c.expected64;
    const std::string line = Compose(c);
    // Compared apart from the text, so that a lost or doubled piece in a very long line also shows
    // as a plain number.
    EXPECT_EQ(line.size(), expected.size());
    EXPECT_EQ(line, expected);
    if (c.baseName.size() == 511) {
      // Five texts of 511 bytes make 2555 before any fixed part is added. This keeps the case long
      // even if the composed and expected lines were shortened alike.
      EXPECT_GT(line.size(), 2500u);
    }
  }
}

// The line is the job number in angle brackets, one blank, then the base name unchanged. An empty
// name therefore leaves the blank at the end, and "50%d" must come through without being taken as
// a format.
TEST(AbortLine, ComposedLines) {
  const std::string longName(511, 'n');
  const struct {
    int k;
    std::string baseName, expected;
  } cases[] = {
      {0, "clip", "<ABORT in 0> clip"},  {1, "clip", "<ABORT in 1> clip"},
      {2, "clip", "<ABORT in 2> clip"},  {3, "a b", "<ABORT in 3> a b"},
      {4, "50%d", "<ABORT in 4> 50%d"},  {0, "", "<ABORT in 0> "},
      {4, longName, "<ABORT in 4> " + longName},
  };
  for (const auto& c : cases) {
    // Keeps the trace short for the 511-byte name: the prefix takes 13 characters, so 7 of the n's
    // remain.
    SCOPED_TRACE(c.expected.substr(0, 20));
    static CommandLine command;
    // The buffer is shared by all cases; refilling it removes the previous line and makes a
    // missing NUL visible.
    std::memset(command.text, 'x', sizeof command.text);
    ComposeAbortLine(c.k, c.baseName.c_str(), &command);
    EXPECT_EQ(std::string(command.text, strnlen(command.text, sizeof command.text)), c.expected);
  }
}

}  // namespace
