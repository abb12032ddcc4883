/*
 * Scans one folder and returns, sorted, the files whose names contain a plug-in's name without its
 * digits and end in a settings-like extension or none. Folders and the names the caller already
 * matched are dropped first, then two tests on lower-cased text decide. Nothing is kept between
 * calls.
 */
#include "check/look_alikes.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "host32/names.h"
#include "host64/names.h"

namespace {

// Both plug-ins read the same settings files, named after the first one.
constexpr const char* kPluginNames[] = {Host32Names::kPluginName, Host64Names::kPluginName};

// Extensions a settings file ends up with when saved or renamed by mistake.
constexpr const char* kSettingsLikeExtensions[] = {"", ".txt", ".text", ".ini", ".cfg", ".conf"};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// "redavuva", "rerevuri": a plug-in's name without its digits.
std::string Stem(const char* pluginName) {
  std::string stem;
  for (const char* p = pluginName; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') stem += *p;
  }
  return Lower(stem);
}

// The dot is part of the result: "a.b.TXT" gives ".txt". A name without a dot gives "", which the
// list holds as its first entry, while a final dot gives ".", which matches nothing there.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : Lower(name.substr(dot));
}

bool CarriesPluginName(const std::string& name) {
  const std::string lower = Lower(name);
  for (const char* plugin : kPluginNames) {
    if (lower.find(Stem(plugin)) != std::string::npos) return true;
  }
  return false;
}

bool SettingsLike(const std::string& name) {
  const std::string extension = Extension(name);
  return std::any_of(std::begin(kSettingsLikeExtensions), std::end(kSettingsLikeExtensions),
                     [&](const char* e) { return extension == e; });
}

}  // namespace

std::vector<std::string> FindLookAlikes(const std::string& folder,
                                        const std::vector<std::string>& matches) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA entry;
  // The star is added directly, so without the folder's final backslash this would list its
  // siblings. A failed search gives an empty list.
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    const std::string name = entry.cFileName;
    // In a do-while, continue goes to the FindNextFileA test, so a skipped entry still moves the
    // search on.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Compared byte for byte, so matches must spell the names as the folder does.
    if (std::find(matches.begin(), matches.end(), name) != matches.end()) continue;
    if (CarriesPluginName(name) && SettingsLike(name)) found.push_back(name);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::sort(found.begin(), found.end());
  return found;
}
