/*
 * Turns NAME=VALUE words into slot assignments, applies them to a settings edit loaded from the
 * folder's file, saves that edit and reports each changed slot. The words are parsed before the
 * folder is looked at, and the values are set in memory, so a refusal up to that point comes
 * before the save is called. Refusals go to the error channel and end in the usage exit code.
 * After a save that changed something, the check runs over the folder and its findings are
 * printed.
 */
#include "check/set_command.h"

#include <string>
#include <vector>

#include "check/check.h"
#include "check/console.h"
#include "check/folders.h"
#include "check/settings_edit.h"
#include "check/shown.h"
#include "common/text.h"

namespace {

// ParseAssignments stores only slots of 0 or more, so the -1 never reaches the settings edit.
struct Assignment {
  int slot = -1;
  std::wstring value;
};

std::wstring Lead() { return WideFromAnsi(CheckName() + " set: "); }

// Returns the exit code so that a caller can refuse and return in one statement; the bool helpers
// ignore it and return false.
int Refuse(const std::wstring& text) {
  SayWide(Lead() + text, Channel::Err);
  return kUsageExit;
}

int RefuseAnsi(const std::string& text) { return Refuse(ShownFromAnsi(text)); }

// "encoderDir, subfolderFlag, postCommand, jobK.options, ... with K from 0 to 4".
std::string Names() {
  std::string names;
  // The first job's three keys stand for those of every job, with the first '0' in each turned
  // into K: "job0.options" is shown as "jobK.options". A job key without a '0' would make replace
  // throw.
  for (int slot = 0; slot < kFirstJobSlot + 3; ++slot) {
    std::string name = SlotKey(slot);
    if (slot >= kFirstJobSlot) name.replace(name.find('0'), 1, "K");
    names += (names.empty() ? "" : ", ") + name;
  }
  return names + " with K from 0 to " + std::to_string(kJobCount - 1);
}

// False after saying why.
bool ParseAssignments(const std::vector<std::wstring>& words, std::vector<Assignment>* out) {
  for (const std::wstring& word : words) {
    // Only the first '=' divides the word, so "postCommand=a=b" gives the value "a=b", and
    // "postCommand=" an empty one.
    const size_t equals = word.find(L'=');
    if (equals == std::wstring::npos) {
      Refuse(L"\"" + word + L"\" is not NAME=VALUE");
      return false;
    }
    const int slot = SlotFromKey(ToUtf8(word.substr(0, equals)));
    if (slot < 0) {
      Refuse(L"no value is named \"" + word.substr(0, equals) + L"\"; the names are " +
             WideFromAnsi(Names()));
      return false;
    }
    // A repeated name is refused rather than letting the last one win.
    for (const Assignment& earlier : *out) {
      if (earlier.slot == slot) {
        RefuseAnsi(SlotKey(slot) + " is given twice");
        return false;
      }
    }
    out->push_back({slot, word.substr(equals + 1)});
  }
  return true;
}

std::string Where(const SlotChange& change) {
  return SlotKey(change.slot) + " (value line " + std::to_string(change.slot + 1) + ", file line " +
         std::to_string(change.fileLine) + (change.added ? ", added" : "") + ")";
}

// The rewrite's words, from a copy of the settings edit with the rewrite chosen.
std::string RewriteWords(const SettingsEdit& doc) {
  // Choosing the rewrite alters the edit it is given, so the caller's const one is left alone.
  SettingsEdit copy = doc;
  std::string ignored;
  return ChooseRewrite(&copy, &ignored) ? RewriteSummary(copy) : "";
}

// Says the problem first, then whether --rewrite is a way out; every path returns the usage exit
// code.
int RefuseCompose(const SettingsEdit& doc, const ComposeProblem& problem) {
  RefuseAnsi(problem.text + "; nothing is saved");
  if (problem.rewriteHelps) {
    return RefuseAnsi("run set again with --rewrite to write the file anew: " + RewriteWords(doc) +
                      (doc.scan.unicode != Unicode::None || doc.scan.byteOrderMark
                           ? "; the values are then those of the file's text, which NAME=VALUE "
                             "changes"
                           : ""));
  }
  if (!problem.rewriteProblem.empty()) {
    return RefuseAnsi("--rewrite would not help either: " + problem.rewriteProblem);
  }
  return kUsageExit;
}

int RefuseLoad(LoadStatus status, const std::wstring& folder, const std::string& problem) {
  if (status == LoadStatus::NoSettingsFile) {
    return Refuse(folder + L" holds no settings file (nothing there matches " +
                  WideFromAnsi(kSettingsPattern) + L"): init writes one from a preset (init " +
                  L"--list names them); nothing is saved");
  }
  return Refuse(folder + L": " + ShownFromAnsi(problem) + L"; nothing is saved");
}

}  // namespace

