// A file written anew so that a crash, a full disk or a failure at any step leaves the old one as
// it was: the new bytes go into NAME.saving beside it and are flushed, a copy of the old file is
// held as NAME.saving-previous, then the new file takes the old one's name in one step
// (MoveFileExW, so the name never goes missing, as it does between ReplaceFileW's two renames
// under Wine), and the held copy becomes NAME.previous.
//
// None of these names ends in .txt, and an 8.3 short name takes its extension from the last dot
// (".PRE", ".SAV") and always holds a '~' in its first eight characters, so the plug-in's search
// (Redavuva*.txt, matched against long and short names) finds none of them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

enum class ReplaceStep {
  None,
  ReadOnly,      // the file is read-only: nothing is tried
  Folder,        // a folder has the file's name: nothing is tried
  Write,         // writing or flushing NAME.saving
  HoldPrevious,  // holding the old data under NAME.saving-previous
  Replace,       // the new file taking the old one's name
  NamePrevious,  // the held data becoming NAME.previous: the save itself is done
};

struct ReplaceOutcome {
  bool saved = false;  // the file holds the new bytes
  ReplaceStep failedAt = ReplaceStep::None;
  DWORD error = 0;             // Windows' error code of the failed step
  std::wstring previous;       // where the old file is kept; empty when there was none
  bool replacedOlder = false;  // an older file kept as NAME.previous is gone: one is kept
};

// Writes all the bytes into an open file; false, with the last error set, when it cannot.
using ByteWriter = bool (*)(HANDLE file, std::string_view bytes);

// path: the full path of the file, which may not exist yet. write: null for WriteFile itself.
bool ReplaceFileKeepingPrevious(const std::wstring& path, std::string_view bytes,
                                ReplaceOutcome* outcome, ByteWriter write = nullptr);

// A file (or folder) moved out of the way in two steps, so that the first can be undone: held
// under NAME.saving-previous, then kept as NAME.previous.
struct SetAside {
  std::wstring path;           // where it was
  std::wstring keptAs;         // where it is now; empty while it is still at path
  bool replacedOlder = false;  // an older file kept as NAME.previous is gone: one is kept
  DWORD error = 0;             // Windows' error code of the step that failed
};

// Renames it to PATH.saving-previous, replacing nothing (one left there by a cut-short run may
// be someone's only copy); false, with the error, when it cannot.
bool HoldAside(const std::wstring& path, SetAside* aside);
// Gives a held one its name back; false, with the error, when it cannot (it stays held).
bool PutBack(SetAside* aside);
// The held one becomes PATH.previous, in place of an older file of that name (a folder takes
// the place of nothing); false, with the error, when it cannot: it then stays held, where the
// plug-in does not read it either.
bool KeepHeld(SetAside* aside);

std::wstring PreviousPath(const std::wstring& path);
std::wstring HeldPath(const std::wstring& path);

// Where a file is kept, for the user: "as C:\f\Redavuva.txt.previous, which the plug-in does not
// read", and that the older file of that name is gone when it was replaced.
std::wstring KeptAsText(const std::wstring& keptAs, bool replacedOlder);

// "the file is read-only", "writing the new file failed (error 112: ...)", for the user.
std::wstring ReplaceFailureText(const ReplaceOutcome& outcome);
// Windows' own words for an error code, without the line end it ends with.
std::wstring ErrorText(DWORD error);
