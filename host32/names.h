// The 32-bit generation's file names: the plug-in, the export log it writes in the output folder,
// and the stand-in host built to load it.
#pragma once

struct Host32Names {
  static constexpr const char* kPluginFile = "Redavuva.dll";
  static constexpr const char* kLogName = "Redavuva.log";
  static constexpr const char* kHostSimFile = "hostsim32.exe";
};
