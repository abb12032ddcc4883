// What the encoder-process and stream-pump tests share: settings files that point the jobs at the
// encoder double, the double's records, the export log, and the streams an encoder must receive.
#pragma once

#include <string>
#include <vector>

#include "hostsim/clock.h"
#include "support/hostsim_run.h"

// One job's three settings lines.
struct JobSpec {
  int k;
  std::string options;  // placed right after the input option, so it starts with a blank
  std::string namePrefix;
  std::string nameSuffix;
};

// Writes the export folder's settings file: encoderDir, no sub-folder, postCommand, the jobs.
bool WriteJobSettings(const std::string& folder, const std::string& encoderDir,
                      const std::string& postCommand, const std::vector<JobSpec>& jobs);

// What the encoder double left in "<output>.record".
struct EncoderRecord {
  bool present = false;
  std::string commandLine;
  std::vector<std::string> args;
  std::string cwd;
  long long started = -1;
  long long ended = -1;  // -1 while the double still runs
  long long bytes = -1;
  std::string digest;
  std::string eof;
};

EncoderRecord ReadRecord(const std::string& outputPath);

// Waits until the double at outputPath has ended by itself, up to timeoutMs.
EncoderRecord AwaitRecordEnd(const std::string& outputPath, unsigned long timeoutMs);

// The export log of this generation in folder, one entry per line.
std::vector<std::string> ExportLog(const std::string& folder);
bool ExportLogExists(const std::string& folder);

// The line the plug-in logs when job k fails.
std::string AbortLine(int k, const std::string& baseName);

// The FNV-1a digest of bytes as the double writes it: 16 lower-case hex digits.
std::string Digest(const std::string& bytes);

struct Streams {
  std::string video;
  std::string audio;
};

// The whole streams for the request options, written by the stand-in host into folder.
bool ExpectedStreams(const std::string& folder, const std::vector<std::string>& requestOptions,
                     Streams* streams);

// The double as a post-command line writing outputName, with extra options.
std::string DoubleCommand(const std::string& outputName, const std::string& options = "");

// When the file was last written, on that clock; -1 when it is missing. The stand-in host takes a
// while to count its handles after the entry returns, so the plug-in's last log line is the closest
// mark of its return that a test can see.
long long LastWriteMicros(const std::string& path);

// The host calls that fetched a block (audio or video), in order.
std::vector<HostCall> Fetches(const ExportTrace& trace);

// The trace's call kinds in order, without the 64-bit host's preparation call.
std::vector<std::string> CallKinds(const ExportTrace& trace);
