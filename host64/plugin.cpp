// Rerevuri2: the 64-bit host's output plug-in. Its one export hands the host the plug-in table,
// whose output entry runs the shared export engine built for Host64.
#include "engine/run.h"
#include "engine/version.h"
#include "host64/generation.h"
#include "host64/table.h"

namespace {

int32_t RunExport64(const OutputRequest64* request) { return RunExport<Host64>(request); }

const wchar_t kPluginName[] = L"Rerevuri2";
const wchar_t kFileFilter[] = L"Rerevuri2 (*.avi)\0*.avi\0";  // the literal's own NUL ends the list
const wchar_t kPluginInfo[] =
    L"Rerevuri2 " PLUGIN_VERSION " - exports the timeline through ffmpeg.exe, with encoder jobs "
    "read from a Redavuva*.txt settings file in the output folder";

OutputPluginTable64 table = {3, 0, kPluginName, kFileFilter, kPluginInfo, RunExport64, {}};

}  // namespace

extern "C" OutputPluginTable64* GetOutputPluginTable() { return &table; }
