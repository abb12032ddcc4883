// The 32-bit generation's names: the plug-in and its file, the export log it writes in the output
// folder, and the stand-in host built to load it.
#pragma once

struct Host32Names {
  static constexpr const char* kPluginName = "Redavuva";
  static constexpr const char* kPluginFile = "Redavuva.dll";
  static constexpr const char* kLogName = "Redavuva.log";
  static constexpr const char* kHostSimFile = "hostsim32.exe";
};
