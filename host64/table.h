// The 64-bit plug-in table: eight 8-byte slots with UTF-16 strings; the output entry directly
// follows the information text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host64/request.h"

using RunExport64Op = int32_t (*)(const OutputRequest64* request);

struct OutputPluginTable64 {
  uint32_t tableFlags;
  uint32_t reserved4;
  const wchar_t* pluginName;
  const wchar_t* fileFilter;
  const wchar_t* pluginInfo;
  RunExport64Op outputEntry;
  const void* reserved[3];
};

static_assert(sizeof(OutputPluginTable64) == 64);
static_assert(offsetof(OutputPluginTable64, pluginInfo) == 24);
static_assert(offsetof(OutputPluginTable64, outputEntry) == 32);

using GetOutputPluginTable64Op = OutputPluginTable64* (*)();
