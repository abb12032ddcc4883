// Encoder processes through the stand-in host, the real plug-in and the encoder double: job order,
// the liveness wait, failures that abort the export, waiting for the encoder, the post-command.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/encoder_record.h"
#include "integration/export_checks.h"
#include "integration/job_settings.h"
#include "support/files.h"
#include "support/hostsim_run.h"
#include "support/paths.h"

namespace {

// Four frames and 5000 samples fix the counts that the tests below rely on: a video job fetches
// four times, an audio job once. The expected streams are made from the same options, so they stay
// comparable if the size changes.
const std::vector<std::string> kSmallRequest = {"--width",  "16", "--height",  "8",
                                                "--frames", "4",  "--samples", "5000"};

// The save path goes in front of the options. The folder must end in a backslash, because the file
// name is joined directly; the base name in outputs and abort lines is therefore "clip".
ExportTrace Export(const std::string& folder, std::vector<std::string> options) {
  options.insert(options.begin(), {"--save", folder + "clip.avi"});
  return RunExport(options);
}

// The first list is taken by value, so the shared constant request stays as it is while a test's
// own options follow it.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every run ends with the host's handle count as it started and the request untouched.
void ExpectNothingLeftOpen(const ExportTrace& trace) {
  EXPECT_EQ(trace.handlesBefore, trace.handlesAfter);
  EXPECT_TRUE(trace.requestUnchanged);
}

// The process was awaited: the host was still polled for a cancel when it ended. The stand-in
// host's own exit, slowed by its handle count, comes too late to show this.
void ExpectAwaited(const ExportTrace& trace, const EncoderRecord& r) {
  // A fatal assertion returns only from this helper, and the calling test goes on. The two here
  // guard the reads that follow: back() needs a check to exist, and an end of -1 would let the
  // last comparison pass for a process that is still running.
  const std::vector<HostCall> checks = trace.Calls("aborted");
  ASSERT_FALSE(checks.empty());
  ASSERT_GE(r.ended, 0);
  EXPECT_GT(checks.back().t, r.started);
  // Polls come at intervals, so the last one may fall a little before the end. With an end at
  // 3000000, a last poll at 2500000 still passes and one at 2400000 fails.
  EXPECT_GE(checks.back().t, r.ended - 500000) << "the polls stopped before the process ended";
}

// Job 2 gives "j2-clip.o2". This has to agree with the prefix and suffix that AllJobs sets and
// with the base name from Export.
std::string JobOutput(int k) { return "j" + std::to_string(k) + "-clip.o" + std::to_string(k); }

JobTable AllJobs() {
  JobTable jobs;
  for (int k = 0; k < kExpectedJobCount; ++k) {
    // The job number in the options makes the five command lines differ, so a log in the wrong
    // order cannot match. The leading blank separates the options from what precedes them on the
    // line.
    jobs[k] = {" -metadata job=" + std::to_string(k), "j" + std::to_string(k) + "-",
               ".o" + std::to_string(k)};
  }
  return jobs;
}

TEST(EncoderJobs, AllFiveRunInOrderEachWithItsWholeStreamThenThePostCommand) {
  const std::string folder = MakeTestFolder();
  // The second of linger is longer than the half second that ExpectAwaited tolerates. An export
  // that returned without waiting would have its last poll too early and be caught; a post-command
  // that ended at once would not show the difference.
  ASSERT_TRUE(WriteSettings(
      folder, SettingsLines(DoubleDir(), "", DoubleCommand("post.out", " -fake-linger-ms 1000"),
                            AllJobs())));
  Streams expected;
  ASSERT_TRUE(ExpectedStreams(folder, kSmallRequest, &expected));
  // An empty stream would let the byte and digest comparisons pass without any frame having been
  // sent.
  ASSERT_FALSE(expected.video.empty());

  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--flags", "3"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  ExpectNothingLeftOpen(trace);

  const std::vector<std::string> log = ExportLog(folder);
  // Fatal, since the loop indexes five log lines.
  ASSERT_EQ(log.size(), 5u);
  std::vector<EncoderRecord> records;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("job " + std::to_string(k));
    const EncoderRecord r = ReadRecord(folder + JobOutput(k));
    ASSERT_TRUE(r.present);
    EXPECT_EQ(log[k], r.commandLine) << "the log holds the line the encoder was started with";
    // The output is named without a folder, so it lands in the export folder only because the
    // encoder is started there, which the next check confirms. The recorded folder has no final
    // backslash.
    EXPECT_EQ(r.args.back(), JobOutput(k));
    EXPECT_EQ(r.cwd + "\\", folder);
    // Jobs 0 and 1 receive audio, jobs 2 to 4 video.
    const std::string& stream = k < 2 ? expected.audio : expected.video;
    EXPECT_EQ(r.bytes, static_cast<long long>(stream.size()));
    EXPECT_EQ(r.digest, Digest(stream));
    EXPECT_EQ(r.eof, "yes");
    EXPECT_EQ(ReadBytes(folder + JobOutput(k)), stream);
    // Job 0 has no predecessor, and back() on the empty list would be undefined.
    if (k > 0) {
      EXPECT_GE(r.started, records.back().ended) << "started before the last one ended";
    }
    records.push_back(r);
  }

