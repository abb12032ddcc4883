// The plug-ins' version, the one place it is written: their information texts, the version
// resource of every file in the release (cmake/version_resource.cmake) and the release archive's
// name take it from here.
#pragma once

#define PLUGIN_VERSION "1.1.0"
