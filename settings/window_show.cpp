// The session shown in the window's controls: values in their fields, each with its note (the
// check's warnings about it, or what the value does), the jobs, the command lines, the warnings
// list and the last export.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "check/shown.h"
#include "check/text.h"
#include "engine/jobs.h"
#include "settings/window_state.h"

namespace {

// Held as std::wstring, not as the pointers of the header, so that a mark can stand left of a +
// with a literal, as in kRefusalMark + L"it ".
const std::wstring kWarningMark = kWarningLead;
const std::wstring kRefusalMark = kRefusalLead;

// The fields of a job, in the order of its slots.
constexpr int kJobFields[3] = {kOptionsEdit, kPrefixEdit, kSuffixEdit};

// A row comes into being by its column 0: that call inserts it when the row is not there yet, and
// any other call sets the text of an item that must exist. So a new row's column 0 has to be
// written before its other columns, and rows have to be added in order.
void SetItem(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item = {};
  item.iItem = row;
  item.iSubItem = column;
  item.mask = LVIF_TEXT;
  // The structure wants a writable pointer, but inserting and setting only read the text.
  item.pszText = const_cast<wchar_t*>(text.c_str());
  if (column == 0 && row >= ListView_GetItemCount(list)) {
    ListView_InsertItem(list, &item);
  } else {
    ListView_SetItem(list, &item);
  }
}

// The report line the check wrote that begins so, without that beginning; empty when none.
std::wstring ReportLine(const CheckState& state, const wchar_t* start) {
  const std::wstring lead = start;
  for (const std::wstring& line : state.lines) {
    // compare clips the piece to the line's own length, so a line shorter than the beginning just
    // differs. The first line that matches wins.
    if (line.compare(0, lead.size(), lead) == 0) return line.substr(lead.size());
  }
  return L"";
}

// Joins all findings of one slot with blanks, each under its own mark, so two of them read
// "Warning: a Warning: b". An empty result tells NoteOf to show the usual text instead.
std::wstring FindingsOf(const Session& s, int slot) {
  std::wstring text;
  for (const Finding& finding : s.state.findings) {
    if (finding.slot != slot) continue;
    if (!text.empty()) text += L" ";
    text += kWarningMark + ShownFromAnsi(FindingText(finding));
  }
  return text;
}

// The value's name, as the check's set command takes it, and where it lies in the file.
std::wstring WhereInFile(const Session& s, int slot) {
  if (!Editable(s)) return L"";
  const std::wstring key = WideFromAnsi(SlotKey(slot));
  const int line = SlotFileLine(s.edit, slot);
  if (line == 0) return key + L", not in the file yet: a save adds it. ";
  return key + L", file line " + std::to_wstring(line) + L". ";
}

// What the note beside a field says: why it cannot be saved, else the check's warnings about it,
// else what the value does now.
std::wstring NoteOf(const Session& s, int slot, const std::wstring& usual) {
  std::wstring note = WhereInFile(s, slot);
  // A refusal hides the findings about the slot, but the place in the file still leads the note.
  if (s.refusals[slot].refused) return note + kRefusalMark + L"it " + s.refusals[slot].problem;
  const std::wstring findings = FindingsOf(s, slot);
  return note + (findings.empty() ? usual : findings);
}

std::wstring EncoderUsual(const Session& s) {
  // Asked before the report is searched: with nothing started, the note says so and names no
  // encoder, whatever the report holds.
  if (s.state.plan.count == 0)
    return L"No job runs with these values, so no ffmpeg.exe is started.";
  std::wstring found = ReportLine(s.state, L"encoder: ");
  return found.empty() ? L"" : found + L".";
}

std::wstring SubfolderUsual(const Session& s) {
  const std::wstring now = ReportLine(s.state, L"sub-folder: ");
  // Cuts the report's remark in parentheses: "x (because y)" becomes "Now: x.". Without " (" find
  // gives npos, and substr then keeps the whole text.
  return L"Any text at all, even one blank, turns it on. " +
         (now.empty() ? L"" : L"Now: " + now.substr(0, now.find(L" (")) + L".");
}

std::wstring PostUsual(const Session& s) {
  // The program first: a note of two lines cuts off what follows a long path.
  const std::wstring program = ReportLine(s.state, L"post-command program: ");
  if (program.empty()) return L"It runs a program, with your rights, after the last job.";
  return L"It runs a program, with your rights: " + program + L", after the last job.";
}

// Tells what the folder means to the plug-in, from s.located, while the notes beside the fields
// use s.state. A usable file lists every finding of the folder; an unusable folder gives the
// session's own reason when there is one, else the first finding.
std::wstring FileStatus(const Session& s) {
  const std::wstring settings = ReportLine(s.located, L"settings file: ");
  switch (s.use) {
    case FolderUse::Settings: {
      std::wstring status = L"The plug-in reads " + settings + L".";
      for (const Finding& finding : s.located.findings) {
        status += L" " + (kWarningMark + ShownFromAnsi(FindingText(finding)));
      }
      return status;
    }
    case FolderUse::NoFile:
      return L"No settings file here: an export into this folder does nothing. Type the values, "
             L"or start from a preset (New from preset); Save makes " +
             SettingsName(s) + L".";
    case FolderUse::Unusable:
      if (!s.unusable.empty())
        return kWarningMark + L"The window cannot edit it: " + s.unusable + L".";
      // Goes on to the folder's finding after the switch.
      break;
  }
  // The folder's own finding says why the plug-in cannot use it.
  if (s.located.findings.empty()) return L"";
  return kWarningMark + ShownFromAnsi(FindingText(s.located.findings.front()));
}

std::wstring WarningPlace(const Finding& finding) {
  if (finding.slot < 0) return finding.job >= 0 ? WideFromAnsi(JobName(finding.job)) : L"folder";
  return L"line " + std::to_wstring(finding.slot + 1);
}

// Fills the list in three groups: values refused, the reason the file cannot be composed, then the
// check's findings. Each row added pushes one entry to warningSlots, so that the entry at a row's
// index is the slot of that row; a new kind of row must keep the two in step.
void ShowWarnings(SettingsWindow* w) {
  const Session& s = w->session;
  HWND list = Control(*w, kWarningsList);
  // Stops painting while the rows are replaced. It has to be switched on again below on every way
  // out, or the list stays frozen.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  w->warningSlots.clear();
  int row = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!s.refusals[slot].refused) continue;
    SetItem(list, row, 0, L"line " + std::to_wstring(slot + 1));
    SetItem(list, row, 1, kRefusalMark + L"it " + s.refusals[slot].problem);
    w->warningSlots.push_back(slot);
    ++row;
  }
  if (s.composeProblem.cause != ComposeCause::None) {
    SetItem(list, row, 0, L"file");
    SetItem(list, row, 1,
            kRefusalMark + ShownFromAnsi(s.composeProblem.text) +
                (s.composeProblem.rewriteHelps ? L" (Save offers to write it anew)" : L""));
    // This row stands for the file as a whole, so it carries no slot.
    w->warningSlots.push_back(-1);
    ++row;
  }
  // The folder's first, then by their line, as the fields lie in the window.
  std::vector<const Finding*> findings;
  // Pointers are sorted, not the findings, so the session keeps its own order. They point into
  // s.state.findings and hold as long as that vector is not changed.
  for (const Finding& finding : s.state.findings) findings.push_back(&finding);
  // Slot -1 sorts before slot 0, which puts the folder's findings on top; slots 4, -1, 2 come out
  // as -1, 2, 4. Being stable, the sort leaves several findings about one slot in the check's
  // order.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding* a, const Finding* b) { return a->slot < b->slot; });
  for (const Finding* finding : findings) {
    SetItem(list, row, 0, WarningPlace(*finding));
    SetItem(list, row, 1, ShownFromAnsi(FindingText(*finding)));
    w->warningSlots.push_back(finding->slot);
    ++row;
  }
  // An empty list still gets one row, so there is something to select and warningSlots has an
  // entry for it. row stays 0, and the title then reads "Warnings (0)".
  if (row == 0) {
    SetItem(list, 0, 0, L"");
    SetItem(list, 0, 1, s.use == FolderUse::Settings ? L"No warnings." : L"");
    w->warningSlots.push_back(-1);
  }
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Reads the selected row back from the list, so the selection has to be made first.
  ShowWarningDetail(w);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // What changed while painting was off has not been drawn, so the whole list is painted anew.
  InvalidateRect(list, nullptr, TRUE);
  // The page's title counts them.
  std::wstring title = L"Warnings (" + std::to_wstring(row) + L")";
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = title.data();
  TabCtrl_SetItem(Control(*w, kPages), static_cast<int>(Page::Warnings), &item);
}

}  // namespace

