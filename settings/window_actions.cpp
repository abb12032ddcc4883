// What the window's commands do: open a folder, browse, save, take a preset, change the request,
// go to a warning's field, copy the command lines, remember.
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

#include "check/cli.h"
#include "check/folders.h"
#include "check/scan.h"
#include "check/settings_edit.h"
#include "check/shown.h"
#include "check/text.h"
#include "common/parse.h"
#include "common/text.h"
#include "settings/remember.h"
#include "settings/window_state.h"

namespace {

std::wstring ProgramTitle() { return WideFromAnsi(ThisGeneration().pluginName) + L" settings"; }

// A folder from the shell's own chooser; empty when the user cancels.
std::wstring ChooseFolder(HWND owner, const std::wstring& start, const wchar_t* title) {
  // Needs COM initialised on this thread; without it the dialog cannot be made and the result is
  // empty, just as after a cancel.
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return L"";
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(title);
  IShellItem* folder = nullptr;
  if (!start.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
    dialog->SetFolder(folder);
    folder->Release();
  }
  std::wstring chosen;
  IShellItem* result = nullptr;
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&result))) {
    wchar_t* path = nullptr;
    if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      chosen = path;
      CoTaskMemFree(path);
    }
    result->Release();
  }
  dialog->Release();
  return chosen;
}

// The value is written only on success: 0, a negative number or text that is no number leaves it
// alone.
bool ParsePositive(const std::wstring& text, int32_t* value) {
  int32_t parsed = 0;
  if (!ParseInt32(ToUtf8(text), &parsed) || parsed <= 0) return false;
  *value = parsed;
  return true;
}

// "30000/1001", or a whole number of frames a second.
bool ParseFrameRate(const std::wstring& text, int32_t* num, int32_t* den) {
  // "30000/1001" gives 30000 and 1001, "25" gives 25 and 1. A failure may leave num and den
  // changed, so the caller parses into a copy.
  const std::string utf8 = ToUtf8(text);
  if (utf8.find('/') != std::string::npos) return ParseRate(utf8, num, den) && *num > 0 && *den > 0;
  *den = 1;
  return ParseInt32(utf8, num) && *num > 0;
}

// The ffmpeg folder that presets are adapted with: line 1 as typed, with its final backslash.
bool EncoderDirForPreset(SettingsWindow* w, std::string* dir) {
  const Session& s = w->session;
  if (s.refusals[kEncoderDirSlot].refused) return false;
  *dir = s.edit.values[kEncoderDirSlot];
  if (dir->empty()) return false;
  if (!EndsWithSeparator(dir->c_str())) *dir += '\\';
  return true;
}

}  // namespace

// MessageBoxW runs a message loop of its own, so the window goes on handling messages, the trial's
// among them, until the answer comes.
int Ask(SettingsWindow* w, const std::wstring& text, UINT buttons) {
  if (w->options.ask != nullptr) return w->options.ask(w->window, text, buttons);
  return MessageBoxW(w->window, text.c_str(), ProgramTitle().c_str(), buttons);
}

// The checks of the typed folder leave the open session untouched when they fail. The question
// about unsaved changes comes after them, so nobody is asked to save for a folder that cannot be
// opened. Once OpenFolder has filled the session anew, the parts of the window that show it are
// renewed.
void OpenFolderInWindow(SettingsWindow* w, const std::wstring& typed) {
  // Running stays true until the worker has been joined, not just until the trial ends.
  if (w->trial.Running()) {
    SetStatus(w, L"A trial is running: another folder can be opened once it has ended (Esc "
                 L"cancels it).");
    return;
  }
  // An empty box names no folder (the program's own current folder is nobody's choice).
  if (typed.find_first_not_of(L' ') == std::wstring::npos) {
    SetStatus(w, L"Type the folder to open, or choose it with Browse.");
    SetFocus(Control(*w, kFolderBox));
    return;
  }
  std::wstring folder = FullFolderPath(typed);
  // A settings file (or any file) stands for its folder.
  if (IsFile(folder)) folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
  if (!IsFolder(folder)) {
    // A recent folder that has gone since leaves the list; what was typed stays in the box, to
    // be put right.
    const bool wasRecent = RemoveRecent(&w->recent, WithBackslash(folder));
    Ask(w,
        L"There is no folder " + folder + L"." +
            (wasRecent ? L" It is taken off the list of recent folders." : L""),
        MB_OK | MB_ICONWARNING);
    if (wasRecent) {
      ShowRecent(w);
      Remember(w);
    }
    SetFocus(Control(*w, kFolderBox));
    return;
  }
  if (!MayDiscard(w)) return;
  OpenFolder(folder, w->session.request, &w->session);
  w->open = true;
  // The first job that runs is the one shown.
  const JobPlan& plan = w->session.state.plan;
  w->job = plan.count > 0 ? plan.started[0] : 0;
  // The session's folder ends in a backslash, the same form in which RemoveRecent looks a folder
  // up above.
  AddRecent(&w->recent, w->session.folder);
  ShowRecent(w);
  ShowSession(w);
  ShowRequest(w);
  ShowTrialIdle(w);
  // Where to go next: a folder without a settings file starts from a preset.
  if (w->session.use == FolderUse::NoFile) {
    ShowPage(w, Page::Presets);
  } else if (w->page == Page::Presets) {
    ShowPage(w, Page::Warnings);
  }
  Remember(w);
}

