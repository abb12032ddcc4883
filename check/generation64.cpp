// The check's view of the 64-bit plug-in: the host hands over the UTF-16 path, which the plug-in
// converts itself; frame and sample sizes follow from the numbers.
#include <cstring>

#include "check/generation.h"
#include "host64/generation.h"

namespace {

struct Host64Request {
  static OutputRequest64 Make(const Timeline& n) {
    OutputRequest64 r;
    std::memset(&r, 0, sizeof r);
    r.flags = n.flags;
    r.width = n.width;
    r.height = n.height;
    r.frameRateNum = n.rateNum;
    r.frameRateDen = n.rateDen;
    r.frameCount = n.frames;
    r.audioRate = n.audioRate;
    r.audioChannels = n.channels;
    r.sampleCount = n.samples;
    return r;
  }

  static bool SavePath(const std::wstring& path, char (&buffer)[kTextCapacity]) {
    OutputRequest64 r = Make(UsualProject());
    r.savePath = path.c_str();
    const char* read = Host64::SavePath(r, buffer);
    if (read == nullptr) return false;
    if (read != buffer) std::memcpy(buffer, read, std::strlen(read) + 1);
    return true;
  }

  static Timeline Served(const Timeline& n) { return n; }
};

}  // namespace

const GenerationView& ThisGeneration() {
  static constexpr GenerationView view = ViewOf<Host64, Host64Request>();
  return view;
}
