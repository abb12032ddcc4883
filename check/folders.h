// Folders named on the command line, as full paths, and what a path names on disk.
#pragma once

#include <string>

// The full path of a folder given as it was typed; the current folder for an empty one.
std::wstring FullFolderPath(const std::wstring& path);

std::wstring WithBackslash(std::wstring folder);

bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);  // a file, not a folder

// The full path Windows makes of a name relative to a folder (ANSI, with its final backslash):
// trailing dots and blanks dropped, "." and ".." taken out. Empty when it makes none.
std::string FullNameIn(const std::string& folder, const std::string& name);

// The folder a full path lies in, with its final backslash; empty without one.
std::string FolderOfPath(const std::string& full);
