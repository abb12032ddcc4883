// The benchmark's baseline: starts the discarding reader the way the plug-in starts an encoder
// (an anonymous pipe of the default size as its standard input, then the liveness wait) and
// pushes a stream of the same size into it, one WriteFile per frame or per audio block. The blocks
// come from the timeline's stream code, which the stand-in host serves from, so making them costs
// what it costs the host:
//   served     each block made just before it is written, as the host serves it (32-bit frames
//              therefore keep the host's bottom-up row order);
//   pumped     served, plus the plug-in pump's own work on each block: before it, the reader's
//              process is asked whether it still runs with the plug-in's wait (time-out 0), and a
//              frame passes the plug-in's transform (the 32-bit row flip) before it is written;
//   prefilled  every block made beforehand, exactly as the plug-in sends it: the pipe alone.
// It reads the performance counter around making, polling, transforming and writing each block, as
// the stand-in host does around its fetches with --bench, and prints
// "blocks N make-us US write-us US poll-us US transform-us US".
//
//   bench_writer READER OUTPUT video WIDTH HEIGHT FRAMES served|pumped|prefilled [-checksum]
//   bench_writer READER OUTPUT audio CHANNELS RATE SAMPLES served|pumped|prefilled [-checksum]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/clock.h"
#include "engine/limits.h"
#include "engine/pumps.h"
#include "timeline/stream.h"

namespace {

struct Reader {
  HANDLE process;
  HANDLE input;
};

enum class Mode { Served, Pumped, Prefilled };

bool StartReader(const char* exe, const char* output, bool checksum, Reader* reader) {
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  if (!CreatePipe(&readEnd, &reader->input, &security, 0)) return false;
  SetHandleInformation(reader->input, HANDLE_FLAG_INHERIT, 0);
  char command[2 * MAX_PATH + 64];
  std::snprintf(command, sizeof command, "\"%s\"%s -i \"-\" \"%s\"", exe,
                checksum ? " -checksum" : "", output);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  PROCESS_INFORMATION info;
  const bool created = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &info) != FALSE;
  CloseHandle(readEnd);
  if (!created) {
    CloseHandle(reader->input);
    return false;
  }
  CloseHandle(info.hThread);
  reader->process = info.hProcess;
  // As the plug-in does: the reader is fully started and idle before the first block, and the
  // stream does not overlap the start of a new process.
  if (WaitForSingleObject(info.hProcess, kLivenessWaitMs) != WAIT_TIMEOUT) {
    CloseHandle(reader->input);
    CloseHandle(info.hProcess);
    return false;
  }
  return true;
}

// Sums over the stream, in performance-counter ticks.
struct Times {
  int64_t blocks = 0;
  int64_t makeTicks = 0;
  int64_t writeTicks = 0;
  int64_t pollTicks = 0;
  int64_t transformTicks = 0;
};

// The plug-in's own question and transform, so that their costs in the stream are measured rather
// than estimated from a loop of their own.
bool ReaderRunning(const Reader& reader, Times* times) {
  const int64_t start = NowTicks();
  const bool running = WaitForSingleObject(reader.process, kStreamingPollMs) == WAIT_TIMEOUT;
  times->pollTicks += NowTicks() - start;
  return running;
}

bool Push(HANDLE input, const uint8_t* block, int64_t bytes, Times* times) {
  const int64_t start = NowTicks();
  DWORD written = 0;
  const bool whole =
      WriteFile(input, block, static_cast<DWORD>(bytes), &written, nullptr) && written == bytes;
  times->writeTicks += NowTicks() - start;
  ++times->blocks;
  return whole;
}

bool PushVideo(const Reader& reader, const Timeline& t, Mode mode, Times* times) {
  const bool prefilled = mode == Mode::Prefilled;
  const int64_t bytes = ServedFrameBytes(t);
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes * (prefilled ? t.frames : 1)));
  if (prefilled) {
    for (int32_t f = 0; f < t.frames; ++f) RenderEncodedFrame(t, f, &buffer[f * bytes]);
  }
  for (int32_t f = 0; f < t.frames; ++f) {
    if (mode == Mode::Pumped && !ReaderRunning(reader, times)) return false;
    const uint8_t* frame = buffer.data();
    if (prefilled) {
      frame += f * bytes;
    } else {
      const int64_t start = NowTicks();
      RenderServedFrame(t, f, buffer.data());
      times->makeTicks += NowTicks() - start;
    }
    if (mode == Mode::Pumped) {
      const int64_t start = NowTicks();
      ApplyPluginTransform(t, buffer.data());
      times->transformTicks += NowTicks() - start;
    }
    if (!Push(reader.input, frame, bytes, times)) return false;
  }
  return true;
}

