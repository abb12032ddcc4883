// The preview's view of the 32-bit plug-in's engine build.
#include "host32/generation.h"
#include "hostsim/preview_engine.h"

const PreviewEngine& ThisEngine() {
  static constexpr PreviewEngine engine = EngineOf<Host32>();
  return engine;
}