int RunSet(const CheckOptions& options) {
  std::vector<Assignment> assignments;
  // The reason has already been printed; this adds what it means for the file.
  if (!ParseAssignments(options.assignments, &assignments)) return Refuse(L"nothing is saved");
  const std::wstring folder = WithBackslash(FullFolderPath(options.folder));
  SettingsEdit doc;
  std::string problem;
  const LoadStatus status = LoadSettingsEdit(folder, &doc, &problem);
  if (status != LoadStatus::Loaded) return RefuseLoad(status, folder, problem);
  // The rewrite is chosen before any value is set, so the assignments below go into the edit in
  // its rewritten form.
  if (options.rewrite && !ChooseRewrite(&doc, &problem)) {
    return RefuseAnsi(problem + "; nothing is saved");
  }
  bool refused = false;
  // Goes on after a refused value, so that one run names every bad one; the flag then stops the
  // save.
  for (const Assignment& assignment : assignments) {
    ValueProblem why;
    if (!SetSettingsEditValueWide(&doc, assignment.slot, assignment.value, &why)) {
      RefuseAnsi(SlotKey(assignment.slot) + " " + why.text);
      refused = true;
    }
  }
  if (refused) return Refuse(L"nothing is saved");

  // Taken before the save, which gets the edit by pointer and may change it. Empty when no rewrite
  // was chosen, which also keeps the "written anew" line out.
  const std::string summary = doc.rewrite ? RewriteSummary(doc) : "";
  const SaveOutcome saved = SaveSettingsEdit(&doc);
  switch (saved.status) {
    case SaveStatus::Refused: return RefuseCompose(doc, saved.problem);
    case SaveStatus::ChangedOnDisk:
      return Refuse(L"the settings file changed on disk while set ran; nothing is saved: run set "
                    L"again");
    case SaveStatus::Failed:
      return Refuse(L"nothing is saved, and " + saved.path + L" is as it was: " +
                    ReplaceFailureText(saved.replace));
    case SaveStatus::NothingToSave:
    case SaveStatus::Saved: break;
  }
  Say("settings file: " + Quoted(doc.fileName) + " in " + ToAnsi(folder));
  // Returns here without running the check.
  if (saved.status == SaveStatus::NothingToSave) {
    Say("nothing to save: every value already is as given");
    return kCleanExit;
  }
  for (const SlotChange& change : saved.changes) {
    Say("  " + Where(change) + ": " + ShownValue(change.before.c_str()) + " -> " +
        ShownValue(change.after.c_str()));
  }
  if (!summary.empty()) Say("written anew: " + summary);
  if (saved.replace.previous.empty()) {
    SayWide(L"saved " + SettingsEditPath(doc));
  } else {
    SayWide(L"saved " + SettingsEditPath(doc) + L"; the previous file is kept " +
            KeptAsText(saved.replace.previous, saved.replace.replacedOlder));
  }
  // The save counts as done even when this step failed, so the failure is only a remark in
  // parentheses and leaves the exit code alone.
  if (saved.replace.failedAt == ReplaceStep::NamePrevious) {
    SayWide(L"(" + ReplaceFailureText(saved.replace) + L")");
  }
  // Saved as asked, mistakes and all: the check's warnings tell of them now, not at the export.
  Say("");
  CheckState state;
  RunCheck(folder, options.saveName, options.numbers, &state);
  PrintFindings(state);
  // The exit code tells of the save only: findings printed above do not change it.
  return kCleanExit;
}