bool PushAudio(const Reader& reader, const Timeline& t, Mode mode, Times* times) {
  const bool prefilled = mode == Mode::Prefilled;
  const int64_t sampleBytes = SampleFrameBytes(t);
  const int32_t chunk = SampleFramesPerChunk(static_cast<int32_t>(sampleBytes));
  std::vector<uint8_t> buffer(static_cast<size_t>((prefilled ? t.samples : chunk) * sampleBytes));
  if (prefilled) RenderSamples(t, 0, t.samples, buffer.data());
  for (int32_t position = 0; position < t.samples; position += chunk) {
    if (mode == Mode::Pumped && !ReaderRunning(reader, times)) return false;
    const int32_t n = t.samples - position < chunk ? t.samples - position : chunk;
    const uint8_t* block = buffer.data();
    if (prefilled) {
      block += position * sampleBytes;
    } else {
      const int64_t start = NowTicks();
      RenderSamples(t, position, n, buffer.data());
      times->makeTicks += NowTicks() - start;
    }
    if (!Push(reader.input, block, n * sampleBytes, times)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool video = argc >= 8 && std::strcmp(argv[3], "video") == 0;
  const bool audio = argc >= 8 && std::strcmp(argv[3], "audio") == 0;
  const char* modeName = argc >= 8 ? argv[7] : "";
  const Mode mode = std::strcmp(modeName, "prefilled") == 0 ? Mode::Prefilled
                    : std::strcmp(modeName, "pumped") == 0  ? Mode::Pumped
                                                            : Mode::Served;
  if ((!video && !audio) || (mode == Mode::Served && std::strcmp(modeName, "served") != 0)) {
    std::fprintf(stderr, "usage: bench_writer READER OUTPUT video WIDTH HEIGHT FRAMES "
                         "served|pumped|prefilled [-checksum]\n"
                         "       bench_writer READER OUTPUT audio CHANNELS RATE SAMPLES "
                         "served|pumped|prefilled [-checksum]\n");
    return 2;
  }
  const bool checksum = argc > 8 && std::strcmp(argv[8], "-checksum") == 0;
  Timeline t;
  if (video) {
    t.width = std::atoi(argv[4]);
    t.height = std::atoi(argv[5]);
    t.frames = std::atoi(argv[6]);
  } else {
    t.channels = std::atoi(argv[4]);
    t.audioRate = std::atoi(argv[5]);
    t.samples = std::atoi(argv[6]);
  }
  // The derived sizes the stand-in host's command line fills in (only the 32-bit one reads them).
  t.frameBytes = PackedFrameBytes32(t);
  t.sampleBytes = PackedSampleBytes32(t);

  Reader reader;
  if (!StartReader(argv[1], argv[2], checksum, &reader)) {
    std::fprintf(stderr, "bench_writer: cannot start %s\n", argv[1]);
    return 1;
  }
  Times times;
  const bool pushed =
      video ? PushVideo(reader, t, mode, &times) : PushAudio(reader, t, mode, &times);
  CloseHandle(reader.input);
  WaitForSingleObject(reader.process, INFINITE);
  CloseHandle(reader.process);
  if (!pushed) {
    std::fprintf(stderr, "bench_writer: the reader stopped reading\n");
    return 1;
  }
  std::printf("blocks %lld make-us %lld write-us %lld poll-us %lld transform-us %lld\n",
              static_cast<long long>(times.blocks),
              static_cast<long long>(TicksToMicros(times.makeTicks)),
              static_cast<long long>(TicksToMicros(times.writeTicks)),
              static_cast<long long>(TicksToMicros(times.pollTicks)),
              static_cast<long long>(TicksToMicros(times.transformTicks)));
  return 0;
}
