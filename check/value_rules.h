// Shapes of settings values that are easy to get wrong. Each rule looks at one value as the
// plug-in reads it; none of them changes what the plug-in does.
#pragma once

#include <cstddef>
#include <string>

// True when the value holds bytes outside ASCII that form valid UTF-8: text saved as UTF-8, which
// the plug-in reads byte for byte in the ANSI code page.
bool LooksLikeUtf8(const std::string& value);

// True when a blank is followed by '-' and a letter, as in " -c:a aac": ffmpeg options.
bool LooksLikeOptions(const std::string& value);

// True when a name is absolute or names a drive: it does not lie under the current folder.
bool IsAbsolutePath(const std::string& name);

// True when a name is a UNC path (\\server\share), which Windows would reach over the network.
bool IsNetworkPath(const std::string& name);
