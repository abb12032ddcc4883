#include "check/replace_file.h"

namespace {

constexpr wchar_t kSavingSuffix[] = L".saving";
constexpr wchar_t kHeldSuffix[] = L".saving-previous";
constexpr wchar_t kPreviousSuffix[] = L".previous";

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A step that failed: what is left of this save is removed, so the folder is as it was.
bool Fail(ReplaceOutcome* outcome, ReplaceStep step, DWORD error, const std::wstring& saving,
          const std::wstring& held) {
  DeleteFileW(saving.c_str());
  if (!held.empty()) DeleteFileW(held.c_str());
  outcome->failedAt = step;
  outcome->error = error;
  outcome->previous.clear();
  return false;
}

// The new bytes in their own file, on the disk before anything else changes.
bool WriteFresh(const std::wstring& saving, std::string_view bytes, ByteWriter write,
                DWORD* error) {
  HANDLE file = CreateFileW(saving.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  bool ok = write(file, bytes) && FlushFileBuffers(file);
  *error = ok ? 0 : GetLastError();
  if (!CloseHandle(file) && ok) {
    *error = GetLastError();
    ok = false;
  }
  return ok;
}

}  // namespace

std::wstring PreviousPath(const std::wstring& path) { return path + kPreviousSuffix; }
std::wstring HeldPath(const std::wstring& path) { return path + kHeldSuffix; }

bool ReplaceFileKeepingPrevious(const std::wstring& path, std::string_view bytes,
                                ReplaceOutcome* outcome, ByteWriter write) {
  *outcome = ReplaceOutcome{};
  const std::wstring saving = path + kSavingSuffix;
  const std::wstring held = HeldPath(path);
  const std::wstring previous = PreviousPath(path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  // Windows refuses to replace a read-only file, Wine does not: the same answer on both.
  if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(outcome, ReplaceStep::Folder, ERROR_DIRECTORY, L"", L"");
  }
  if (existed && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return Fail(outcome, ReplaceStep::ReadOnly, ERROR_ACCESS_DENIED, L"", L"");
  }
  // Left by a save that was cut short; neither is read by anyone. Without the file itself, a held
  // one may be the only copy of a file init set aside, and nothing here needs its name.
  DeleteFileW(saving.c_str());
  if (existed) DeleteFileW(held.c_str());

  DWORD error = 0;
  if (!WriteFresh(saving, bytes, write != nullptr ? write : WriteAll, &error)) {
    return Fail(outcome, ReplaceStep::Write, error, saving, L"");
  }
  // A copy, not a hard link: a link shares the file's sharing state, so while another program
  // holds the file open it could not be removed again after a failed replace.
  if (existed && !CopyFileW(path.c_str(), held.c_str(), TRUE)) {
    return Fail(outcome, ReplaceStep::HoldPrevious, GetLastError(), saving, held);
  }
  if (!MoveFileExW(saving.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Fail(outcome, ReplaceStep::Replace, GetLastError(), saving, existed ? held : L"");
  }
  outcome->saved = true;
  if (!existed) return true;
  const bool older = Exists(previous);
  if (!MoveFileExW(held.c_str(), previous.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Saved all the same; the old data stays where it was held.
    outcome->failedAt = ReplaceStep::NamePrevious;
    outcome->error = GetLastError();
    outcome->previous = held;
    return true;
  }
  outcome->previous = previous;
  outcome->replacedOlder = older;
  return true;
}

bool HoldAside(const std::wstring& path, SetAside* aside) {
  *aside = SetAside{};
  aside->path = path;
  const std::wstring held = HeldPath(path);
  if (!MoveFileExW(path.c_str(), held.c_str(), MOVEFILE_WRITE_THROUGH)) {
    aside->error = GetLastError();
    return false;
  }
  aside->keptAs = held;
  return true;
}

bool PutBack(SetAside* aside) {
  if (!MoveFileExW(aside->keptAs.c_str(), aside->path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    aside->error = GetLastError();
    return false;
  }
  aside->keptAs.clear();
  return true;
}

bool KeepHeld(SetAside* aside) {
  const std::wstring previous = PreviousPath(aside->path);
  const DWORD attributes = GetFileAttributesW(aside->keptAs.c_str());
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  const bool older = Exists(previous);
  // A folder cannot replace anything; a file replaces an older previous file.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (folder ? 0 : MOVEFILE_REPLACE_EXISTING);
  if (!MoveFileExW(aside->keptAs.c_str(), previous.c_str(), flags)) {
    aside->error = GetLastError();
    return false;
  }
  aside->keptAs = previous;
  aside->replacedOlder = older;
  return true;
}

std::wstring KeptAsText(const std::wstring& keptAs, bool replacedOlder) {
  return L"as " + keptAs + L", which the plug-in does not read" +
         (replacedOlder ? L"; the older file of that name is gone (only one previous file is kept)"
                        : L"");
}

std::wstring ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  std::wstring shown = L"error " + std::to_wstring(error);
  return words.empty() ? shown : shown + L": " + words;
}

std::wstring ReplaceFailureText(const ReplaceOutcome& outcome) {
  const std::wstring why = L" (" + ErrorText(outcome.error) + L")";
  switch (outcome.failedAt) {
    case ReplaceStep::None: return L"";
    case ReplaceStep::ReadOnly:
      return L"the file is read-only: clear its read-only attribute to change it";
    case ReplaceStep::Folder:
      return L"a folder has the file's name, and the plug-in reads no settings there: rename or "
             L"move that folder";
    case ReplaceStep::Write: return L"the new file could not be written beside it" + why;
    case ReplaceStep::HoldPrevious: return L"the old file could not be kept" + why;
    case ReplaceStep::Replace: return L"the new file could not take the old one's place" + why;
    case ReplaceStep::NamePrevious:
      return L"the old file could not take its " + std::wstring(kPreviousSuffix) +
             L" name and is kept as " + outcome.previous + why;
  }
  return L"";
}
