// One folder open in the settings window: what the plug-in finds there, the values as the user
// edits them, and the check of the bytes a save would write, made afresh after every edit. No
// window here: the window shows a session and hands it the user's typing.
#pragma once

#include <string>

#include "check/presets.h"
#include "check/report.h"

// The request the command lines are composed for: the timeline's numbers, and the file name chosen
// in the save dialog, which gives the base name.
struct Request {
  Timeline numbers = UsualProject();
  std::wstring saveName = L"clip.avi";
};

enum class FolderUse {
  Settings,  // the plug-in reads a settings file here
  NoFile,    // no settings file: one can be made here
  Unusable,  // the plug-in cannot use the folder, or cannot read the file it takes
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
  std::wstring problem;
};

struct Session {
  std::wstring folder;  // full path, with its final backslash
  Request request;
  FolderUse use = FolderUse::Unusable;
  CheckState located;     // after LocateSettings: the folder's own findings
  std::wstring fileName;  // the settings file read here, or the one a save makes
  std::string fileBytes;  // the file as opened or last saved
  std::string editing;    // what a save edits: the file's bytes, or a preset's for a new file
  Field fields[kSlotCount];

  // Made by Analyze after every change:
  std::string values[kSlotCount];  // what the plug-in would read from a save
  Refusal refusals[kSlotCount];
  std::wstring composeProblem;  // the bytes cannot be composed (a cut line)
  std::string wouldSave;        // the bytes a save writes
  CheckState state;             // the check of those bytes, with the folder's findings
  bool dirty = false;           // a save would change the file (or make one)
};

// Opens the folder as the plug-in would take it for that request. The process's current folder
// becomes the export folder, as at an export.
void OpenFolder(const std::wstring& folder, const Request& request, Session* session);

// The same folder for another request, keeping what the user typed.
void ChangeRequest(const Request& request, Session* session);

// A field's new text.
void SetFieldText(Session* session, int slot, const std::wstring& text);

// Fills every field from a shipped preset with the ffmpeg folder dir (ANSI, as typed, with its
// final backslash). For a folder without a settings file, the save writes the preset with its
// notes under its own file name. False, with the reason, when the preset cannot take that folder.
bool UsePreset(Session* session, const ShippedPreset& preset, const std::string& dir,
               std::wstring* problem);

// After the file was saved as session->wouldSave: it is now what is open.
void MarkSaved(Session* session);

// The path of the settings file that a save writes.
std::wstring SettingsPath(const Session& session);

// Makes the values, refusals, bytes and check from the fields.
void Analyze(Session* session);
