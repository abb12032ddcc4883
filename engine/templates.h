// The encoder command templates, made at compile time from pieces that both generations share and
// the one thing in which they differ: the names of the raw formats their pumps write. A template
// holds the program in quotes behind encoderDir, the overwrite flag, the input format with the
// stream's numbers, standard input as the input, the job's options right behind it (no blank in
// between), and the output name in quotes.
#pragma once

#include <cstddef>
#include <initializer_list>

// A template's text, fixed at compile time; its size counts one NUL.
template <size_t N>
struct TemplateText {
  char text[N];
};

template <size_t... Sizes>
constexpr TemplateText<(Sizes + ...) - sizeof...(Sizes) + 1> JoinPieces(
    const char (&... pieces)[Sizes]) {
  TemplateText<(Sizes + ...) - sizeof...(Sizes) + 1> joined = {};
  size_t at = 0;
  for (const char* piece : {static_cast<const char*>(pieces)...}) {
    for (const char* p = piece; *p != '\0'; ++p) joined.text[at++] = *p;
  }
  joined.text[at] = '\0';
  return joined;
}

// The encoder's file name, which encoderDir is put directly in front of.
inline constexpr char kEncoderProgram[] = "ffmpeg.exe";

inline constexpr auto kProgramPiece = JoinPieces("\"%s", kEncoderProgram, "\" -y");
inline constexpr char kInputAndOutputPiece[] = " -i \"-\"%s \"%s%s%s\"";

// Interleaved samples of ffmpeg's raw sample format sampleFormat ("s16le"), with the channel count
// and the rate.
template <size_t N>
constexpr auto AudioTemplate(const char (&sampleFormat)[N]) {
  return JoinPieces(kProgramPiece.text, " -f ", sampleFormat, " -acodec pcm_", sampleFormat,
                    " -ac %d -ar %d", kInputAndOutputPiece);
}

// Raw frames of ffmpeg's pixel format pixelFormat ("bgr24"), with the frame size and the rate.
template <size_t N>
constexpr auto VideoTemplate(const char (&pixelFormat)[N]) {
  return JoinPieces(kProgramPiece.text, " -f rawvideo -vcodec rawvideo -pix_fmt ", pixelFormat,
                    " -s %dx%d -r %d/%d", kInputAndOutputPiece);
}

// A generation's two templates, from its raw formats: Format names them as kSampleFormat and
// kPixelFormat.
template <class Format>
struct CommandTemplates {
  static constexpr auto kAudioTemplateText = AudioTemplate(Format::kSampleFormat);
  static constexpr auto kVideoTemplateText = VideoTemplate(Format::kPixelFormat);
  static constexpr const char* kAudioTemplate = kAudioTemplateText.text;
  static constexpr const char* kVideoTemplate = kVideoTemplateText.text;
};
