/*
 * Creates scratch folders for tests and reads, writes and lists files in them byte for byte
 * through the Windows API. A test usually starts with MakeTestFolder, which clears what an earlier
 * run left under the same name, and then passes that path on. Folder and file name are joined by
 * plain concatenation, so folder paths must end with a backslash. Failures come back as false or
 * as an empty result, not as exceptions.
 */
#include "support/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/paths.h"

namespace {

// Empties the folder depth first, because RemoveDirectoryA refuses one that still has entries. A
// folder that does not exist is passed over quietly.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following these two entries would recurse into the same folder or climb out to its parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        // DeleteFileA fails on a read-only file, so the attribute is cleared first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string MakeTestFolder(const std::string& tag) {
  std::string name = "test";
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
  }
  // Parameterised tests have a slash in their names, which would act as a path separator:
  // Suite.Case/0 becomes Suite.Case_0. The tag is added afterwards and is not filtered.
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' ||
        c == '|' || c == '"')
      c = '_';
  }
  if (!tag.empty()) name += "." + tag;
  const std::string root = ScratchRoot();
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string folder = root + name + "\\";
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure too.
  return ok && written == bytes.size();
}

std::string ReadBytes(const std::string& path) {
  // Sharing write access lets a file be read while another handle still has it open for writing.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

bool WriteSettings(const std::string& folder, const std::vector<std::string>& lines,
                   const std::string& name) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteBytes(folder + name, bytes);
}

std::vector<std::string> LogLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    // Splits at the CR LF pair, so a lone LF stays inside its line. "a\r\nb" gives a and b;
    // "a\r\n" gives just a, without an empty last line.
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
