// --try: each job that would run, with its exact command line and the user's own ffmpeg.exe, fed a
// few seconds of the host's test pattern and tone through the plug-in's own pumps, one job after
// another in a fresh scratch folder. Every file the jobs write stays in that folder: outputs that
// would land elsewhere are redirected into it, a job whose outputs cannot be is not tried, and the
// programs run confined (check/confinement.h). The post-command, which --post runs as it stands,
// is kept there only by a low-integrity token: without one it can change the checked folder, and
// the report lists what changed there while it ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/report.h"

// An encoder has this long to end once its input has ended, and a post-command to end at all;
// then the trial stops it. A trial is short, so only a hung program takes this long.
inline constexpr uint32_t kTrialEndWaitMs = 300000;

// Where a trial's report goes as it runs: the console, or the settings window from its worker
// thread. Called on the thread that runs the trial.
class TrialSink {
 public:
  virtual void Say(const std::wstring& line) = 0;
  // While job k streams: done of total frames or sample frames.
  virtual void Progress(int job, int64_t done, int64_t total) = 0;
  // Asked after every block and while a program is awaited: true ends the trial.
  virtual bool Cancelled() = 0;

 protected:
  ~TrialSink() = default;
};

struct TrialOptions {
  double seconds = 1.0;
  bool post = false;  // also run the post-command, once every job is accepted
  bool keep = false;  // keep the scratch folder
};

// How a tried job fares, as the export would: accepted; not tried (an output that the trial
// cannot keep in its folder); a failure that stops the export at it; a failure the export does
// not notice (ffmpeg took the whole stream but failed); cancelled.
enum class Verdict { Accepted, NotTried, StopsExport, Unnoticed, Cancelled };

struct TrialJob {
  int job = 0;
  Verdict verdict = Verdict::NotTried;
  std::vector<std::string> ffmpegLines;  // ffmpeg's own words (UTF-8)
};

struct TrialOutcome {
  bool ran = false;       // a scratch folder was made and the jobs were tried
  bool accepted = false;  // every job, and the post-command when run
  bool cancelled = false;
  int stopsAt = -1;       // the job an export stops at, by this trial
  std::vector<TrialJob> jobs;
  std::wstring scratch;
  bool scratchRemoved = false;
};

// After the check of the same folder (state). Reports through the sink as it goes.
TrialOutcome RunTrial(const TrialOptions& options, const CheckState& state, TrialSink* sink);

// From any thread, for a cancel: ends every program of the trial that runs now, so that a write
// into an encoder that no longer reads returns and the trial sees its sink's cancel.
void StopTrialPrograms();
