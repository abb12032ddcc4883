#include "settings/session.h"

#include "check/check.h"
#include "check/folders.h"
#include "check/text.h"

namespace {

// base is the value's bytes, shown its display form and text what the user edits. A field counts
// as edited exactly when text differs from shown, so all three are set together.
void FillFields(Session* session, const std::string (&values)[kSlotCount]) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Field& field = session->fields[slot];
    field.base = values[slot];
    field.shown = ShownFromAnsi(field.base);
    field.text = field.shown;
  }
}

const Finding* FirstFinding(const CheckState& state, FindingKind kind) {
  for (const Finding& finding : state.findings) {
    if (finding.kind == kind) return &finding;
  }
  return nullptr;
}

// A folder whose search names more than Windows takes: a file saved there would never be read.
bool OutOfReach(const CheckState& located) {
  return !located.choice.found && located.choice.searchLength > kLongestPath;
}

// The check's view of the folder for the session's request.
bool Locate(Session* session) {
  // Starts from an empty state, so nothing found for an earlier folder or request lingers.
  session->located = CheckState();
  std::string bytes;
  return LocateSettings(session->folder, session->request.saveName, session->request.numbers,
                        &session->located, &bytes);
}

// What the folder is to the window, from how its settings edit loaded and the check's view of it
// for the request.
void Settle(Session* session, bool read) {
  const Finding* noFile = session->load == LoadStatus::NoSettingsFile
                              ? FirstFinding(session->located, FindingKind::NoSettingsFile)
                              : nullptr;
  const bool outOfReach = OutOfReach(session->located);
  if (read && session->load == LoadStatus::Loaded) {
    session->use = FolderUse::Settings;
  } else if (noFile != nullptr && !outOfReach) {
    session->use = FolderUse::NoFile;
  } else {
    session->use = FolderUse::Unusable;
  }
  session->unusable =
      session->use == FolderUse::Unusable && read ? session->loadProblem : std::wstring();
  if (noFile != nullptr && outOfReach) session->unusable = ShownFromAnsi(FindingText(*noFile));
}

}  // namespace

void OpenFolder(const std::wstring& folder, const Request& request, Session* session) {
  session->folder = WithBackslash(FullFolderPath(folder));
  session->request = request;
  session->fromPreset = false;
  const bool read = Locate(session);
  std::string problem;
  session->load = LoadSettingsEdit(session->folder, &session->edit, &problem);
  session->loadProblem = WideFromAnsi(problem);
  Settle(session, read);
  FillFields(session, session->edit.values);
  Analyze(session);
}

void ChangeRequest(const Request& request, Session* session) {
  session->request = request;
  // Only the check's view is taken anew: the settings edit stays as it was opened, so that a save
  // still notices a change on disk.
  Settle(session, Locate(session));
  Analyze(session);
}

void SetFieldText(Session* session, int slot, const std::wstring& text) {
  session->fields[slot].text = text;
  Analyze(session);
}

bool UsePreset(Session* session, const ShippedPreset& preset, const std::string& dir,
               std::wstring* problem) {
  std::string bytes;
  std::string why;
  if (!AdaptPreset(preset, dir, &bytes, &why)) {
    *problem = WideFromAnsi(why);
    return false;
  }
  SettingsEdit made = session->edit;
  OpenSettingsEditBytes(&made, bytes);
  if (session->load == LoadStatus::NoSettingsFile) {
    session->edit = made;
    session->edit.fileName = preset.fileName;
  }
  FillFields(session, made.values);
  session->fromPreset = true;
  Analyze(session);
  return true;
}

bool RewriteOnSave(Session* session, std::wstring* problem) {
  std::string why;
  if (!ChooseRewrite(&session->edit, &why)) {
    *problem = WideFromAnsi(why);
    return false;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Field& field = session->fields[slot];
    if (field.text != field.shown) continue;
    field.base = session->edit.values[slot];
    field.shown = ShownFromAnsi(field.base);
    field.text = field.shown;
  }
  Analyze(session);
  return true;
}

void MarkSaved(Session* session) {
  session->load = LoadStatus::Loaded;
  session->loadProblem.clear();
  Settle(session, Locate(session));
  session->fromPreset = false;
  // Fields keep their text; what they stand for is now the saved value.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Field& field = session->fields[slot];
    if (session->refusals[slot].refused) continue;
    field.base = session->edit.values[slot];
    field.shown = ShownFromAnsi(field.base);
    field.text = field.shown;
  }
  Analyze(session);
}

bool Editable(const Session& session) {
  return session.load == LoadStatus::Loaded ||
         (session.load == LoadStatus::NoSettingsFile && !OutOfReach(session.located));
}

std::wstring SettingsPath(const Session& session) { return SettingsEditPath(session.edit); }

std::wstring SettingsName(const Session& session) {
  const std::wstring path = SettingsPath(session);
  // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole path is returned.
  return path.substr(path.find_last_of(L'\\') + 1);
}

void Analyze(Session* session) {
  SettingsEdit& edit = session->edit;
  bool refused = false;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Field& field = session->fields[slot];
    Refusal& refusal = session->refusals[slot];
    refusal = Refusal();
    ValueProblem problem;
    // An untouched field stands for its value byte for byte, whatever its shown form escapes.
    SetSettingsEditValue(&edit, slot, field.base, &problem);
    if (field.text == field.shown) continue;
    if (!SetSettingsEditValueWide(&edit, slot, field.text, &problem)) {
      refusal.refused = refused = true;
      refusal.problem = WideFromAnsi(problem.text);
    }
  }
  session->composeProblem = ComposeProblem();
  if (!ComposeSettingsEdit(edit, &session->wouldSave, &session->composeProblem)) {
    session->wouldSave = edit.bytes;
  }
  session->state = session->located;
  if (session->use != FolderUse::Unusable) AnalyzeSettings(session->wouldSave, &session->state);
  // What the user typed is theirs whatever the request.
  if (session->load == LoadStatus::NoSettingsFile) {
    // Nothing to lose until a preset is taken or a value typed.
    bool typed = session->fromPreset || refused;
    for (const std::string& value : edit.values) typed = typed || !value.empty();
    session->dirty = typed;
  } else {
    session->dirty = session->load == LoadStatus::Loaded && (SettingsEditModified(edit) || refused);
  }
}
