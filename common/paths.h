// Full paths of what the command line names, taken before anything changes the current folder.
#pragma once

#include <string>

// The full form of a path as Windows makes it from the current folder; the path as given when
// Windows makes none (an empty one, for example).
std::wstring FullPath(const std::wstring& path);