  // Each job fetches its whole stream from the start: audio 0..4999 in one chunk, frames 0..3.
  std::vector<std::vector<long long>> fetched;
  for (const HostCall& call : Fetches(trace)) {
    // Each fetch becomes a pair of kind (0 audio, 1 video) and first position. The wanted list is
    // {0,0} twice, then {1,0} to {1,3} three times, 14 pairs in all, so a job that resumed where
    // the last one stopped would show.
    fetched.push_back({call.op == "audio" ? 0 : 1, call.values[0]});
  }
  std::vector<std::vector<long long>> wanted = {{0, 0}, {0, 0}};
  for (int k = 2; k < 5; ++k) {
    for (long long i = 0; i < 4; ++i) wanted.push_back({1, i});
  }
  EXPECT_EQ(fetched, wanted);

  // Nothing is fetched for a job before its encoder has survived the liveness wait, which begins
  // after the output entry was called or the previous encoder ended (a double's own start lags
  // its creation under load, so its start is no bound).
  const std::vector<HostCall> fetches = Fetches(trace);
  // Index of each job's first fetch: the audio jobs take one each (0 and 1), the video jobs four
  // each (2, 6 and 10). A wrong total has already failed above, and the size check then keeps
  // these indexes in range.
  const size_t firstOfJob[5] = {0, 1, 2, 6, 10};
  if (fetches.size() == 14) {
    // Times are in microseconds, so the bound is 1.99 seconds.
    EXPECT_GE(fetches[0].t - trace.entry, 1990000);
    for (int k = 1; k < 5; ++k) {
      EXPECT_GE(fetches[firstOfJob[k]].t - records[k - 1].ended, 1990000) << "job " << k;
    }
  }

  const EncoderRecord post = ReadRecord(folder + "post.out");
  ASSERT_TRUE(post.present);
  EXPECT_GE(post.started, records[4].ended);
  ExpectAwaited(trace, post);
}

TEST(EncoderJobs, FailingVideoJobEndsTheExportAndKeepsEarlierOutputs) {
  const std::string folder = MakeTestFolder();
  JobTable jobs = AllJobs();
  // Job 2 is the first video job, so two audio jobs are complete before the failure and two video
  // jobs are still to come. The assignment replaces the job's metadata option.
  jobs[2].options = " -fake-exit-at-once";
  // The post-command is set here so that the test can show it is skipped after a failed job.
  ASSERT_TRUE(
      WriteSettings(folder, SettingsLines(DoubleDir(), "", DoubleCommand("post.out"), jobs)));
  Streams expected;
  ASSERT_TRUE(ExpectedStreams(folder, kSmallRequest, &expected));

  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--flags", "3"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 0);
  ExpectNothingLeftOpen(trace);

  std::vector<std::string> wantedLog;
  // The range includes job 2: its encoder was started, so its line is logged and its record
  // exists, and the abort line comes after it. A record that was not written gives an empty line
  // here, which cannot match the log.
  for (int k = 0; k < 3; ++k) wantedLog.push_back(ReadRecord(folder + JobOutput(k)).commandLine);
  wantedLog.push_back(AbortLine(2, "clip"));
  EXPECT_EQ(ExportLog(folder), wantedLog);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(ReadBytes(folder + JobOutput(k)), expected.audio);
    EXPECT_EQ(ReadRecord(folder + JobOutput(k)).eof, "yes");
  }
  // The failure is noticed before the job's first frame is requested.
  EXPECT_TRUE(trace.Calls("video").empty());
  for (const std::string& never : {JobOutput(3), JobOutput(4), std::string("post.out")}) {
    EXPECT_FALSE(ReadRecord(folder + never).present) << never;
  }
}

