// The check's findings as data: each warning is a record of its kind, the value line, slot or job
// it is about, and its text. The console prints them one "warning: " line each; the settings window
// shows each beside the field of its slot.
#pragma once

#include <string>
#include <vector>

enum class FindingKind {
  // The folder and the file the plug-in takes there.
  UnusableSavePath,
  SavePathLookAlike,
  FolderNotEntered,
  NoSettingsFile,
  SettingsIsFolder,
  SettingsNotOpened,
  SecondSettingsFile,
  LookAlikeFile,
  // The file's layout.
  Utf16File,
  ByteOrderMark,
  CutRead,
  ReadEndsBeforeLineEnd,
  TooManyValueLines,
  TooFewValueLines,
  Utf8Value,
  // Values.
  EncoderDirQuoted,
  EncoderDirBlanks,
  EncoderDirNoBackslash,
  OptionsNoLeadingBlank,
  OptionsOutputOfTheirOwn,
  OptionsWriteOutside,
  OptionsNoOverwrite,
  OptionsReadMissing,
  OptionsEndStream,
  NameLooksLikeOptions,
  NameBlankAtEdge,
  NameWithoutExtension,
  NameSplitsLine,
  // What the export does with them.
  OutputOutsideFolder,
  OutputFolderMissing,
  OutputPathTooLong,
  OutputNameRefused,
  OutputIsFolder,
  OutputOfAnotherJob,
  SubfolderNotMade,
  SubfolderRenamed,
  EncoderNotFound,
  EncoderNotFfmpeg,
  EncoderDependsOnEditor,
  EncoderOnNetwork,
  PostProgramNotFound,
  PostStartsOther,
  PostScriptNotFound,
};

struct Finding {
  FindingKind kind;
  int slot = -1;  // the slot (0 to 17) it is about; -1 for the folder, the file or a later line
  int job = -1;   // the job (0 to 4) it is about; -1 for none
  std::string text;  // in the ANSI code page, as the values it quotes
  int more = 0;      // further findings of the same kind folded into this one
};

// Adds a finding. Kinds that a file can hold without bound (cut lines) are folded into the first
// of their kind, which then counts the others.
void AddFinding(std::vector<Finding>* findings, FindingKind kind, int slot, int job,
                const std::string& text);

// The text as a report shows it: with the count of the folded ones.
std::string FindingText(const Finding& finding);
