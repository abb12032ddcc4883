#include "check/report.h"

#include "check/console.h"

void Warn(CheckState* state, const std::string& text) { state->warnings.push_back(text); }

void ReportWarnings(const CheckState& state) {
  Say("");
  if (state.warnings.empty()) {
    Say("no warnings");
    return;
  }
  for (const std::string& warning : state.warnings) Say("warning: " + warning);
  Say(std::to_string(state.warnings.size()) +
      (state.warnings.size() == 1 ? " warning" : " warnings"));
}
