// The jobs an export will start, in order, as the plug-in's own engine picks them from the settings
// file in the save path's folder: the progress line names each job by its number, as the log does.
#pragma once

#include <windows.h>

#include "engine/jobs.h"
#include "engine/naming.h"
#include "engine/settings.h"
#include "hostsim/generation.h"

// Fills jobs and gives their count. Reads the settings once, before the export; the host's current
// folder is left as it was, for the plug-in to enter.
int PlannedJobs(const RequestBytes& request, int (&jobs)[kJobCount]);

template <class G>
int PlannedJobsOf(const RequestBytes& bytes, int (&jobs)[kJobCount]) {
  const typename G::Request& request = *static_cast<const typename G::Request*>(bytes.data);
  char converted[kTextCapacity];
  const char* savePath = G::SavePath(request, converted);
  if (savePath == nullptr) return 0;
  wchar_t before[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, before);
  ExportNames names;
  SplitSavePath(savePath, &names);
  JobSettings settings;
  LoadJobSettings(&settings);
  if (length > 0 && length <= MAX_PATH) SetCurrentDirectoryW(before);
  int count = 0;
  for (int k = 0; k < kJobCount; ++k) {
    if (JobEligible(k, settings, G::FlagBits(request))) jobs[count++] = k;
  }
  return count;
}
