// The check's view of the 32-bit plug-in: the host hands over an 8-bit path in the ANSI code page
// and packed frames and sample frames, whose sizes it states in the request.
#include <windows.h>

#include <cstring>

#include "check/generation.h"
#include "host32/generation.h"

namespace {

struct Host32Request {
  static OutputRequest32 Make(const RequestNumbers& n) {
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
    const int length = static_cast<int>(path.size()) + 1;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, path.c_str(), length, nullptr, 0, nullptr,
                                          nullptr);
    if (bytes <= 0) return false;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), length, ansi.data(), bytes, nullptr, nullptr);
    OutputRequest32 r = Make(RequestNumbers());
    r.savePath = ansi.c_str();
    const char* read = Host32::SavePath(r, buffer);
    if (read == nullptr) return false;
    if (read != buffer) std::memcpy(buffer, read, std::strlen(read) + 1);
    return true;
  }

  static Timeline MakeTimeline(const RequestNumbers& n) {
    Timeline t = TrialTimeline(n);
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
