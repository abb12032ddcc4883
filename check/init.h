// init: a shipped preset written into a folder, adapted to the user's ffmpeg folder, then checked;
// init --list: the presets with their descriptions.
#pragma once

#include "check/cli.h"

int RunInit(const CheckOptions& options);
int RunList();
