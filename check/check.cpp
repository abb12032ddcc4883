#include "check/check.h"

#include "check/console.h"

bool RunCheck(const std::wstring& folder, const std::wstring& saveName,
              const Timeline& numbers, CheckState* state) {
  state->numbers = numbers;
  state->flagBits = ThisGeneration().flagBits(numbers);
  state->savePath = folder + (folder.empty() || folder.back() != L'\\' ? L"\\" : L"") + saveName;
  Say(CheckName() + ": what " + ThisGeneration().pluginFile +
      " does when you export into this folder; nothing is started, created or written");
  if (!ReportFolder(state)) return false;
  ReportSlots(state);
  ReportJobs(state);
  return state->plan.count > 0;
}
