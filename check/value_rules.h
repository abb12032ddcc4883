// Shapes of settings values that are easy to get wrong. Each rule looks at one value as the
// plug-in reads it; none of them changes what the plug-in does.
#pragma once

#include <cstddef>
#include <string>

// True when the value holds bytes outside ASCII that form valid UTF-8: text saved as UTF-8, which
// the plug-in reads byte for byte in the ANSI code page.
bool LooksLikeUtf8(const std::string& value);

// True when the options name an output format (-f), so the output name needs no extension.
bool NamesFormat(const std::string& options);

// True when a blank is followed by '-' and a letter, as in " -c:a aac": ffmpeg options.
bool LooksLikeOptions(const std::string& value);

// True when the text ends in an extension: a dot with at least one character after it, behind the
// last folder separator.
bool HasExtension(const std::string& name);

// True when a file name leaves the folder it is relative to: absolute, on a drive, a UNC path, a
// URL other than a relative file: one, or climbing out with "..". A colon after a word that is no
// URL scheme ("clip -c:v") leaves nothing.
bool LeavesFolder(const std::string& name);

// The length of a URL's scheme ("file", "udp"), before the colon that ends it; 0 when the name
// begins with none. A drive letter is no scheme.
size_t SchemeLength(const std::string& name);

// True when a name is absolute or names a drive: it does not lie under the current folder.
bool IsAbsolutePath(const std::string& name);

// True when a name is a UNC path (\\server\share), which Windows would reach over the network.
bool IsNetworkPath(const std::string& name);
