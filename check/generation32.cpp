// The check's view of the 32-bit plug-in: the host hands over an 8-bit path in the ANSI code page
// and packed frames and sample frames, whose sizes it states in the request.
#include <cstring>

#include "check/generation.h"
#include "common/text.h"
#include "host32/generation.h"

namespace {

struct Host32Request {
  static OutputRequest32 Make(const Timeline& n) {
    OutputRequest32 r;
    std::memset(&r, 0, sizeof r);
    r.flags = n.flags;
    r.width = n.width;
    r.height = n.height;
    r.frameRateNum = n.rateNum;
    r.frameRateDen = n.rateDen;
    r.frameCount = n.frames;
    r.frameBytes = static_cast<int32_t>(3u * static_cast<uint32_t>(n.width) *
                                        static_cast<uint32_t>(n.height));
    r.audioRate = n.audioRate;
    r.audioChannels = n.channels;
    r.sampleCount = n.samples;
    r.sampleBytes = static_cast<int32_t>(2u * static_cast<uint32_t>(n.channels));
    return r;
  }

  // The 32-bit host is an ANSI program: its save dialog gives the path in the ANSI code page.
  static bool SavePath(const std::wstring& path, char (&buffer)[kTextCapacity]) {
    const std::string ansi = ToAnsi(path);
    OutputRequest32 r = Make(UsualProject());
    r.savePath = ansi.c_str();
    const char* read = Host32::SavePath(r, buffer);
    if (read == nullptr) return false;
    std::memcpy(buffer, read, std::strlen(read) + 1);
    return true;
  }

  static Timeline Served(const Timeline& n) {
    Timeline t = n;
    const OutputRequest32 r = Make(n);
    t.frameBytes = r.frameBytes;
    t.sampleBytes = r.sampleBytes;
    return t;
  }
};

}  // namespace

const GenerationView& ThisGeneration() {
  static constexpr GenerationView view = ViewOf<Host32, Host32Request>();
  return view;
}
