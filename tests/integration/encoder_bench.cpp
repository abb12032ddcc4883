/*
 * Sets up export runs that use the encoder double and turns what they leave behind into values a
 * test can compare. Job settings go in before the run; afterwards the double's record, the export
 * log and the host's call trace are read back. Expected streams and digests are produced
 * separately, so the double's byte count and digest can be checked against them. The functions
 * share no state beyond the files in the test's folder.
 */
#include "integration/encoder_bench.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "generation_under_test.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/process.h"
#include "tests/doubles/fnv1a.h"

bool WriteJobSettings(const std::string& folder, const std::string& encoderDir,
                      const std::string& postCommand, const std::vector<JobSpec>& jobs) {
  std::vector<std::string> lines(18);
  lines[0] = encoderDir;
  lines[2] = postCommand;
  for (const JobSpec& job : jobs) {
    lines[3 + 3 * job.k] = job.options;
    lines[4 + 3 * job.k] = job.namePrefix;
    lines[5 + 3 * job.k] = job.nameSuffix;
  }
  return WriteSettings(folder, lines);
}

EncoderRecord ReadRecord(const std::string& outputPath) {
  EncoderRecord record;
  const std::string bytes = ReadBytes(outputPath + ".record");
  // A missing record and an empty one both count as absent.
  record.present = !bytes.empty();
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "commandline")
      record.commandLine = value;
    else if (key == "arg")
      record.args.push_back(value.substr(value.find(' ') + 1));
    else if (key == "cwd")
      record.cwd = value;
    else if (key == "started")
      record.started = std::atoll(value.c_str());
    else if (key == "ended")
      record.ended = std::atoll(value.c_str());
    else if (key == "bytes")
      record.bytes = std::atoll(value.c_str());
    else if (key == "fnv1a64")
      record.digest = value;
    else if (key == "eof")
      record.eof = value;
  }
  return record;
}

// Polls because the double writes its record in two parts, with "ended" as the last line of the
// second. On timeout the latest partial record is returned, so callers must check that ended is no
// longer negative.
EncoderRecord AwaitRecordEnd(const std::string& outputPath, unsigned long timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  EncoderRecord record = ReadRecord(outputPath);
  while (record.ended < 0 && GetTickCount64() < deadline) {
    Sleep(50);
    record = ReadRecord(outputPath);
  }
  return record;
}

std::vector<std::string> ExportLog(const std::string& folder) {
  return LogLines(ReadBytes(folder + Gen::kLogName));
}

bool ExportLogExists(const std::string& folder) { return FileExists(folder + Gen::kLogName); }

std::string AbortLine(int k, const std::string& baseName) {
  std::string line = "<ABORT in ";
  line += std::to_string(k);
  line += "> ";
  line += baseName;
  return line;
}

std::string Digest(const std::string& bytes) {
  // Sixteen zero-padded hex digits and the terminator, the same format the double records, so
  // digests compare as strings.
  char text[17];
  std::snprintf(
      text, sizeof text, "%016llx",
      static_cast<unsigned long long>(Fnv1a64(kFnv1a64Start, bytes.data(), bytes.size())));
  return text;
}

// On failure streams is left untouched.
bool ExpectedStreams(const std::string& folder, const std::vector<std::string>& requestOptions,
                     Streams* streams) {
  const std::string video = folder + "expected.video";
  const std::string audio = folder + "expected.audio";
  if (!WriteExpectedStreams(requestOptions, video, audio)) return false;
  streams->video = ReadBytes(video);
  streams->audio = ReadBytes(audio);
  DeleteFileA(video.c_str());
  DeleteFileA(audio.c_str());
  return true;
}

std::string DoubleCommand(const std::string& outputName, const std::string& options) {
  std::string command = "\"";
  command += DoubleDir();
  command += "ffmpeg.exe\"";
  // Nothing is inserted before the options, so they must bring their own leading blank.
  command += options;
  command += " \"";
  command += outputName;
  command += "\"";
  return command;
}

long long LastWriteMicros(const std::string& path) {
  // Sharing for writing lets this open succeed while the double still holds its output open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  FILETIME written;
  const bool ok = GetFileTime(file, nullptr, nullptr, &written) != FALSE;
  CloseHandle(file);
  if (!ok) return -1;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const long long nowMicros = NowMicros();
  auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
  };
  // Subtracting the file's age from the current NowMicros value puts the write time on the same
  // clock as the record's times: an age of 25,000,000 ticks becomes 2,500,000 microseconds.
  return nowMicros - (ticks(now) - ticks(written)) / 10;  // file times count 100 ns
}

std::vector<HostCall> Fetches(const ExportTrace& trace) {
  std::vector<HostCall> fetches;
  for (const HostCall& call : trace.calls) {
    if (call.op == "audio" || call.op == "video") fetches.push_back(call);
  }
  return fetches;
}

std::vector<std::string> CallKinds(const ExportTrace& trace) {
  std::vector<std::string> kinds;
  for (const HostCall& call : trace.calls) {
    if (call.op != "prepare") kinds.push_back(call.op);
  }
  return kinds;
}
