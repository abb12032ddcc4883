// hostsim32.exe / hostsim64.exe: the stand-in host. See --help.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "common/text.h"
#include "hostsim/cli/command_line.h"
#include "hostsim/commands.h"

int main() {
  // Traces and expected streams are byte-exact: no CR added to line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  CliOptions options;
  if (!ParseCommandLine(WideArguments(), &options)) return kUsageExit;
  switch (options.command) {
    case Command::Export: return RunExportCommand(options);
    case Command::Expected: return RunExpectedCommand(options);
    case Command::Table: return RunTableCommand(options);
    case Command::Help: break;
  }
  PrintUsage();
  return 0;
}
