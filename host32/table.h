// The 32-bit plug-in table: 32 four-byte words in writable static storage. Words the layout does
// not name stay zero; the output entry is word 6, after two null words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host32/request.h"

using RunExport32Op = int32_t(__cdecl*)(const OutputRequest32* request);

struct OutputPluginTable32 {
  uint32_t tableFlags;
  const char* pluginName;
  const char* fileFilter;
  const char* pluginInfo;
  const void* reserved16;
  const void* reserved20;
  RunExport32Op outputEntry;
  const void* reserved[25];
};

static_assert(sizeof(OutputPluginTable32) == 128);
static_assert(offsetof(OutputPluginTable32, pluginInfo) == 12);
static_assert(offsetof(OutputPluginTable32, outputEntry) == 24);

using GetOutputPluginTable32Op = OutputPluginTable32*(__cdecl*)();