// An encoder that ends during the liveness wait, not only one that is gone at once.
TEST(EncoderJobs, EncoderEndingWithinTheLivenessWaitFailsBeforeAnyFetch) {
  const std::string folder = MakeTestFolder();
  // The double lives for 1200 ms and then ends without reading a byte. That falls inside the wait,
  // which the first test measures as at least 1.99 seconds, so a single check right after the
  // start would miss it.
  ASSERT_TRUE(WriteSettings(
      folder, SettingsLines(DoubleDir(), "", "",
                            OnlyJob(0, {" -fake-start-delay-ms 1200 -fake-exit-after-bytes 0", "",
                                        ".wav"}))));
  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--flags", "2"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 0);
  ExpectNothingLeftOpen(trace);
  // Not even a cancel check is made before the failure is found.
  EXPECT_TRUE(CallKinds(trace).empty());
  const EncoderRecord r = ReadRecord(folder + "clip.wav");
  ASSERT_GE(r.ended, 0);
  // Shows that the double really lived through its delay, so this case differs from an exit at
  // once.
  EXPECT_GE(r.ended - r.started, 1200000);
  EXPECT_EQ(r.bytes, 0);
  EXPECT_EQ(ExportLog(folder), (std::vector<std::string>{r.commandLine, AbortLine(0, "clip")}));
}

TEST(EncoderJobs, MissingEncoderLogsItsLineThenAbortsWithoutAHostCall) {
  const std::string folder = MakeTestFolder();
  // The folder exists but is empty, so the missing program is what fails and not the folder. The
  // blank in its name also makes the quotes around the program path matter.
  const std::string emptyDir = folder + "no encoder\\";
  ASSERT_TRUE(CreateDirectoryA(emptyDir.c_str(), nullptr));
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(emptyDir, "", "", OnlyJob(2, {"", "", ".avi"}))));
  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--flags", "3"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 0);
  ExpectNothingLeftOpen(trace);
  EXPECT_TRUE(CallKinds(trace).empty());
  const std::vector<std::string> log = ExportLog(folder);
  ASSERT_EQ(log.size(), 2u);
  // A search from the end limited to position 0 matches only at the start, so this is a prefix
  // test. The line is logged even though no process came of it.
  EXPECT_EQ(log[0].rfind("\"" + emptyDir + "ffmpeg.exe\"", 0), 0u) << log[0];
  EXPECT_EQ(log[1], AbortLine(2, "clip"));
}

// The exit code is never read: an encoder that took everything has done its job.
TEST(EncoderJobs, NonZeroExitAfterReadingAllCountsAsDone) {
  const std::string folder = MakeTestFolder();
  // Only jobs 0 and 2 are filled in, and the empty entries log nothing. The failing exit code is
  // on the earlier job, so the later one also shows that the export carried on.
  const JobTable jobs = {{{" -fake-exit-code 7", "", ".wav"}, {}, {"", "", ".avi"}, {}, {}}};
  ASSERT_TRUE(WriteSettings(folder, SettingsLines(DoubleDir(), "", "", jobs)));
  Streams expected;
  ASSERT_TRUE(ExpectedStreams(folder, kSmallRequest, &expected));
  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--flags", "3"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  ExpectNothingLeftOpen(trace);
  const EncoderRecord audio = ReadRecord(folder + "clip.wav");
  const EncoderRecord video = ReadRecord(folder + "clip.avi");
  EXPECT_EQ(audio.bytes, static_cast<long long>(expected.audio.size()));
  EXPECT_EQ(video.digest, Digest(expected.video));
  EXPECT_EQ(video.eof, "yes");
  EXPECT_EQ(ExportLog(folder), (std::vector<std::string>{audio.commandLine, video.commandLine}));
}

