// set FOLDER NAME=VALUE...: values of the settings file the plug-in reads in a folder changed by
// name, with the settings window's edit and saving. Saves all or nothing.
#pragma once

#include "check/cli.h"

int RunSet(const CheckOptions& options);
