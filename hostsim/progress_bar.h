// A one-line progress display on stderr, drawn from the plug-in's progress calls. A new job
// starts when the position goes backwards or a fetch of the other kind follows. Audio positions
// are shown as the plug-in gives them, in units of 1024 sample frames (plus one).
#pragma once

#include <cstddef>
#include <cstdint>

enum class FetchKind { None, Audio, Video };

struct ProgressBar {
  bool enabled = false;
  int job = 0;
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

// Draws the last state and ends the line, if anything was drawn.
void ProgressFinished(ProgressBar* bar, int64_t t);
