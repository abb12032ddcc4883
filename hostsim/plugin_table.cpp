/*
 * Loads the plug-in DLL, fetches its table twice and names the first reason why the table cannot
 * be used. LoadPluginTable has to succeed first, as TableProblem judges the two views it fills in.
 * The module is not freed here, so the plug-in's code stays mapped for later calls.
 */
#include "hostsim/plugin_table.h"

#include <windows.h>

#include <cstdio>

#include "common/text.h"

bool LoadPluginTable(const std::wstring& dll, LoadedTable* loaded) {
  const std::string name = ToUtf8(dll);
  HMODULE module = LoadLibraryA(ToAnsi(dll).c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "hostsim%d: cannot load %s\n", HostBits(), name.c_str());
    return false;
  }
  // Through the generic function type, which the cast to the table's own form accepts.
  const AnyFunction getTable =
      reinterpret_cast<AnyFunction>(GetProcAddress(module, "GetOutputPluginTable"));
  if (getTable == nullptr) {
    std::fprintf(stderr, "hostsim%d: %s has no GetOutputPluginTable\n", HostBits(), name.c_str());
    return false;
  }
  if (!ReadPluginTable(getTable, &loaded->first) || !ReadPluginTable(getTable, &loaded->second)) {
    std::fprintf(stderr, "hostsim%d: GetOutputPluginTable of %s returned null\n", HostBits(),
                 name.c_str());
    return false;
  }
  return true;
}

const char* TableProblem(const LoadedTable& loaded) {
  // Compares where the two tables lie, not their contents. The checks below look at the second
  // view, the one whose entry the export calls.
  if (loaded.first.address != loaded.second.address) {
    return "GetOutputPluginTable returned a different table on its second call";
  }
  if (loaded.second.entry == nullptr) return "the table has no output entry";
  if (!loaded.second.hasName) return "the table has no plug-in name";
  if (!loaded.second.hasFilter) return "the table has no file filter";
  return nullptr;
}
