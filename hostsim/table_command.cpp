// table: the plug-in table's words and strings, for a person to look at.
#include <cstdio>
#include <string>

#include "hostsim/commands.h"
#include "hostsim/generation.h"
#include "hostsim/plugin_table.h"

namespace {

// Two digits per byte: 26 prints as 0x0000001a for 4 bytes and with sixteen digits for 8.
std::string HexWord(uint64_t value, int bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llx", 2 * bytes, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

int RunTableCommand(const CliOptions& options) {
  LoadedTable table;
  if (!LoadPluginTable(options.plugin, &table)) return kUsageExit;
  // Prints the second call's table; the first serves only the comparison in TableProblem.
  const TableView& view = table.second;
  std::printf("table %s, %zu words of %d bytes\n",
              HexWord(reinterpret_cast<uintptr_t>(view.address), sizeof(void*)).c_str(),
              view.words.size(), view.wordBytes);
  for (size_t i = 0; i < view.words.size(); ++i) {
    // The offset is in bytes, so word 3 of an 8-byte table shows +24.
    std::printf("word %2zu +%-3zu %s%s\n", i, i * view.wordBytes,
                HexWord(view.words[i], view.wordBytes).c_str(),
                static_cast<int>(i) == view.entryWord ? "  output entry" : "");
  }
  std::printf("name %s\n", view.hasName ? view.name.c_str() : "(null)");
  if (!view.hasFilter) std::printf("filter (null)\n");
  for (size_t i = 0; i < view.filters.size(); ++i) {
    std::printf("filter %zu %s\n", i, view.filters[i].c_str());
  }
  std::printf("info %s\n", view.hasInfo ? view.info.c_str() : "(null)");
  // Tested after the printing, so a table the host would refuse can still be looked at. It ends
  // with the same exit code as a failed load.
  if (const char* problem = TableProblem(table)) {
    std::fprintf(stderr, "hostsim%d: %s\n", HostBits(), problem);
    return kUsageExit;
  }
  return 0;
}
