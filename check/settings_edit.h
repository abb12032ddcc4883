// A settings file as the settings window and the check's set command load, edit and save it: the
// file's bytes as loaded, the 18 values exactly as the plug-in reads them, edits by slot in the
// ANSI code page, and the bytes to save, which the plug-in reads as exactly the values shown (the
// engine's reader checks them before anything is written).
//
// A save edits the file in place: every comment line and the order of the lines are kept, only the
// value lines whose values changed are changed, each line keeps its own end (but an empty value
// line right after a lone CR ends in CR LF, since a LF alone would end that CR's line), and a
// missing value line is added at the end. Where that cannot give the values (a value line that is
// the rest of a cut line, a byte-order mark, a UTF-16 file, a NUL byte), the save is refused with
// the cause, and the user may choose a rewrite instead: the 18 values in order, one a line, the
// comment lines kept, every line with the file's usual end, the text converted to the ANSI code
// page first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/replace_file.h"
#include "check/scan.h"
#include "engine/settings.h"

// The names the set command takes and the window labels its fields with: "encoderDir",
// "subfolderFlag", "postCommand", "job2.options", "job2.namePrefix", "job2.nameSuffix".
std::string SlotKey(int slot);
// The slot a name gives, in any letter case; -1 for none.
int SlotFromKey(std::string_view key);

// Why a value cannot be saved, whatever the file.
enum class ValueRefusal { None, NotInCodePage, LineBreak, Nul, TooLong, CommentMark };

struct ValueProblem {
  ValueRefusal refusal = ValueRefusal::None;
  int slot = -1;
  std::string text;  // in the ANSI code page, without the slot's name: "holds a line break: ..."
};

// A value typed in the window or given on the command line (UTF-16), in the ANSI code page exactly
// as the plug-in's own conversion gives it; false with the reason when it cannot be saved.
bool ValueFromWide(int slot, std::wstring_view wide, std::string* ansi, ValueProblem* problem);
// The same rules for a value already in the ANSI code page.
bool CheckValue(int slot, std::string_view ansi, ValueProblem* problem);

// Why the bytes to save cannot be composed.
enum class ComposeCause {
  None,
  ByteOrderMark,  // in place: the file begins with a UTF-8 byte-order mark
  Utf16,          // in place: the file is saved as UTF-16
  CutLine,        // in place: a changed value's line is longer than one read of the plug-in
  NulByte,        // in place: a changed or added value line lies at or after a NUL byte
  LineTooLong,    // a value with its line end is longer than one read: shorten it
  NotAsShown,     // the plug-in would read other values than those shown
};

struct ComposeProblem {
  ComposeCause cause = ComposeCause::None;
  int slot = -1;
  std::string text;            // for the user, in the ANSI code page
  bool rewriteHelps = false;   // a rewrite gives the values (ChooseRewrite, then compose again)
  std::string rewriteProblem;  // otherwise, why a rewrite does not
};

// The file on disk as the settings edit last saw it, to notice a change by anyone else.
struct DiskStamp {
  bool exists = false;
  uint64_t size = 0;
  FILETIME lastWrite{};
};

struct SettingsEdit {
  std::wstring folder;   // full path with its final backslash
  std::string fileName;  // the file the plug-in takes there; for a new file the caller's, or
                         // the pattern without its wildcard ("Redavuva.txt")
  DiskStamp stamp;       // the file when it was loaded or last saved
  std::string bytes;     // its bytes then ("" for a new file)
  SettingsScan scan;     // how the plug-in reads them
  JobSettings read;      // the slots the plug-in fills from them
  std::string values[kSlotCount];  // what is shown, and saved
  bool rewrite = false;            // the save writes the file anew (ChooseRewrite)
  std::string rewriteFrom;         // then: the file's text in the ANSI code page
};

enum class LoadStatus {
  Loaded,
  NoFolder,
  FolderNotInCodePage,  // the plug-in cannot name the folder
  NoSettingsFile,       // the settings edit is empty, ready for a new file (fileName is "")
  SettingsIsFolder,
  CannotOpen,
  TooLarge,
};

