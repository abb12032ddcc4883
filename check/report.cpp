/*
 * Adds to the CheckState that the sections share: lines are converted to their shown form on
 * entry, and findings carry a slot and a job, with -1 for none.
 */
#include "check/report.h"

#include "check/text.h"
#include "engine/jobs.h"

namespace {

int JobOfSlot(int slot) {
  for (int k = 0; k < kJobCount; ++k) {
    // Any of these three slots leads back to job k.
    if (slot == OptionsSlot(k) || slot == NamePrefixSlot(k) || slot == NameSuffixSlot(k)) return k;
  }
  return -1;
}

}  // namespace

void Line(CheckState* state, std::string_view ansi) { state->lines.push_back(ShownFromAnsi(ansi)); }

void LineWide(CheckState* state, std::wstring_view wide) {
  state->lines.push_back(ShownFromWide(wide));
}

void Warn(CheckState* state, FindingKind kind, const std::string& text) {
  AddFinding(&state->findings, kind, -1, -1, text);
}

void WarnSlot(CheckState* state, FindingKind kind, int slot, const std::string& text) {
  AddFinding(&state->findings, kind, slot, JobOfSlot(slot), text);
}