// Takes the text from the list's own row, not from the session, so it works for every kind of row
// without knowing which it is. With no row selected both buffers stay empty and the detail is
// cleared.
void ShowWarningDetail(SettingsWindow* w) {
  HWND list = Control(*w, kWarningsList);
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  wchar_t place[64] = L"";
  // A longer text is cut to 4095 characters and the ending null.
  wchar_t text[4096] = L"";
  if (row >= 0) {
    ListView_GetItemText(list, row, 0, place, 64);
    ListView_GetItemText(list, row, 1, text, 4096);
  }
  // The "No warnings." row has an empty place, and then the colon is left out as well.
  SetText(Control(*w, kWarningDetail),
          place[0] == L'\0' ? std::wstring(text) : std::wstring(place) + L": " + text);
}

namespace {

// Writes columns 1 to 3 and leaves column 0 alone. As SetItem inserts by column 0, the kJobCount
// rows must already be in the list when this runs.
void ShowJobs(SettingsWindow* w) {
  const CheckState& state = w->session.state;
  HWND list = Control(*w, kJobsList);
  for (int k = 0; k < kJobCount; ++k) {
    const JobFacts& job = state.jobs[k];
    int warnings = 0;
    for (const Finding& finding : state.findings) warnings += finding.job == k ? 1 : 0;
    // The three slots of a job lie side by side from OptionsSlot(k), in the order of kJobFields.
    // Each refused one adds to the count: one finding and a refused prefix show as 2.
    for (int i = 0; i < 3; ++i) warnings += w->session.refusals[OptionsSlot(k) + i].refused ? 1 : 0;
    SetItem(list, k, 1, job.runs ? L"yes" : L"no");
    SetItem(list, k, 2, warnings == 0 ? L"" : std::to_wstring(warnings));
    SetItem(list, k, 3, ShownFromAnsi(job.runs ? job.output : job.whyNot));
  }
}

// Lists what an export would start, in the order of the plan and not by job number. Lines end in
// CR LF, as a multi-line edit control needs to break them.
std::wstring CommandLines(const CheckState& state) {
  std::wstring text;
  for (int i = 0; i < state.plan.count; ++i) {
    const int k = state.plan.started[i];
    text +=
        L"job " + std::to_wstring(k) + L": " + ShownFromAnsi(state.jobs[k].command.text) + L"\r\n";
  }
  // A negative number means that no job stops the export, and then there is no abort line to
  // compose.
  if (state.plan.abandonedAt >= 0) {
    CommandLine abort;
    ComposeAbortLine(state.plan.abandonedAt, state.names.baseName, &abort);
    text += L"then: " + ShownFromAnsi(abort.text) + L"\r\n";
  }
  // Listed only below other lines: when nothing is started, the text stays empty and the closing
  // sentence is returned even if the slot holds a command.
  if (!text.empty() && state.settings.slot[kPostCommandSlot][0] != '\0') {
    text += L"post-command: " + ShownFromAnsi(state.settings.slot[kPostCommandSlot]) + L"\r\n";
  }
  return text.empty() ? L"No job runs: nothing is started and nothing is logged." : text;
}

}  // namespace

