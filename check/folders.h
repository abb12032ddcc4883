// Folders named on the command line, as full paths, and what a path names on disk.
#pragma once

#include <string>

// The full path of a folder given as it was typed; the current folder for an empty one.
std::wstring FullFolderPath(const std::wstring& path);

std::wstring WithBackslash(std::wstring folder);

bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);  // a file, not a folder
