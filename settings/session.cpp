#include "settings/session.h"

#include "check/check.h"
#include "check/folders.h"
#include "check/text.h"
#include "settings/saving.h"

namespace {

// The plug-in's pattern with its wildcard taken out: the name a settings file made from nothing
// gets.
std::wstring PlainSettingsName() {
  std::wstring name = WideFromAnsi(kSettingsPattern);
  name.erase(name.find(L'*'), 1);
  return name;
}

void FillFields(Session* session, const JobSettings& settings) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Field& field = session->fields[slot];
    field.base = settings.slot[slot];
    field.shown = ShownFromAnsi(field.base);
    field.text = field.shown;
  }
}

bool HasFinding(const CheckState& state, FindingKind kind) {
  for (const Finding& finding : state.findings) {
    if (finding.kind == kind) return true;
  }
  return false;
}

// Locates the folder and reads its file; the fields are not touched.
void Locate(Session* session) {
  session->located = CheckState();
  session->fileBytes.clear();
  const bool read =
      LocateSettings(session->folder, session->request.saveName, session->request.numbers,
                     &session->located, &session->fileBytes);
  if (read) {
    session->use = FolderUse::Settings;
    session->fileName = WideFromAnsi(session->located.choice.name);
  } else if (HasFinding(session->located, FindingKind::NoSettingsFile)) {
    session->use = FolderUse::NoFile;
    session->fileName = PlainSettingsName();
  } else {
    session->use = FolderUse::Unusable;
    session->fileName.clear();
  }
}

}  // namespace

void OpenFolder(const std::wstring& folder, const Request& request, Session* session) {
  session->folder = WithBackslash(FullFolderPath(folder));
  session->request = request;
  Locate(session);
  session->editing = session->fileBytes;
  JobSettings settings;
  ScanSettingsBytes(session->editing, &settings);
  FillFields(session, settings);
  Analyze(session);
}

void ChangeRequest(const Request& request, Session* session) {
  session->request = request;
  // Only the folder's findings are taken anew: the file stays as it was opened, so that a save
  // still notices a change on disk, and a new file keeps its name and notes.
  const Session before = *session;
  Locate(session);
  if (session->use != FolderUse::Unusable) {
    session->use = before.use;
    session->fileName = before.fileName;
    session->fileBytes = before.fileBytes;
  }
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
  JobSettings settings;
  ScanSettingsBytes(bytes, &settings);
  FillFields(session, settings);
  if (session->use == FolderUse::NoFile) {
    session->editing = bytes;
    session->fileName = WideFromAnsi(preset.fileName);
  }
  Analyze(session);
  return true;
}

void MarkSaved(Session* session) {
  Locate(session);
  session->editing = session->fileBytes;
  // Fields keep their text; what they stand for is now the saved value.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Field& field = session->fields[slot];
    if (session->refusals[slot].refused) continue;
    field.base = session->values[slot];
    field.shown = ShownFromAnsi(field.base);
    if (field.text == field.shown) continue;
    // A typed value whose shown form differs (a control character) is shown as it is saved.
    field.text = field.shown;
  }
  Analyze(session);
}

std::wstring SettingsPath(const Session& session) { return session.folder + session.fileName; }

void Analyze(Session* session) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Field& field = session->fields[slot];
    Refusal& refusal = session->refusals[slot];
    refusal = Refusal();
    std::string& value = session->values[slot];
    // An untouched field stands for its value byte for byte, whatever its shown form escapes.
    if (field.text == field.shown) {
      value = field.base;
      continue;
    }
    if (!ValueForFile(field.text, &value, &refusal.problem)) {
      refusal.refused = true;
      value = field.base;
    }
  }
  session->composeProblem.clear();
  if (!ComposeSaved(session->editing, session->values, &session->wouldSave,
                    &session->composeProblem)) {
    session->wouldSave = session->editing;
  }
  session->state = session->located;
  if (session->use != FolderUse::Unusable) AnalyzeSettings(session->wouldSave, &session->state);
  if (session->use == FolderUse::NoFile) {
    // Nothing to lose until a preset is taken or a value typed.
    bool typed = !session->editing.empty();
    for (const std::string& value : session->values) typed = typed || !value.empty();
    session->dirty = typed;
  } else {
    // A value typed that cannot be saved is a change too: it is not to be lost unasked.
    bool refused = false;
    for (const Refusal& refusal : session->refusals) refused = refused || refusal.refused;
    session->dirty = session->use == FolderUse::Settings &&
                     (session->wouldSave != session->fileBytes || refused);
  }
}