void ShowLastExport(SettingsWindow* w) {
  w->last = ReadLastExport(w->session.state);
  SetText(Control(*w, kLastMeaning), w->last.meaning);
  std::wstring log;
  const size_t shown = 200;
  // Shows the last 200 lines: of 250, the first shown is index 50. The test comes before the
  // subtraction because size_t would wrap to a huge number for a shorter log.
  const size_t first = w->last.lines.size() > shown ? w->last.lines.size() - shown : 0;
  for (size_t i = first; i < w->last.lines.size(); ++i)
    log += ShownFromAnsi(w->last.lines[i]) + L"\r\n";
  SetText(Control(*w, kLastLog), log);
  // The end of the log is what matters.
  SendMessageW(Control(*w, kLastLog), EM_SETSEL, log.size(), log.size());
  // Scrolls to the caret, so it has to follow the selection that moved the caret to the end.
  SendMessageW(Control(*w, kLastLog), EM_SCROLLCARET, 0, 0);
}

std::wstring TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  // One character more than the length, for the null that GetWindowTextW writes; the resize below
  // drops it. An empty control thus still gives a valid buffer of one.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Text that is already there is not set again. Setting it would put the caret of an edit control
// back to the start, send EN_CHANGE and repaint for nothing, and ShowAnalysis comes through here
// for many controls at once.
void SetText(HWND control, const std::wstring& text) {
  if (TextOf(control) != text) SetWindowTextW(control, text.c_str());
}