// The file the plug-in takes in the folder (a full path), read whole; problem says why not.
LoadStatus LoadSettingsEdit(const std::wstring& folder, SettingsEdit* doc, std::string* problem);
// The settings edit made from these bytes, as if loaded: the values are what the plug-in reads from
// them. Keeps the folder, the file name and the stamp.
void OpenSettingsEditBytes(SettingsEdit* doc, std::string_view bytes);

// The full path of the settings edit's file.
std::wstring SettingsEditPath(const SettingsEdit& doc);

// False, leaving the value as it was, when the value cannot be saved. A window sets only the fields
// the user changed: a value read from the file may hold bytes that have no UTF-16 form.
bool SetSettingsEditValue(SettingsEdit* doc, int slot, std::string_view ansi,
                          ValueProblem* problem);
bool SetSettingsEditValueWide(SettingsEdit* doc, int slot, std::wstring_view wide,
                              ValueProblem* problem);

// The slots whose shown values differ from what the plug-in reads from the file on disk.
std::vector<int> ChangedSlots(const SettingsEdit& doc);
// True when a save would write anything: a value changed, a rewrite was chosen, or the file is new.
bool SettingsEditModified(const SettingsEdit& doc);

// The file line (1-based) that holds the slot's value line in the loaded file; 0 when the file has
// none yet (a save adds it).
int SlotFileLine(const SettingsEdit& doc, int slot);

// The bytes to save; false with the cause when they cannot give the values shown.
bool ComposeSettingsEdit(const SettingsEdit& doc, std::string* bytes, ComposeProblem* problem);

// Chooses the rewrite. A file with a byte-order mark or in UTF-16 is first read as the text it
// holds, in the ANSI code page, and every value not edited becomes what the plug-in will read from
// that text (so choose it before editing: an edit keeps its slot, whose meaning may move); false
// with the reason when the text has characters the code page lacks.
bool ChooseRewrite(SettingsEdit* doc, std::string* problem);
// What the chosen rewrite does to this file, in words: "the 18 values in order, one a line, 3
// comment lines kept, every line ending in CR LF; the UTF-8 byte-order mark dropped".
std::string RewriteSummary(const SettingsEdit& doc);

enum class DiskChange {
  Unchanged,
  Changed,        // the file's bytes are not those loaded
  Removed,        // the file is gone, or cannot be read
  OtherFileRead,  // the plug-in now takes another file in the folder
  Appeared,       // a new settings edit, and the folder now has a settings file
};

// Looks at the folder as the plug-in would now.
DiskChange CompareWithDisk(const SettingsEdit& doc);

struct SaveRequest {
  bool overwriteChanged = false;  // save even when the file changed on disk since it was loaded
  ByteWriter write = nullptr;     // how the new file's bytes are written; null: WriteFile
};

enum class SaveStatus {
  Saved,
  NothingToSave,  // the file already holds these bytes
  Refused,        // the bytes cannot give the values shown: problem says why
  ChangedOnDisk,  // not saved: disk says how; ask, then save with overwriteChanged
  Failed,         // not saved, the old file as it was: replace says where it failed
};

struct SlotChange {
  int slot = 0;
  std::string before;  // what the plug-in read
  std::string after;   // what it reads now
  int fileLine = 0;    // of the saved file
  bool added = false;  // the line was added
};

struct SaveOutcome {
  SaveStatus status = SaveStatus::Refused;
  ComposeProblem problem;
  DiskChange disk = DiskChange::Unchanged;
  std::wstring path;  // the file saved, or that the save would write (over a change: with
                      // overwriteChanged); empty when refused
  ReplaceOutcome replace;
  std::vector<SlotChange> changes;
};

// Saves into the file the plug-in takes in the folder now (after a change on disk, with
// overwriteChanged, that may be another than the one loaded); afterwards the settings edit is that
// of the saved file, its name included, so later edits count from it.
SaveOutcome SaveSettingsEdit(SettingsEdit* doc, const SaveRequest& request = {});
