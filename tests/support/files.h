// Temporary folders and byte-exact files for tests.
#pragma once

#include <string>
#include <vector>

// A new, empty folder for the running test, named after it; the path ends with a backslash.
std::string MakeTestFolder(const std::string& tag = "");

bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);  // empty when missing
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The names in a folder (path ends with a backslash), without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);
inline int CountEntries(const std::string& folder) {
  return static_cast<int>(FolderEntries(folder).size());
}

// Writes a settings file of the given values, each line ended with CR LF.
bool WriteSettings(const std::string& folder, const std::vector<std::string>& lines,
                   const std::string& name = "Redavuva.txt");

// A log's lines, split at CR LF; a last line without CR LF is included as it stands.
std::vector<std::string> LogLines(const std::string& bytes);
