// Redavuva: the 32-bit host's output plug-in. Its one export hands the host the plug-in table,
// whose output entry runs the shared export engine built for Host32.
#include "engine/run.h"
#include "engine/version.h"
#include "host32/generation.h"
#include "host32/table.h"

namespace {

int32_t __cdecl RunExport32(const OutputRequest32* request) { return RunExport<Host32>(request); }

const char kPluginName[] = "Redavuva";
const char kFileFilter[] = "Redavuva (*.avi)\0*.avi\0";  // the literal's own NUL ends the list
const char kPluginInfo[] =
    "Redavuva " PLUGIN_VERSION " - exports the timeline through ffmpeg.exe, with encoder jobs "
    "read from a Redavuva*.txt settings file in the output folder";

OutputPluginTable32 table = {0, kPluginName, kFileFilter, kPluginInfo, nullptr, nullptr,
                             RunExport32, {}};

}  // namespace

extern "C" OutputPluginTable32* __cdecl GetOutputPluginTable() {
  return &table;
}
