// The stream pumps through the stand-in host, the real plug-in and the encoder double: audio
// chunks and video frames as fetched and delivered, progress before each block, streams with
// nothing to deliver, unusable sizes, and streams that stop part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "generation_under_test.h"
#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

using Numbers = std::vector<long long>;

constexpr bool k32 = kGenerationBits == 32;

struct OneJobRun {
  int k;  // the one job: audio is job 0 into clip.wav, video job 2 into clip.avi
  std::string folder;
  ExportTrace trace;
  Streams expected;
  EncoderRecord record;  // after the double has ended
  std::vector<std::string> log;
};

// One job of the given kind with the given options, exported with flags that ask for both kinds.
// request: the timeline, shared with the expected streams; behaviour: export-only options.
// Without expected streams for timelines nothing is ever fetched from: their frames may be
// gigabytes.
OneJobRun ExportOneJob(bool audio, const std::string& jobOptions,
                       const std::vector<std::string>& request,
                       const std::vector<std::string>& behaviour = {}, bool withExpected = true) {
  OneJobRun run;
  run.k = audio ? 0 : 2;
  run.folder = MakeTestFolder();
  const std::string suffix = audio ? ".wav" : ".avi";
  EXPECT_TRUE(WriteSettings(
      run.folder, SettingsLines(DoubleDir(), "", "", OnlyJob(run.k, {jobOptions, "", suffix}))));
  if (withExpected) {
    EXPECT_TRUE(ExpectedStreams(run.folder, request, &run.expected));
  }
  std::vector<std::string> options = {"--save", run.folder + "clip.avi", "--flags", "3"};
  options.insert(options.end(), request.begin(), request.end());
  options.insert(options.end(), behaviour.begin(), behaviour.end());
  run.trace = RunExport(options);
  run.record = AwaitRecordEnd(run.folder + "clip" + suffix, 30000);
  run.log = ExportLog(run.folder);
  EXPECT_TRUE(run.trace.parsed) << run.trace.run.err;
  EXPECT_EQ(run.trace.handlesBefore, run.trace.handlesAfter);
  // The benchmark's serving checks nothing it served.
  if (std::find(behaviour.begin(), behaviour.end(), "--bench") == behaviour.end()) {
    EXPECT_TRUE(run.trace.buffersUnchanged);
  }
  return run;
}

// The fetches' leading numbers: first sample and count for audio, the index for video.
std::vector<Numbers> FetchedBlocks(const ExportTrace& trace, bool audio) {
  std::vector<Numbers> blocks;
  for (const HostCall& call : Fetches(trace)) {
    const size_t n = audio ? 2 : 1;
    blocks.push_back(
        Numbers(call.values.begin(), call.values.begin() + std::min(n, call.values.size())));
  }
  return blocks;
}

std::vector<Numbers> Progress(const ExportTrace& trace) {
  std::vector<Numbers> values;
  for (const HostCall& call : trace.Calls("progress")) values.push_back(call.values);
  return values;
}

struct StreamCase {
  const char* name;
  bool audio;
  std::vector<std::string> request;
  std::vector<Numbers> fetches;
  std::vector<Numbers> progress;
};

