/*
 * Checks typed values, edits the settings file's bytes and puts them on disk. ValueForFile turns
 * one typed value into the ANSI form that ComposeSaved expects; ComposeSaved changes only the
 * lines that need it and reads its own result back before accepting it; WriteSaved replaces the
 * file by way of a temporary one. Each gives false with a reason for the user, and ComposeSaved
 * touches no file.
 */
#include "settings/saving.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "check/file_lines.h"
#include "check/scan.h"
#include "check/text.h"
#include "engine/settings.h"

namespace {

constexpr const wchar_t* kSavingSuffix = L".saving";

// Has to run before another system call replaces the last error. If Windows has no text for the
// code, the number alone remains.
std::wstring SystemReason() {
  const DWORD error = GetLastError();
  wchar_t text[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 256, nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                        text[length - 1] == L'.' || text[length - 1] == L' ')) {
    --length;
  }
  return std::wstring(text, length) + L" (error " + std::to_wstring(error) + L")";
}

// The line end new lines get: the file's first one, or CR LF as Notepad writes.
std::string LineEndOf(const std::vector<FileLine>& lines) {
  for (const FileLine& line : lines) {
    if (!line.end.empty()) return line.end;
  }
  return "\r\n";
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Flushing before the file takes its final name puts the contents on disk ahead of the swap.
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  // CloseHandle and DeleteFileW may change the last error, so it is kept here and restored for
  // SystemReason.
  const DWORD error = GetLastError();
  ok = CloseHandle(file) && ok;
  if (!ok) {
    DeleteFileW(path.c_str());
    SetLastError(error);
  }
  return ok;
}

}  // namespace

bool ValueForFile(std::wstring_view typed, std::string* ansi, std::wstring* problem) {
  if (typed.find_first_of(L"\r\n") != std::wstring_view::npos) {
    *problem = L"it holds a line break, and every value is one line of the file";
    return false;
  }
  if (!AnsiFromWide(typed, ansi)) {
    *problem = L"it holds a character that the ANSI code page " + std::to_wstring(GetACP()) +
               L" cannot hold exactly, and the plug-in reads the file in that code page";
    return false;
  }
  // The limit is on ANSI bytes, not typed characters: a double-byte code page can take two bytes
  // for one character.
  if (ansi->size() > static_cast<size_t>(kTextCapacity - 1)) {
    *problem = L"it is " + std::to_wstring(ansi->size()) + L" bytes long, and the plug-in reads " +
               std::to_wstring(kTextCapacity - 1) + L" bytes of a line";
    return false;
  }
  return true;
}

// On false, bytes is either untouched or holds the rejected text, so it must not be saved.
bool ComposeSaved(std::string_view file, const std::string (&values)[kSlotCount],
                  std::string* bytes, std::wstring* problem) {
  JobSettings read;
  const SettingsScan scan = ScanSettingsBytes(file, &read);
  std::vector<FileLine> lines = SplitFileLines(file);
  const std::string end = LineEndOf(lines);
  const int present = static_cast<int>(scan.values.size()) < kSlotCount
                          ? static_cast<int>(scan.values.size())
                          : kSlotCount;
  for (int slot = 0; slot < present; ++slot) {
    // Unchanged slots are passed over before the check for a cut line, so such a line blocks a
    // save only when its own value changes.
    if (values[slot] == read.slot[slot]) continue;
    const ValueLine& at = scan.values[slot];
    if (at.rest) {
      *problem = L"value line " + std::to_wstring(slot + 1) + L" is the rest of file line " +
                 std::to_wstring(at.fileLine) +
                 L", which is longer than the plug-in reads: shorten that line in a text editor";
      return false;
    }
    // fileLine counts from 1. Only the text is replaced, and the line keeps its end.
    lines[static_cast<size_t>(at.fileLine - 1)].text = values[slot];
  }
  bytes->clear();
  for (const FileLine& line : lines) *bytes += line.text + line.end;
  // Without this, a new value would join an unterminated last line: "a" followed by "b" would read
  // as "ab".
  if (present < kSlotCount && !lines.empty() && lines.back().end.empty()) *bytes += end;
  for (int slot = present; slot < kSlotCount; ++slot) *bytes += values[slot] + end;
  // The plug-in must read exactly what the window shows.
  JobSettings back;
  ScanSettingsBytes(*bytes, &back);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (values[slot] != back.slot[slot]) {
      *problem = L"the file would not give value line " + std::to_wstring(slot + 1) +
                 L" as shown: its layout is unusual (look at it in a text editor)";
      return false;
    }
  }
  return true;
}

bool WriteSaved(const std::wstring& path, const std::string& bytes, std::wstring* problem) {
  const std::wstring saving = path + kSavingSuffix;
  if (!WriteWhole(saving, bytes)) {
    *problem = L"cannot write " + saving + L": " + SystemReason();
    return false;
  }
  const std::wstring previous = path + kPreviousSuffix;
  const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  // ReplaceFileW needs an existing target and keeps the old file as previous. A first save is a
  // plain move, which fails rather than overwrites if the file has appeared meanwhile.
  const bool replaced =
      exists ? ReplaceFileW(path.c_str(), saving.c_str(), previous.c_str(),
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
             : MoveFileExW(saving.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (!replaced) {
    *problem = L"cannot replace " + path + L": " + SystemReason();
    // Deleted only after SystemReason has read the error, which this call could change.
    DeleteFileW(saving.c_str());
    return false;
  }
  return true;
}
