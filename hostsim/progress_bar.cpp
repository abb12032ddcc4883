/*
 * Turns progress positions and fetches into one redrawn console line, inferring from them where
 * one job ends and the next begins. ProgressShown and ProgressFetched update the caller's
 * ProgressBar, and Draw rebuilds the whole line from it. The start of a job also resets the base
 * of the rate. ProgressFinished comes last, because it closes the line that the others keep
 * overwriting.
 */
#include "hostsim/progress_bar.h"

#include <cstdio>
#include <string>

#include "engine/jobs.h"

namespace {

// Redraws at most this often; a fast export would otherwise spend its time on the console.
constexpr int64_t kRedrawUs = 100000;
constexpr int kBarCells = 24;
// Below this, a rate says nothing yet.
constexpr int64_t kShortestRateUs = 50000;

// The rate counts from this position and time, so work done by earlier jobs does not enter it.
void StartJob(ProgressBar* bar, FetchKind kind, int32_t firstNow, int64_t t) {
  ++bar->job;
  bar->kind = kind;
  bar->firstNow = firstNow;
  bar->jobStartUs = t;
}

const char* KindName(FetchKind kind) {
  switch (kind) {
    case FetchKind::Audio: return "(audio)";
    case FetchKind::Video: return "(video)";
    case FetchKind::None: break;
  }
  return "starting";
}

// The job count starts at 1 and the planned array at 0. This test guards each read of planned[job
// - 1], also before the first job and past the plan.
bool Planned(const ProgressBar& bar) { return bar.job >= 1 && bar.job <= bar.plannedCount; }

// The job's number in the log, or "?" for a job the plan did not foresee.
std::string JobNumber(const ProgressBar& bar) {
  return Planned(bar) ? std::to_string(bar.planned[bar.job - 1]) : "?";
}

// A planned job's kind is known before its first fetch.
FetchKind ShownKind(const ProgressBar& bar) {
  if (!Planned(bar)) return bar.kind;
  return KindOfJob(bar.planned[bar.job - 1]) == JobKind::Audio ? FetchKind::Audio : FetchKind::Video;
}

const char* UnitName(FetchKind kind) {
  return kind == FetchKind::Audio ? "x1024 samples" : kind == FetchKind::Video ? "frames" : "";
}

std::string Duration(double seconds) {
  const long long s = static_cast<long long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// With now 50 and total 200, 24 * 50 / 200 gives 6 '#' and 18 '.'. If the job began at 0 and has
// run 2 s, the rate is 25.0/s and the 150 left take 0:00:06.
std::string ProgressLine(const ProgressBar& bar, int64_t t) {
  int filled = 0;
  if (bar.total > 0 && bar.now > 0) {
    // The product is 64-bit because 24 times a large position would overflow 32 bits. Capping now
    // at total keeps filled within 24, so the count of dots cannot go negative.
    filled = static_cast<int>(int64_t{kBarCells} * (bar.now < bar.total ? bar.now : bar.total) /
                              bar.total);
  }
  std::string cells(static_cast<size_t>(filled), '#');
  cells.append(static_cast<size_t>(kBarCells - filled), '.');

  char head[160];
  const FetchKind kind = ShownKind(bar);
  std::snprintf(head, sizeof head, "job %s %s  %ld/%ld %s [%s]", JobNumber(bar).c_str(),
                KindName(kind), static_cast<long>(bar.now), static_cast<long>(bar.total),
                UnitName(kind), cells.c_str());
  std::string line = head;
  const int64_t elapsed = t - bar.jobStartUs;
  const double done = static_cast<double>(bar.now) - bar.firstNow;
  // Requiring done > 0 also keeps the rate above zero for the division below.
  if (elapsed >= kShortestRateUs && done > 0) {
    const double rate = done * 1e6 / static_cast<double>(elapsed);
    const double left = bar.total > bar.now ? (bar.total - bar.now) / rate : 0.0;
    char tail[96];
    std::snprintf(tail, sizeof tail, "  %.1f/s  left %s", rate, Duration(left).c_str());
    line += tail;
  } else {
    line += "  --/s  left --";
  }
  return line;
}

void Draw(ProgressBar* bar, int64_t t) {
  const std::string line = ProgressLine(*bar, t);
  // Blanks over the rest of a longer previous line.
  const size_t pad = bar->lastLength > line.size() ? bar->lastLength - line.size() : 0;
  // The carriage return goes back to the line's start, and the empty string padded to width pad
  // writes the blanks.
  std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
  std::fflush(stderr);
  bar->lastLength = line.size();
  bar->lastDrawUs = t;
  bar->drawn = true;
}

}  // namespace

void ProgressShown(ProgressBar* bar, int32_t now, int32_t total, int64_t t) {
  if (!bar->enabled) return;
  // An equal position continues the job; only a lower one, or the very first call, starts another.
  // A new job is drawn at once, whatever the redraw interval.
  const bool newJob = bar->job == 0 || now < bar->now;
  if (newJob) StartJob(bar, FetchKind::None, now, t);
  bar->now = now;
  bar->total = total;
  if (newJob || t - bar->lastDrawUs >= kRedrawUs) Draw(bar, t);
}

void ProgressFetched(ProgressBar* bar, FetchKind kind, int64_t t) {
  if (!bar->enabled || bar->kind == kind) return;
  // A job opened by a progress call has no kind yet, so its first fetch only fills that in. A
  // fetch of the other kind starts a new job.
  if (bar->job == 0 || bar->kind != FetchKind::None) {
    StartJob(bar, kind, bar->now, t);
  } else {
    bar->kind = kind;
  }
  Draw(bar, t);
}

void ProgressFinished(ProgressBar* bar, int64_t t, int32_t result) {
  if (!bar->enabled) return;
  if (bar->drawn) {
    // Drawn without the interval test, so the last position shows even if its own redraw was
    // skipped.
    Draw(bar, t);
    std::fputc('\n', stderr);
  }
  if (result == 1) {
    std::fprintf(stderr, "result 1: the export completed: every job that ran delivered its whole "
                         "stream and its ffmpeg ended (whether ffmpeg succeeded is not asked), "
                         "then the post-command ran, if there is one\n");
  } else {
    std::fprintf(stderr, "result %ld: the export was aborted: a job's ffmpeg did not start or "
                         "ended early, a frame or sample fetch failed, or the export was "
                         "cancelled; the log's last line, <ABORT in N>, names job N\n",
                 static_cast<long>(result));
  }
  std::fflush(stderr);
}
