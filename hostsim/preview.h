// preview: what an export would do with the settings file in the save path's folder, read with the
// engine's own code, without starting, creating or writing anything.
#pragma once

#include "hostsim/cli.h"

int RunPreviewCommand(const CliOptions& options);