void BrowseForFolder(SettingsWindow* w) {
  const std::wstring chosen =
      ChooseFolder(w->window, w->open ? w->session.folder : L"", L"The folder you export into");
  if (!chosen.empty()) OpenFolderInWindow(w, chosen);
}

void BrowseForEncoder(SettingsWindow* w) {
  const std::wstring chosen =
      ChooseFolder(w->window, TextOf(Control(*w, kEncoderEdit)), L"The folder of ffmpeg.exe");
  if (chosen.empty()) return;
  // The plug-in puts the folder right in front of ffmpeg.exe: it needs its final backslash.
  SetText(Control(*w, kEncoderEdit), WithBackslash(chosen));
  SetFocus(Control(*w, kEncoderEdit));
}

// Saves in up to three attempts: as the file stands, then written anew if that helps and the user
// agrees, then over a version changed on disk if the user agrees. True means that nothing is left
// unsaved, which MayDiscard relies on before it lets the session go; a refusal, a failure or a No
// gives false.
bool SaveSettings(SettingsWindow* w) {
  Session& s = w->session;
  if (!w->open || !Editable(s)) return false;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!s.refusals[slot].refused) continue;
    GoToSlot(w, slot);
    Ask(w,
        L"Line " + std::to_wstring(slot + 1) + L" (" + WideFromAnsi(SlotKey(slot)) +
            L") cannot be saved: it " + s.refusals[slot].problem + L".\n\nNothing was written.",
        MB_OK | MB_ICONERROR);
    return false;
  }
  const std::wstring path = SettingsPath(s);
  SaveRequest request;
  SaveOutcome outcome = SaveSettingsEdit(&s.edit, request);
  if (outcome.status == SaveStatus::Refused && outcome.problem.rewriteHelps) {
    // In place the file cannot give the values: written anew, it can.
    SettingsEdit rewritten = s.edit;
    // The rewrite is tried on a copy, only to word the question. The session's own edit changes
    // after a Yes, in RewriteOnSave, so a No leaves it as it was.
    std::string ignored;
    const std::wstring summary = ChooseRewrite(&rewritten, &ignored)
                                     ? WideFromAnsi(RewriteSummary(rewritten))
                                     : std::wstring();
    if (Ask(w,
            SettingsName(s) + L" cannot be saved as it is: " + ShownFromAnsi(outcome.problem.text) +
                L".\n\nWrite it anew instead (" + summary + L")?",
            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      SetStatus(w, L"Not saved.");
      return false;
    }
    std::wstring problem;
    if (!RewriteOnSave(&s, &problem)) {
      Ask(w, L"The file cannot be written anew: " + problem + L".", MB_OK | MB_ICONERROR);
      return false;
    }
    // RewriteOnSave can change what untouched fields stand for, so they are shown again before the
    // second attempt.
    ShowSession(w);
    outcome = SaveSettingsEdit(&s.edit, request);
  }
  // Comes after the rewrite, since the second attempt too can find the file changed on disk.
  if (outcome.status == SaveStatus::ChangedOnDisk) {
    const wchar_t* what = outcome.disk == DiskChange::Removed ? L" is gone, or cannot be read"
                          : outcome.disk == DiskChange::OtherFileRead
                              ? L" is no longer the file the plug-in reads here"
                          : outcome.disk == DiskChange::Appeared
                              ? L": the folder has a settings file now, made by another program"
                              : L" has changed on disk since it was opened here";
    const std::wstring over = outcome.path == path ? L"it" : outcome.path;
    if (Ask(w, path + what + L".\n\nSave over " + over + L", and lose what was changed there?",
            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      SetStatus(w, L"Not saved.");
      return false;
    }
    // Set only after the user's consent and for this one save: the request is local, so the next
    // save asks again.
    request.overwriteChanged = true;
    outcome = SaveSettingsEdit(&s.edit, request);
  }
  switch (outcome.status) {
    case SaveStatus::Saved:
    case SaveStatus::NothingToSave: break;
    case SaveStatus::Refused:
      Ask(w,
          SettingsName(s) + L" cannot be saved: " + ShownFromAnsi(outcome.problem.text) +
              (outcome.problem.rewriteProblem.empty()
                   ? L""
                   : L"; nor written anew: " + ShownFromAnsi(outcome.problem.rewriteProblem)) +
              L".\n\nNothing was written.",
          MB_OK | MB_ICONERROR);
      if (outcome.problem.slot >= 0) GoToSlot(w, outcome.problem.slot);
      return false;
    case SaveStatus::ChangedOnDisk:
    case SaveStatus::Failed:
      Ask(w,
          outcome.path + L" cannot be saved: " + ReplaceFailureText(outcome.replace) +
              L".\n\nThe file is as it was.",
          MB_OK | MB_ICONERROR);
      return false;
  }
  MarkSaved(&s);
  ShowSession(w);
  SetStatus(w, L"Saved " + outcome.path +
                   (outcome.replace.previous.empty()
                        ? L"."
                        : L"; the previous file is kept " +
                              KeptAsText(outcome.replace.previous, outcome.replace.replacedOlder) +
                              L"."));
  return true;
}

// Yes allows it only if the save went through, No allows it, Cancel does not. A save that fails
// therefore keeps the old session open, with the typed values.
bool MayDiscard(SettingsWindow* w) {
  if (!w->open || !w->session.dirty) return true;
  const int answer =
      Ask(w, L"The changes to " + SettingsPath(w->session) + L" are not saved.\n\nSave them first?",
          MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) return SaveSettings(w);
  return answer == IDNO;
}

void UseSelectedPreset(SettingsWindow* w) {
  // The selected row is used directly as an index into kShippedPresets, so the list must keep that
  // order. No selection gives -1.
  const int index = ListView_GetNextItem(Control(*w, kPresetsList), -1, LVNI_SELECTED);
  if (index < 0 || index >= kShippedPresetCount || !w->open) return;
  std::string dir;
  if (!EncoderDirForPreset(w, &dir)) {
    Ask(w,
        L"Fill in the ffmpeg folder (line 1) first: the preset gets it, and its post-command "
        L"runs a script from there.",
        MB_OK | MB_ICONINFORMATION);
    SetFocus(Control(*w, kEncoderEdit));
    return;
  }
  const ShippedPreset& preset = kShippedPresets[index];
  // Only values loaded from a file are asked about; where the folder has no file yet, the preset
  // goes in without a question.
  if (w->session.load == LoadStatus::Loaded &&
      Ask(w,
          L"Replace every value of " + SettingsName(w->session) + L" with those of the preset " +
              WideFromAnsi(PresetName(preset)) +
              L"? The file keeps its own notes; nothing is written until you save.",
          MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  std::wstring problem;
  if (!UsePreset(&w->session, preset, dir, &problem)) {
    Ask(w, L"The preset cannot take this ffmpeg folder: " + problem + L".", MB_OK | MB_ICONWARNING);
    return;
  }
  ShowSession(w);
  SetStatus(w, L"Filled in from the preset " + WideFromAnsi(PresetName(preset)) +
                   L", with the ffmpeg folder " + WideFromAnsi(dir) + L". Save writes it.");
  ShowPage(w, Page::Warnings);
}

// Does nothing while w->filling is set, so code that sets it can write the boxes without a
// half-changed request being read back.
void ReadRequestFields(SettingsWindow* w) {
  if (w->filling) return;
  // Parsing goes into a copy. With one bad field the session keeps its last good request, even if
  // other fields had already been parsed.
  Request request = w->session.request;
  Timeline& n = request.numbers;
  bool good = ParsePositive(TextOf(Control(*w, kWidthEdit)), &n.width) &&
              ParsePositive(TextOf(Control(*w, kHeightEdit)), &n.height) &&
              ParseFrameRate(TextOf(Control(*w, kRateEdit)), &n.rateNum, &n.rateDen) &&
              ParsePositive(TextOf(Control(*w, kAudioRateEdit)), &n.audioRate) &&
              ParsePositive(TextOf(Control(*w, kChannelsEdit)), &n.channels);
  // Both bits are cleared and then set from the check boxes; the other flags of the timeline stay
  // as they were.
  n.flags &= ~(kAudioWantedBit | kVideoWantedBit);
  if (SendMessageW(Control(*w, kAudioCheck), BM_GETCHECK, 0, 0) == BST_CHECKED) {
    n.flags |= kAudioWantedBit;
  }
  if (SendMessageW(Control(*w, kVideoCheck), BM_GETCHECK, 0, 0) == BST_CHECKED) {
    n.flags |= kVideoWantedBit;
  }
  request.saveName = TextOf(Control(*w, kSaveNameEdit));
  good = good && !request.saveName.empty();
  if (!good) {
    SetStatus(w, L"The request needs whole numbers above 0, a rate such as 30000/1001, and a file "
                 L"name.");
    return;
  }
  if (w->open) {
    // The folder may be usable for this request and not for the one before, or the other way.
    ChangeRequest(request, &w->session);
    ShowUsable(w);
    ShowAnalysis(w);
    ShowRequest(w);
    ShowLastExport(w);
  } else {
    // With no folder open the request is just kept; OpenFolderInWindow passes it on when a folder
    // is opened.
    w->session.request = request;
  }
  Remember(w);
}

void GoToSlot(SettingsWindow* w, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  if (slot >= kFirstJobSlot) {
    // Each job has three slots in a row: kFirstJobSlot + 4 gives 4 / 3 = 1, the second job. The
    // fields are switched to that job before one of them gets the focus.
    const int k = (slot - kFirstJobSlot) / 3;
    if (k != w->job) {
      w->job = k;
      ShowJobFields(w);
    }
  }
  HWND field = Control(*w, FieldOfSlot(slot));
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void CopyCommandLines(SettingsWindow* w) {
  const std::wstring text = TextOf(Control(*w, kCommandsEdit));
  // Fails while another program has the clipboard open; nothing is changed then, not even the
  // status line.
  if (!OpenClipboard(w->window)) return;
  EmptyClipboard();
  // One more character for the closing zero that CF_UNICODETEXT needs: 5 characters take (5 + 1) *
  // 2 = 12 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory != nullptr) {
    void* at = GlobalLock(memory);
    memcpy(at, text.c_str(), bytes);
    GlobalUnlock(memory);
    // The clipboard owns the memory once it takes it.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
  SetStatus(w, L"The command lines are on the clipboard.");
}

// Stores the whole remembered state each time, so a caller need not say what changed. The request
// comes from the session, not from the boxes, so text that ReadRequestFields turned down is not
// stored.
void Remember(SettingsWindow* w) {
  Remembered remembered;
  remembered.recent = w->recent;
  remembered.request = w->session.request;
  remembered.placement.length = sizeof remembered.placement;
  remembered.placed = GetWindowPlacement(w->window, &remembered.placement) != 0;
  Store(w->options.registryKey, remembered);
}

void Recall(SettingsWindow* w) {
  const Remembered remembered = Recall(w->options.registryKey);
  w->recent = remembered.recent;
  w->session.request = remembered.request;
  if (remembered.placed) {
    WINDOWPLACEMENT placement = remembered.placement;
    // Minimised, it comes back as it was before: maximised, or not.
    w->maximised =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED));
    // Hidden until the program shows it (ShowSettingsWindow).
    placement.showCmd = SW_HIDE;
    // With showCmd now SW_HIDE the placement no longer says that the window was maximised;
    // w->maximised carries that to ShowSettingsWindow.
    SetWindowPlacement(w->window, &placement);
  }
}