TEST(EncoderJobs, CancelWhileWaitingForTheEncoderAbortsAtOnceAndLeavesItRunning) {
  const std::string folder = MakeTestFolder();
  // The linger keeps the encoder alive after its input has ended, so the cancel arrives while the
  // export is waiting and not while it sends frames.
  ASSERT_TRUE(WriteSettings(
      folder,
      SettingsLines(DoubleDir(), "", "", OnlyJob(2, {" -fake-linger-ms 4000", "", ".avi"}))));
  Streams expected;
  ASSERT_TRUE(ExpectedStreams(folder, kSmallRequest, &expected));
  // Four frames take four cancel checks; the third poll while draining is cancelled.
  const ExportTrace trace =
      Export(folder, With(kSmallRequest, {"--flags", "1", "--abort-after", "7"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 0);
  ExpectNothingLeftOpen(trace);
  EXPECT_EQ(trace.Calls("video").size(), 4u);
  const std::vector<HostCall> checks = trace.Calls("aborted");
  // Exactly seven: polling stops with the check that reports the cancel, 4 for the frames plus 3
  // while waiting.
  ASSERT_EQ(checks.size(), 7u);
  EXPECT_EQ(checks.back().values, (std::vector<long long>{7, 1}));
  // The abort line is the last thing logged, so the log's write time stands for the moment the
  // export gave up.
  const long long aborted = LastWriteMicros(LogPath(folder));
  EXPECT_LT(aborted - checks.back().t, 1000000) << "the export went on waiting after the cancel";

  EncoderRecord r = ReadRecord(folder + "clip.avi");
  // Both outcomes are valid, depending on when the record is read: -1 means the encoder is still
  // running, and a later end means it outlived the export.
  EXPECT_TRUE(r.ended < 0 || r.ended > aborted) << "the encoder ended before the export did";
  EXPECT_EQ(ExportLog(folder), (std::vector<std::string>{r.commandLine, AbortLine(2, "clip")}));
  // Never terminated: it ends by itself after its linger, having had all its input.
  r = AwaitRecordEnd(folder + "clip.avi", 10000);
  // The encoder ended after the cancel with a complete input, so the abort neither killed it nor
  // cut its stream.
  EXPECT_GT(r.ended, checks.back().t);
  EXPECT_EQ(r.eof, "yes");
  EXPECT_EQ(r.digest, Digest(expected.video));
}

TEST(PostCommand, RunsWithoutJobsInTheExportFolderAndIsAwaitedWithoutALog) {
  const std::string folder = MakeTestFolder();
  // The job table is empty, so the post-command is the only process. Its one-second linger exceeds
  // the tolerance in ExpectAwaited.
  ASSERT_TRUE(WriteSettings(
      folder,
      SettingsLines(DoubleDir(), "", DoubleCommand("post.out", " -fake-linger-ms 1000"), {})));
  const ExportTrace trace = Export(folder, kSmallRequest);
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  ExpectNothingLeftOpen(trace);
  const EncoderRecord r = ReadRecord(folder + "post.out");
  ASSERT_TRUE(r.present);
  ExpectAwaited(trace, r);
  EXPECT_EQ(r.cwd + "\\", folder);
  // Encoders see the end of a stream sent to them; the post-command is sent none.
  EXPECT_NE(r.eof, "yes") << "the post-command got an input of its own";
  // Cancel checks are the only calls allowed, since no job needs a block.
  for (const std::string& kind : CallKinds(trace)) EXPECT_EQ(kind, "aborted");
  EXPECT_FALSE(FileExists(LogPath(folder)));
}

// Nothing marks the return here, so the post-command runs far longer than any export may take.
TEST(PostCommand, CancelWhileItRunsStillSucceedsAndLeavesItRunning) {
  const std::string folder = MakeTestFolder();
  ASSERT_TRUE(WriteSettings(
      folder,
      SettingsLines(DoubleDir(), "", DoubleCommand("post.out", " -fake-linger-ms 8000"), {})));
  // Without jobs, all 25 checks fall in the wait for the post-command. The 8-second linger has to
  // outlast them and the host's own exit, or the record would already hold an end time when it is
  // read.
  const ExportTrace trace = Export(folder, With(kSmallRequest, {"--abort-after", "25"}));
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  // A cancel during this wait keeps the result at 1, whereas one during the wait for an encoder
  // gives 0.
  EXPECT_EQ(trace.result, 1);
  ExpectNothingLeftOpen(trace);
  EXPECT_EQ(trace.Calls("aborted").size(), 25u);
  const EncoderRecord r = ReadRecord(folder + "post.out");
  EXPECT_TRUE(r.present);
  EXPECT_EQ(r.ended, -1) << "the export waited for its post-command after the cancel";
  EXPECT_FALSE(FileExists(LogPath(folder)));
}

TEST(PostCommand, OneThatCannotStartStillSucceeds) {
  const std::string folder = MakeTestFolder();
  // The program path leads into a folder that was never created, so the start itself fails.
  ASSERT_TRUE(WriteSettings(
      folder,
      SettingsLines(DoubleDir(), "", "\"" + folder + "missing\\ffmpeg.exe\" post.out", {})));
  const ExportTrace trace = Export(folder, kSmallRequest);
  ASSERT_TRUE(trace.parsed) << trace.run.err;
  EXPECT_EQ(trace.result, 1);
  ExpectNothingLeftOpen(trace);
  // With no process to wait for, there is no cancel check either.
  EXPECT_TRUE(CallKinds(trace).empty());
  EXPECT_FALSE(FileExists(LogPath(folder)));
}

}  // namespace
