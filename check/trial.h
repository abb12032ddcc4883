// --try: each job that would run, with its exact command line and the user's own ffmpeg.exe, fed
// a few seconds of the host's test pattern and tone in the plug-in's raw format, one job after
// another in a fresh scratch folder. Nothing in the checked folder is created, changed or removed.
#pragma once

#include "check/cli.h"
#include "check/report.h"

// After RunCheck; false when a job was rejected, an output is missing or the post-command failed.
// Sets *couldRun to false when no scratch folder could be made.
bool RunTrial(const CheckOptions& options, const CheckState& state, bool* couldRun);
