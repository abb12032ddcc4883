// A one-line progress display on stderr, drawn from the plug-in's progress calls. A new job
// starts when the position goes backwards or a fetch of the other kind follows; jobs are named by
// their numbers in the log (0 to 4), taken from the jobs the export was planned to start. Audio
// positions are shown as the plug-in gives them, in units of 1024 sample frames (plus one). At the
// end, a line says in words what the export's result means.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/limits.h"

enum class FetchKind { None, Audio, Video };

struct ProgressBar {
  bool enabled = false;
  int planned[kJobCount] = {};  // the log's numbers of the jobs the export starts, in order
  int plannedCount = 0;
  int job = 0;  // how many jobs have started
  FetchKind kind = FetchKind::None;
  int32_t firstNow = 0;
  int32_t now = 0;
  int32_t total = 0;
  int64_t jobStartUs = 0;
  int64_t lastDrawUs = 0;
  bool drawn = false;
  size_t lastLength = 0;
};

void ProgressShown(ProgressBar* bar, int32_t now, int32_t total, int64_t t);
void ProgressFetched(ProgressBar* bar, FetchKind kind, int64_t t);

// Draws the last state and ends the line, if anything was drawn, then says what the output entry's
// result means.
void ProgressFinished(ProgressBar* bar, int64_t t, int32_t result);
