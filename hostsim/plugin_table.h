// Loading a plug-in and checking its table as the host does: GetOutputPluginTable called twice
// must give the same table, with an output entry, a name and a file filter.
#pragma once

#include <string>

#include "hostsim/generation.h"

struct LoadedTable {
  TableView first;
  TableView second;
};

// Loads the DLL (by its name in the ANSI code page) and calls GetOutputPluginTable twice. False
// after a message on stderr when the DLL, its export or a table is missing.
bool LoadPluginTable(const std::wstring& dll, LoadedTable* loaded);

// What is wrong with the table for the host, or null when nothing is.
const char* TableProblem(const LoadedTable& loaded);
