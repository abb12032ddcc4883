// The 64-bit generation's names: the plug-in and its file, the export log it writes in the output
// folder, and the stand-in host built to load it.
#pragma once

struct Host64Names {
  static constexpr const char* kPluginName = "Rerevuri2";
  static constexpr const char* kPluginFile = "Rerevuri2.dll";
  static constexpr const char* kLogName = "Rerevuri2.log";
  static constexpr const char* kHostSimFile = "hostsim64.exe";
};
