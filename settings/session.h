// One folder open in the settings window: what the plug-in finds there, the settings file as a
// settings edit (check/settings_edit.h) whose values the user edits, and the check of the bytes a
// save would write, made afresh after every edit. No window here: the window shows a session and
// hands it the user's typing.
#pragma once

#include <string>

#include "check/presets.h"
#include "check/report.h"
#include "check/settings_edit.h"

// The request the command lines are composed for: the timeline's numbers, and the file name chosen
// in the save dialog, which gives the base name.
struct Request {
  Timeline numbers = UsualProject();
  std::wstring saveName = L"clip.avi";
};

enum class FolderUse {
  Settings,  // the plug-in reads a settings file here
  NoFile,    // no settings file: one can be made here
  Unusable,  // the plug-in cannot use the folder, or the file it takes cannot be edited
};

// What a field stands for: the value its text was filled with, and that text.
struct Field {
  std::string base;    // the value, as the file holds it
  std::wstring shown;  // its shown form, which the field was filled with
  std::wstring text;   // what the field holds now
};

// A typed value that cannot be saved, and why.
struct Refusal {
  bool refused = false;
  std::wstring problem;  // "holds a line break: ..."
};

struct Session {
  std::wstring folder;  // full path, with its final backslash
  Request request;
  // For this request: a request whose file name lies in a folder that is not there leaves the
  // plug-in no folder to use, while the settings file stays as editable as it was.
  FolderUse use = FolderUse::Unusable;
  CheckState located;  // after LocateSettings: the folder's own findings
  SettingsEdit edit;
  LoadStatus load = LoadStatus::NoFolder;  // how the settings edit came from the folder
  std::wstring loadProblem;                // why it did not load
  std::wstring unusable;  // why the file cannot be edited, when the check reads it all the same
  bool fromPreset = false;
  Field fields[kSlotCount];

  // Made by Analyze after every change:
  Refusal refusals[kSlotCount];
  ComposeProblem composeProblem;  // the bytes cannot give the values shown
  std::string wouldSave;          // the bytes a save writes
  CheckState state;               // the check of those bytes, with the folder's findings
  bool dirty = false;             // there is something a close would lose
};

// Opens the folder as the plug-in would take it for that request. The process's current folder
// becomes the export folder, as at an export.
void OpenFolder(const std::wstring& folder, const Request& request, Session* session);

// The same folder for another request, keeping what the user typed.
void ChangeRequest(const Request& request, Session* session);

// A field's new text.
void SetFieldText(Session* session, int slot, const std::wstring& text);

// Fills every field from a shipped preset with the ffmpeg folder dir (ANSI, with its final
// backslash), as init does. A folder without a settings file gets the preset with its notes
// under its own file name; a file keeps its own notes and takes the preset's values. False, with
// the reason, when the preset cannot take that folder.
bool UsePreset(Session* session, const ShippedPreset& preset, const std::string& dir,
               std::wstring* problem);

// Chooses to write the file anew (check/settings_edit.h), for a file that cannot be saved in place.
// Fields the user has not touched then stand for what the plug-in reads from the file's text.
bool RewriteOnSave(Session* session, std::wstring* problem);

// After SaveSettingsEdit saved the settings edit: the fields stand for what is now on disk.
void MarkSaved(Session* session);

// The settings edit can be changed and saved, whatever the request: the folder's settings file
// was loaded, or the folder has none yet.
bool Editable(const Session& session);

// The path of the settings file that a save writes.
std::wstring SettingsPath(const Session& session);
std::wstring SettingsName(const Session& session);

// Makes the values, refusals, bytes and check from the fields.
void Analyze(Session* session);
