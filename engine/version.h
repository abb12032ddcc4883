// The plug-ins' version, shown in their information texts and used to name release archives.
#pragma once

#define PLUGIN_VERSION "1.0.0"
