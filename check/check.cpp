/*
 * Builds the check's report in a CheckState, then prints it in a separate step. The settings bytes
 * found for the folder pass to the analysis, whose results stay in the state. Analysis can also
 * run on bytes from elsewhere, once the state has its numbers and paths.
 */
#include "check/check.h"

#include "check/console.h"

bool LocateSettings(const std::wstring& folder, const std::wstring& saveName,
                    const Timeline& numbers, CheckState* state, std::string* bytes) {
  state->numbers = numbers;
  state->flagBits = ThisGeneration().flagBits(numbers);
  state->savePath = folder + (folder.empty() || folder.back() != L'\\' ? L"\\" : L"") + saveName;
  Line(state, CheckName() + ": what " + ThisGeneration().pluginFile +
                  " does when you export into this folder");
  return ReportFolder(state, bytes);
}

void AnalyzeSettings(std::string_view bytes, CheckState* state) {
  ReportSlots(state, bytes);
  // Takes no bytes, so it depends on what the state holds by now; keep it after ReportSlots.
  ReportJobs(state);
}

bool RunCheck(const std::wstring& folder, const std::wstring& saveName, const Timeline& numbers,
              CheckState* state) {
  std::string bytes;
  if (!LocateSettings(folder, saveName, numbers, state, &bytes)) return false;
  AnalyzeSettings(bytes, state);
  return state->plan.count > 0;
}

void PrintCheck(const CheckState& state) {
  for (const std::wstring& line : state.lines) Emit(line);
  Say("");
  PrintFindings(state);
}

void PrintFindings(const CheckState& state) {
  if (state.findings.empty()) {
    Say("no warnings");
    return;
  }
  for (const Finding& finding : state.findings) Say("warning: " + FindingText(finding));
  const size_t count = state.findings.size();
  // Zero has already returned above, so only 1 takes the singular.
  Say(std::to_string(count) + (count == 1 ? " warning" : " warnings"));
}
