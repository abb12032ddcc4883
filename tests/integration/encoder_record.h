// The encoder double's side of an export: the record it leaves beside its output, the double as a
// command line of its own, and the streams an encoder must receive.
#pragma once

#include <string>
#include <vector>

// What the double left in "<output>.record".
struct EncoderRecord {
  bool present = false;
  std::vector<std::string> lines;  // every line as written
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

// The FNV-1a digest of bytes as the double writes it: 16 lower-case hex digits.
std::string Digest(const std::string& bytes);

// The double as a post-command line writing outputName, with extra options.
std::string DoubleCommand(const std::string& outputName, const std::string& options = "");

struct Streams {
  std::string video;
  std::string audio;
};

// The whole streams for the request options, written by the stand-in host into folder.
bool ExpectedStreams(const std::string& folder, const std::vector<std::string>& requestOptions,
                     Streams* streams);