std::vector<StreamCase> StreamCases() {
  std::vector<StreamCase> cases = {
      {"OneShortChunk", true, {"--samples", "1000"}, {{0, 1000}}, {{1, 1}}},
      {"FramesInOrder",
       false,
       {"--width", "16", "--height", "8", "--frames", "4"},
       {{0}, {1}, {2}, {3}},
       {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
      // 24-byte sample frames: 131072 / 24 = 5461 per chunk.
      {"WideSampleFrames",
       true,
       {"--channels", k32 ? "12" : "6", "--samples", "12000"},
       {{0, 5461}, {5461, 5461}, {10922, 1078}},
       {{1, 12}, {6, 12}, {11, 12}}},
      {"LargestSampleFrame",
       true,
       {k32 ? "--sample-bytes" : "--channels", k32 ? "131072" : "32768", "--samples", "2"},
       {{0, 1}, {1, 1}},
       {{1, 1}, {1, 1}}},
  };
  if (k32) {
    cases.push_back({"ThreeFullChunksAndARest",
                     true,
                     {"--samples", "98804"},
                     {{0, 32768}, {32768, 32768}, {65536, 32768}, {98304, 500}},
                     {{1, 97}, {33, 97}, {65, 97}, {97, 97}}});
    // Rows of 52 bytes, 4 of them fill: the flip moves whole rows, fill included.
    cases.push_back({"PaddedRows",
                     false,
                     {"--width", "16", "--height", "8", "--frames", "2", "--frame-bytes", "416"},
                     {{0}, {1}},
                     {{0, 2}, {1, 2}}});
  } else {
    cases.push_back({"TwoChannelChunks",
                     true,
                     {"--samples", "40000"},
                     {{0, 16384}, {16384, 16384}, {32768, 7232}},
                     {{1, 40}, {17, 40}, {33, 40}}});
  }
  return cases;
}

class Streaming : public testing::TestWithParam<StreamCase> {};

TEST_P(Streaming, FetchesEveryBlockOnceWithProgressFirstAndDeliversTheStream) {
  const StreamCase& c = GetParam();
  const OneJobRun run = ExportOneJob(c.audio, "", c.request);
  EXPECT_EQ(run.trace.result, 1);
  EXPECT_EQ(FetchedBlocks(run.trace, c.audio), c.fetches);
  EXPECT_EQ(Progress(run.trace), c.progress);

  // Per block: progress, fetch, cancel check; after the last block only the drain's checks.
  const std::vector<std::string> kinds = CallKinds(run.trace);
  const std::string fetch = c.audio ? "audio" : "video";
  ASSERT_GE(kinds.size(), 3 * c.fetches.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    const size_t block = i / 3;
    const std::string wanted = block >= c.fetches.size() ? "aborted"
                               : i % 3 == 0              ? "progress"
                               : i % 3 == 1              ? fetch
                                                         : "aborted";
    EXPECT_EQ(kinds[i], wanted) << "call " << i;
  }

  const std::string& stream = c.audio ? run.expected.audio : run.expected.video;
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(run.record.bytes, static_cast<long long>(stream.size()));
  EXPECT_EQ(run.record.digest, Digest(stream));
  EXPECT_EQ(run.record.eof, "yes");
  EXPECT_EQ(run.log, std::vector<std::string>{run.record.commandLine});
}

// The count of a benchmark record ("NAME COUNT MICROS"); -1 when the trace lacks it.
long long BenchCount(const ExportTrace& trace, const std::string& name) {
  for (const std::string& line : trace.lines) {
    if (line.rfind(name + " ", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  }
  return -1;
}

// The benchmark's plain serving: the plug-in makes the same calls and the encoder gets the same
// stream; the times cover every block, and the gaps between blocks of one stream only.
TEST_P(Streaming, ServedForTheBenchmarkDeliversTheSameStreamAndTimesEveryBlock) {
  const StreamCase& c = GetParam();
  const OneJobRun run = ExportOneJob(c.audio, "", c.request, {"--bench"});
  EXPECT_EQ(run.trace.result, 1);
  EXPECT_TRUE(run.trace.calls.empty());
  const long long blocks = static_cast<long long>(c.fetches.size());
  EXPECT_EQ(BenchCount(run.trace, "bench-fetches"), blocks);
  EXPECT_EQ(BenchCount(run.trace, "bench-after-fetch"), blocks);
  EXPECT_EQ(BenchCount(run.trace, "bench-between-blocks"), blocks - 1);
  const std::string& stream = c.audio ? run.expected.audio : run.expected.video;
  EXPECT_EQ(run.record.bytes, static_cast<long long>(stream.size()));
  EXPECT_EQ(run.record.digest, Digest(stream));
  EXPECT_EQ(run.record.eof, "yes");
}

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Blocks, Streaming, testing::ValuesIn(StreamCases()), CaseName());

struct SizeCase {
  const char* name;
  bool audio;
  std::vector<std::string> request;
};

// Nothing to deliver: the job still runs its encoder to the end, whatever the sizes say.
std::vector<SizeCase> EmptyCases() {
  std::vector<SizeCase> cases = {
      {"NoSamples", true, {"--samples", "0"}},
      {"NegativeSamples", true, {"--samples", "-5"}},
      {"NoFrames", false, {"--frames", "0"}},
      {"NegativeFrames", false, {"--frames", "-1"}},
      {"NoFramesOfNoHeight", false, {"--frames", "0", "--height", "0"}},
  };
  if (k32) cases.push_back({"NoSamplesOfNoBytes", true, {"--samples", "0", "--sample-bytes", "0"}});
  else cases.push_back({"NoSamplesOfNoChannels", true, {"--samples", "0", "--channels", "0"}});
  return cases;
}

// At least one unit to deliver in a size the pumps cannot use.
std::vector<SizeCase> InvalidCases() {
  if (k32) {
    return {
        {"NoSampleBytes", true, {"--sample-bytes", "0"}},
        {"NegativeSampleBytes", true, {"--sample-bytes", "-4"}},
        {"SampleFrameOverAChunk", true, {"--sample-bytes", "131073"}},
        {"NoHeight", false, {"--height", "0"}},
        {"NegativeHeight", false, {"--height", "-3"}},
        {"FrameSmallerThanItsRows", false, {"--height", "8", "--frame-bytes", "7"}},
    };
  }
  return {
      {"NoChannels", true, {"--channels", "0"}},
      {"NegativeChannels", true, {"--channels", "-1"}},
      {"SampleFrameOverAChunk", true, {"--channels", "32769"}},
      {"NoWidth", false, {"--width", "0"}},
      {"NoHeight", false, {"--height", "0"}},
      {"NegativeFrameSize", false, {"--width", "-16"}},
      // Two negative factors make a positive product; neither is a size.
      {"BothFactorsNegative", false, {"--width", "-16", "--height", "-8"}},
      {"FrameOverTwoGigabytes", false, {"--width", "65536", "--height", "4096"}},
      {"FrameOneRowOverTwoGigabytes", false, {"--width", "268435456", "--height", "1"}},
      // Their product overflows even 64 bits.
      {"LargestFactors", false, {"--width", "2147483647", "--height", "2147483647"}},
  };
}

class EmptyStream : public testing::TestWithParam<SizeCase> {};

TEST_P(EmptyStream, StartsAndFinishesTheEncoderWithoutFetching) {
  const SizeCase& c = GetParam();
  const OneJobRun run = ExportOneJob(c.audio, "", c.request);
  EXPECT_EQ(run.trace.result, 1);
  for (const std::string& kind : CallKinds(run.trace)) EXPECT_EQ(kind, "aborted");
  EXPECT_EQ(run.record.bytes, 0);
  EXPECT_EQ(run.record.eof, "yes");
  EXPECT_EQ(run.log, std::vector<std::string>{run.record.commandLine});
}

class InvalidSize : public testing::TestWithParam<SizeCase> {};

TEST_P(InvalidSize, FailsTheJobBeforeAnyHostCall) {
  const SizeCase& c = GetParam();
  const OneJobRun run = ExportOneJob(c.audio, "", c.request, {}, false);
  EXPECT_EQ(run.trace.result, 0);
  EXPECT_TRUE(CallKinds(run.trace).empty());
  EXPECT_EQ(run.record.bytes, 0);
  EXPECT_EQ(run.record.eof, "yes");
  EXPECT_EQ(run.log, (std::vector<std::string>{run.record.commandLine, AbortLine(run.k, "clip")}));
}

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Sizes, EmptyStream, testing::ValuesIn(EmptyCases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Sizes, InvalidSize, testing::ValuesIn(InvalidCases()), CaseName());

// A stream that ends early at the host's side: a null block or a cancel.
struct StopCase {
  const char* name;
  bool audio;
  std::vector<std::string> request;
  std::vector<std::string> behaviour;
  size_t fetched;    // fetch calls made, the failing one included
  size_t delivered;  // blocks the encoder received
};

const char* kSecondChunk = k32 ? "32768" : "16384";  // two channels: 131072-byte chunks

std::vector<StopCase> StopCases() {
  const std::vector<std::string> frames = {"--width", "16", "--height", "8", "--frames", "10"};
  const std::vector<std::string> samples = {"--samples", "40000"};
  return {
      {"NullFrame", false, frames, {"--null-video-at", "3"}, 4, 3},
      {"NullFirstFrame", false, frames, {"--null-video-at", "0"}, 1, 0},
      {"NullChunk", true, samples, {"--null-audio-at", kSecondChunk}, 2, 1},
      {"CancelAfterFrame2", false, frames, {"--abort-after", "3"}, 3, 3},
      {"CancelAfterLastFrame", false, frames, {"--abort-after", "10"}, 10, 10},
      {"CancelAfterChunk0", true, samples, {"--abort-after", "1"}, 1, 1},
  };
}

class StreamStops : public testing::TestWithParam<StopCase> {};

TEST_P(StreamStops, DeliversTheBlocksBeforeAndAbortsWithTheInputClosed) {
  const StopCase& c = GetParam();
  const OneJobRun run = ExportOneJob(c.audio, "", c.request, c.behaviour);
  EXPECT_EQ(run.trace.result, 0);
  EXPECT_EQ(Fetches(run.trace).size(), c.fetched);
  const std::vector<std::string> kinds = CallKinds(run.trace);
  ASSERT_FALSE(kinds.empty());
  // Nothing follows the failing block: a null fetch, or the cancel check that said yes.
  const bool nullBlock = c.fetched > c.delivered;
  EXPECT_EQ(kinds.back(), nullBlock ? (c.audio ? "audio" : "video") : "aborted");

  const std::string& stream = c.audio ? run.expected.audio : run.expected.video;
  const size_t blockBytes = c.audio ? 131072 : stream.size() / 10;
  const std::string delivered = stream.substr(0, c.delivered * blockBytes);
  EXPECT_EQ(run.record.bytes, static_cast<long long>(delivered.size()));
  EXPECT_EQ(run.record.digest, Digest(delivered));
  EXPECT_EQ(run.record.eof, "yes");
  EXPECT_EQ(run.log, (std::vector<std::string>{run.record.commandLine, AbortLine(run.k, "clip")}));
}

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(HostSide, StreamStops, testing::ValuesIn(StopCases()), CaseName());

// An encoder that stops taking input part-way; the stream is larger than any pipe buffer, so its
// end shows while blocks remain.
struct EncoderStopCase {
  const char* name;
  const char* options;  // the double's, followed by the byte count it reads
};

class EncoderStops : public testing::TestWithParam<EncoderStopCase> {};

TEST_P(EncoderStops, AbortsTheExportWithWhatItRead) {
  const std::vector<std::string> request = {"--width", "64", "--height", "48", "--frames", "40"};
  const long long frameBytes = (k32 ? 3 : 8) * 64 * 48;
  const long long readBytes = frameBytes * 5 / 2;
  const OneJobRun run =
      ExportOneJob(false, std::string(GetParam().options) + std::to_string(readBytes), request);
  EXPECT_EQ(run.trace.result, 0);
  EXPECT_LT(Fetches(run.trace).size(), 40u);
  EXPECT_EQ(run.record.bytes, readBytes);
  EXPECT_EQ(run.record.digest, Digest(run.expected.video.substr(0, readBytes)));
  EXPECT_EQ(run.log, (std::vector<std::string>{run.record.commandLine, AbortLine(2, "clip")}));
}

void PrintTo(const EncoderStopCase& c, std::ostream* out) { *out << c.name; }

// Exits at once, or keeps running without reading while a write waits, then exits.
INSTANTIATE_TEST_SUITE_P(
    EncoderSide, EncoderStops,
    testing::Values(EncoderStopCase{"Exits", " -fake-exit-after-bytes "},
                    EncoderStopCase{"StopsReading", " -fake-hold-ms 2500 -fake-stop-reading "}),
    CaseName());

}  // namespace
