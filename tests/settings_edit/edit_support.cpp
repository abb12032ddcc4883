#include "tests/settings_edit/edit_support.h"

#include <gtest/gtest.h>

#include <cstring>

SettingsEdit SettingsEditOf(const std::string& bytes) {
  SettingsEdit doc;
  OpenSettingsEditBytes(&doc, bytes);
  return doc;
}

void ApplyEdits(SettingsEdit* doc, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) {
    ValueProblem problem;
    EXPECT_TRUE(SetSettingsEditValue(doc, edit.slot, edit.value, &problem))
        << "slot " << edit.slot << ": " << problem.text;
  }
}

std::vector<std::string> EngineSlots(const std::string& bytes) {
  JobSettings settings;
  std::memset(&settings, 0, sizeof settings);
  ReadSlots(SettingsBytes{bytes.data(), bytes.size(), 0}, &settings);
  return {std::begin(settings.slot), std::end(settings.slot)};
}

std::vector<std::string> Matches(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + kSettingsPattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::vector<std::string> ShownValues(const SettingsEdit& doc) {
  return {std::begin(doc.values), std::end(doc.values)};
}

std::string Run(size_t n) {
  static const char kRun[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (size_t i = 0; i < n; ++i) text += kRun[i % (sizeof kRun - 1)];
  return text;
}
