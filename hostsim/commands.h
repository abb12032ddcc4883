// The subcommands; each gives the process's exit code.
#pragma once

#include "hostsim/cli/command_line.h"

int RunExportCommand(const CliOptions& options);
int RunExpectedCommand(const CliOptions& options);
int RunTableCommand(const CliOptions& options);
