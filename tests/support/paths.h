// Where this build's programs are, as Windows paths that Wine understands (the Unix root is Z:).
#pragma once

#include <string>

std::string WinePath(const std::string& unixPath);

std::string PluginPath();      // this generation's plug-in DLL
std::string HostSimPath();     // this generation's stand-in host
std::string DoubleDir();       // folder of the encoder double ffmpeg.exe, with a final backslash
std::string RealFfmpegDir();   // folder of the real Windows ffmpeg.exe, with a final backslash
bool RealFfmpegPresent();
std::string ScratchRoot();     // folder for the tests' temporary folders, with a final backslash
