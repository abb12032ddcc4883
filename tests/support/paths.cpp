/*
 * Turns the Unix paths that the build defines as macros into Z: paths, so /a/b becomes Z:\a\b.
 * Folder functions add the final backslash, which lets callers append a file name directly.
 */
#include "support/paths.h"

#include <windows.h>

std::string WinePath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string PluginPath() { return WinePath(TEST_PLUGIN_PATH); }
std::string HostSimPath() { return WinePath(TEST_HOSTSIM_PATH); }
std::string DoubleDir() { return WinePath(TEST_DOUBLE_DIR) + "\\"; }
std::string RealFfmpegDir() { return WinePath(TEST_REAL_FFMPEG_DIR) + "\\"; }

bool RealFfmpegPresent() {
  return GetFileAttributesA((RealFfmpegDir() + "ffmpeg.exe").c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ScratchRoot() { return WinePath(TEST_BUILD_DIR "/test-scratch") + "\\"; }
