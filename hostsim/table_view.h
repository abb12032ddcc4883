// What the host sees of a plug-in table: its words, its output entry and its strings, read the
// same way from either generation's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "common/text.h"

using AnyFunction = void (*)();

// What one call of GetOutputPluginTable returned, with the strings read as UTF-8 (64-bit) or as
// the plug-in's own bytes (32-bit).
struct TableView {
  const void* address = nullptr;
  int wordBytes = 0;
  std::vector<uint64_t> words;
  AnyFunction entry = nullptr;
  int entryWord = 0;
  bool hasName = false;
  bool hasFilter = false;
  bool hasInfo = false;
  std::string name;
  std::vector<std::string> filters;  // the list's strings in order, up to its empty string
  std::string info;
};

// The filter list is NUL-separated and ends with an empty string; a broken one stops here.
inline constexpr size_t kMostFilterStrings = 64;

inline std::string TableText(const char* text) { return text; }
inline std::string TableText(const wchar_t* text) { return ToUtf8(text); }

// A table of Word-sized words whose fields are named as in host32/table.h and host64/table.h.
template <class Word, class Table>
void ViewTable(const Table* table, TableView* view) {
  view->address = table;
  const Word* words = reinterpret_cast<const Word*>(table);
  view->wordBytes = sizeof(Word);
  view->words.assign(words, words + sizeof *table / sizeof(Word));
  view->entry = reinterpret_cast<AnyFunction>(table->outputEntry);
  view->entryWord = offsetof(Table, outputEntry) / sizeof(Word);
  view->hasName = table->pluginName != nullptr;
  view->hasFilter = table->fileFilter != nullptr;
  view->hasInfo = table->pluginInfo != nullptr;
  if (view->hasName) view->name = TableText(table->pluginName);
  if (view->hasInfo) view->info = TableText(table->pluginInfo);
  view->filters.clear();
  for (auto s = table->fileFilter;
       s != nullptr && *s != 0 && view->filters.size() < kMostFilterStrings;
       s += std::char_traits<std::remove_pointer_t<decltype(s)>>::length(s) + 1) {
    view->filters.push_back(TableText(s));
  }
}
