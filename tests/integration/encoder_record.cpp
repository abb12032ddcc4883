/*
 * Turns the text record that the encoder double leaves beside its output into fields that tests
 * can compare, and produces the values to compare them with. Records are parsed line by line, and
 * waiting for an end means reading the record again until an end time appears. Expected streams
 * pass through two temporary files in the test's folder.
 */
#include "integration/encoder_record.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"
#include "tests/doubles/fnv1a.h"

EncoderRecord ReadRecord(const std::string& outputPath) {
  EncoderRecord record;
  const std::string bytes = ReadBytes(outputPath + ".record");
  record.present = !bytes.empty();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // A last line without a line end runs to the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    record.lines.push_back(line);
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "commandline") record.commandLine = value;
    else if (key == "arg") record.args.push_back(value.substr(value.find(' ') + 1));
    else if (key == "cwd") record.cwd = value;
    else if (key == "started") record.started = std::atoll(value.c_str());
    else if (key == "ended") record.ended = std::atoll(value.c_str());
    else if (key == "bytes") record.bytes = std::atoll(value.c_str());
    else if (key == "fnv1a64") record.digest = value;
    else if (key == "eof") record.eof = value;
  }
  return record;
}

EncoderRecord AwaitRecordEnd(const std::string& outputPath, unsigned long timeoutMs) {
  // The record is read at least once, even with a timeout of 0. After a timeout the last record is
  // returned with ended still -1, so callers have to check it.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  EncoderRecord record = ReadRecord(outputPath);
  while (record.ended < 0 && GetTickCount64() < deadline) {
    Sleep(50);
    record = ReadRecord(outputPath);
  }
  return record;
}

std::string Digest(const std::string& bytes) {
  // Sixteen digits and the terminating zero.
  char text[17];
  std::snprintf(
      text, sizeof text, "%016llx",
      static_cast<unsigned long long>(Fnv1a64(kFnv1a64Start, bytes.data(), bytes.size())));
  return text;
}

std::string DoubleCommand(const std::string& outputName, const std::string& options) {
  return "\"" + DoubleDir() + "ffmpeg.exe\"" + options + " \"" + outputName + "\"";
}

bool ExpectedStreams(const std::string& folder, const std::vector<std::string>& requestOptions,
                     Streams* streams) {
  const std::string video = folder + "expected.video";
  const std::string audio = folder + "expected.audio";
  // On failure the caller's streams are left unchanged.
  if (!WriteExpectedStreams(requestOptions, video, audio)) return false;
  streams->video = ReadBytes(video);
  streams->audio = ReadBytes(audio);
  DeleteFileA(video.c_str());
  DeleteFileA(audio.c_str());
  return true;
}
