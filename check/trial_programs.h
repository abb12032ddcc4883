// What the trial runs for a job, so that it starts the program the export starts and keeps every
// file it writes in the scratch folder: the export's command line with the outputs that would land
// elsewhere redirected into the scratch folder, and the program's full path as Windows finds it
// from the output folder.
#pragma once

#include <string>
#include <vector>

#include "check/report.h"

struct TrialLine {
  std::string text;      // the line the trial runs
  std::string output;    // the job's own output, relative to the scratch folder; empty when
                         // the job's name makes ffmpeg write no file (a quote adds -f null)
  std::string program;   // the full path of the program; empty when Windows finds none
  std::string programNote;        // why Windows finds none, when it finds none
  std::vector<std::string> notes;  // redirects and folders made, for the report
  std::string refusal;   // why the job is not tried
  unsigned long refusalError = 0;  // Windows' reason for it, when the trial's own set-up failed
};

// False when the job cannot be tried without writing outside the scratch folder (scratch: its
// full path with a final backslash), or when a folder that the job's relative outputs need cannot
// be made there, or is missing in the output folder but is the trial's own in the scratch folder
// (temporary: its programs' TEMP, without a final backslash).
bool PlanTrialLine(const CheckState& state, int k, const std::wstring& scratch,
                   const std::wstring& temporary, TrialLine* line);

// What the trial runs for the post-command: the line as it stands, in the scratch folder (scratch:
// its full path with a final backslash), with the output folder first on PATH.
struct PostLine {
  std::string program;  // the full path of the program; empty when Windows finds none
  // Why the trial cannot run it as the export does, when it cannot: the program is looked for on
  // a network path, which the check never looks at; or cmd, which runs a script or a "cmd /c"
  // command, looks for its script or program from its current folder, and from the scratch
  // folder it would not find the one the export finds from the output folder.
  std::string unreachable;
};

PostLine PlanPostLine(const CheckState& state, const std::wstring& scratch);