int FieldOfSlot(int slot) {
  if (slot == kEncoderDirSlot) return kEncoderEdit;
  if (slot == kSubfolderFlagSlot) return kSubfolderEdit;
  if (slot == kPostCommandSlot) return kPostEdit;
  // The remainder picks the field and drops the job: kFirstJobSlot + 4 gives 1, the prefix field.
  // The caller has to see to it that the slot's job is the one shown, and must not pass -1, which
  // is no index into the array.
  return kJobFields[(slot - kFirstJobSlot) % 3];
}

// The way back from FieldOfSlot. The three job fields are shared by all jobs, so the answer for
// them depends on w.job at the time of the call.
int SlotOfField(const SettingsWindow& w, int id) {
  switch (id) {
    case kEncoderEdit: return kEncoderDirSlot;
    case kSubfolderEdit: return kSubfolderFlagSlot;
    case kPostEdit: return kPostCommandSlot;
    case kOptionsEdit: return OptionsSlot(w.job);
    case kPrefixEdit: return NamePrefixSlot(w.job);
    case kSuffixEdit: return NameSuffixSlot(w.job);
    default: return -1;
  }
}

void SetStatus(SettingsWindow* w, const std::wstring& text) {
  SendMessageW(Control(*w, kStatusBar), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ShowTitle(SettingsWindow* w) {
  std::wstring title = WideFromAnsi(ThisGeneration().pluginName) + L" settings";
  if (w->open) {
    title = (w->session.dirty ? L"*" : L"") +
            (Editable(w->session) ? SettingsName(w->session) + L" - " : L"") + w->session.folder +
            L" - " + title;
  }
  SetText(w->window, title);
}

// Call it after w->job has changed: it renames the labels with the job's line numbers, fills the
// three fields and ends in ShowAnalysis, which brings the notes and facts to the same job.
void ShowJobFields(SettingsWindow* w) {
  const Session& s = w->session;
  const int k = w->job;
  const std::wstring line = L" (line ";
  SetText(Control(*w, kOptionsLabel),
          L"Op&tions" + line + std::to_wstring(OptionsSlot(k) + 1) + L"):");
  SetText(Control(*w, kPrefixLabel),
          L"Text bef&ore the name" + line + std::to_wstring(NamePrefixSlot(k) + 1) + L"):");
  SetText(Control(*w, kSuffixLabel),
          L"Text &after the name" + line + std::to_wstring(NameSuffixSlot(k) + 1) + L"):");
  // An edit control sends EN_CHANGE before SetWindowTextW returns, so the flag need only be up
  // around the calls that fill the fields.
  w->filling = true;
  for (int i = 0; i < 3; ++i)
    SetText(Control(*w, kJobFields[i]), s.fields[OptionsSlot(k) + i].text);
  w->filling = false;
  // Selecting another row makes the list send its change notification at once; by then w->job is
  // already k and filling is down again.
  ListView_SetItemState(Control(*w, kJobsList), k, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  ShowAnalysis(w);
}

void ShowAnalysis(SettingsWindow* w) {
  const Session& s = w->session;
  const CheckState& state = s.state;
  const int k = w->job;
  SetText(Control(*w, kFileStatus), FileStatus(s));
  SetText(Control(*w, kEncoderNote), NoteOf(s, kEncoderDirSlot, EncoderUsual(s)));
  SetText(Control(*w, kSubfolderNote), NoteOf(s, kSubfolderFlagSlot, SubfolderUsual(s)));
  SetText(Control(*w, kPostNote), NoteOf(s, kPostCommandSlot, PostUsual(s)));
  SetText(Control(*w, kOptionsNote), NoteOf(s, OptionsSlot(k), L"Begin them with a blank."));
  SetText(Control(*w, kPrefixNote),
          NoteOf(s, NamePrefixSlot(k), L"Usually empty: the output then lies in the folder."));
  SetText(
      Control(*w, kSuffixNote),
      NoteOf(s, NameSuffixSlot(k), L"Empty turns the job off; it usually holds the extension."));
  const JobFacts& job = state.jobs[k];
  std::wstring facts;
  if (s.use == FolderUse::Unusable) {
    facts = L"";
  } else if (!job.runs) {
    facts = L"Does not run: " + ShownFromAnsi(job.whyNot) + L".";
  } else if (state.plan.abandonedAt >= 0 && state.plan.abandonedAt < k) {
    facts = L"Is not reached: the export stops at job " + std::to_wstring(state.plan.abandonedAt) +
            L".";
  } else {
    facts = L"Runs, and writes the output file \"" + ShownFromAnsi(job.output) + L"\" in " +
            ShownFromAnsi(state.folder) + L".";
  }
  SetText(Control(*w, kJobFacts), facts);
  SetText(Control(*w, kCommandEdit),
          job.runs ? ShownFromAnsi(job.command.text) : std::wstring(L"(this job does not run)"));
  ShowJobs(w);
  ShowWarnings(w);
  SetText(Control(*w, kCommandsEdit), CommandLines(state));
  EnableWindow(Control(*w, kSaveButton), s.dirty);
  ShowTitle(w);
  ShowUnsaved(w);
  // Fields whose value cannot be saved get their colour.
  for (int id : {kEncoderEdit, kSubfolderEdit, kPostEdit, kOptionsEdit, kPrefixEdit, kSuffixEdit}) {
    InvalidateRect(Control(*w, id), nullptr, TRUE);
  }
}

void ShowUsable(SettingsWindow* w) {
  const bool editable = w->open && Editable(w->session);
  for (int id : {kEncoderEdit, kEncoderBrowse, kSubfolderEdit, kPostEdit, kJobsList, kOptionsEdit,
                 kPrefixEdit, kSuffixEdit, kUsePreset, kNewFromPreset}) {
    EnableWindow(Control(*w, id), editable);
  }
  EnableWindow(Control(*w, kTryButton), MayTry(*w));
}

void ShowSession(SettingsWindow* w) {
  const Session& s = w->session;
  w->filling = true;
  SetText(Control(*w, kFolderBox), w->open ? s.folder : L"");
  SetText(Control(*w, kEncoderEdit), s.fields[kEncoderDirSlot].text);
  SetText(Control(*w, kSubfolderEdit), s.fields[kSubfolderFlagSlot].text);
  SetText(Control(*w, kPostEdit), s.fields[kPostCommandSlot].text);
  w->filling = false;
  ShowUsable(w);
  ShowJobFields(w);
  ShowLastExport(w);
  SetStatus(w, !w->open ? L"Open a folder: type it, choose it with Browse, or drop it here."
               : s.use == FolderUse::Unusable ? L"The plug-in cannot use this folder."
                                              : L"Nothing is written until you save.");
}

void ShowRequest(SettingsWindow* w) {
  const Request& r = w->session.request;
  const Timeline& n = r.numbers;
  w->filling = true;
  SetText(Control(*w, kWidthEdit), std::to_wstring(n.width));
  SetText(Control(*w, kHeightEdit), std::to_wstring(n.height));
  // A whole rate is shown without its denominator: 25/1 as "25", 30000/1001 in full.
  SetText(Control(*w, kRateEdit),
          std::to_wstring(n.rateNum) + (n.rateDen == 1 ? L"" : L"/" + std::to_wstring(n.rateDen)));
  SetText(Control(*w, kAudioRateEdit), std::to_wstring(n.audioRate));
  SetText(Control(*w, kChannelsEdit), std::to_wstring(n.channels));
  SendMessageW(Control(*w, kAudioCheck), BM_SETCHECK,
               (n.flags & kAudioWantedBit) ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(Control(*w, kVideoCheck), BM_SETCHECK,
               (n.flags & kVideoWantedBit) ? BST_CHECKED : BST_UNCHECKED, 0);
  SetText(Control(*w, kSaveNameEdit), r.saveName);
  w->filling = false;
  // The base name is taken from the checked state, not from r.saveName, so the state must have
  // been worked out for this request before the note is shown.
  SetText(Control(*w, kRequestNote),
          L"The command lines are composed for this request, as the editor would pass it, and "
          L"Try streams it. The base name is the file name without its extension: \"" +
              ShownFromAnsi(w->session.state.names.baseName) + L"\". These are remembered.");
}

// Emptying a combo box also clears its edit part, so what is typed there is read first and put
// back after the folders are added.
void ShowRecent(SettingsWindow* w) {
  HWND box = Control(*w, kFolderBox);
  const std::wstring typed = TextOf(box);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& folder : w->recent) {
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  }
  w->filling = true;
  SetText(box, typed);
  w->filling = false;
}

// Rows are added in the order of kShippedPresets, so a row's index is the index of its preset.
// Sorting the list would break that.
void ShowPresets(SettingsWindow* w) {
  HWND list = Control(*w, kPresetsList);
  ListView_DeleteAllItems(list);
  for (int i = 0; i < kShippedPresetCount; ++i) {
    SetItem(list, i, 0, WideFromAnsi(PresetName(kShippedPresets[i])));
    SetItem(list, i, 1, WideFromAnsi(PresetDescription(kShippedPresets[i])));
  }
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
