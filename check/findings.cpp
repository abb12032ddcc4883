/*
 * Collects findings in the order they are added and folds repeats of the two cut-read kinds into a
 * count on the first.
 */
#include "check/findings.h"

namespace {

bool Folds(FindingKind kind) {
  return kind == FindingKind::CutRead || kind == FindingKind::ReadEndsBeforeLineEnd;
}

}  // namespace

void AddFinding(std::vector<Finding>* findings, FindingKind kind, int slot, int job,
                const std::string& text) {
  if (Folds(kind)) {
    for (Finding& finding : *findings) {
      if (finding.kind == kind) {
        // A folded finding's own slot, job and text are dropped: three cut reads leave the first
        // one's text with more at 2.
        ++finding.more;
        return;
      }
    }
  }
  findings->push_back({kind, slot, job, text, 0});
}

std::string FindingText(const Finding& finding) {
  if (finding.more == 0) return finding.text;
  return finding.text + " (and " + std::to_string(finding.more) + " more like it)";
}
