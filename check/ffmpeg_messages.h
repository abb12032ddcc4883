// What ffmpeg wrote to its standard error in a --try, picked apart: the stream lines it prints for
// its output, and its own words beyond the banner, the stream descriptions and the progress lines
// (the error, when it rejects something). ffmpeg writes UTF-8.
#pragma once

#include <string>
#include <vector>

struct FfmpegMessages {
  bool banner = false;         // it began with ffmpeg's own "ffmpeg version" banner
  bool openedOutput = false;   // it printed an "Output #" section: it got as far as its output
  std::vector<std::string> outputStreams;  // "Stream #0:0: Video: h264 ...", without the indent
  std::vector<std::string> ownLines;
};

FfmpegMessages ReadFfmpegMessages(const std::wstring& path);

// Every non-empty line of a text file; CR and LF each end a line.
std::vector<std::string> ReadLines(const std::wstring& path);
