// The 64-bit generation's file names: the plug-in, the export log it writes in the output folder,
// and the stand-in host built to load it.
#pragma once

struct Host64Names {
  static constexpr const char* kPluginFile = "Rerevuri2.dll";
  static constexpr const char* kLogName = "Rerevuri2.log";
  static constexpr const char* kHostSimFile = "hostsim64.exe";
};
