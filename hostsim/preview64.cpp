// The preview's view of the 64-bit plug-in's engine build.
#include "host64/generation.h"
#include "hostsim/preview_engine.h"

const PreviewEngine& ThisEngine() {
  static constexpr PreviewEngine engine = EngineOf<Host64>();
  return engine;
}
