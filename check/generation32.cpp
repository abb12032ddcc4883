// The check's view of the 32-bit plug-in: the host hands over an 8-bit path in the ANSI code page
// and packed frames and sample frames, whose sizes it states in the request.
#include <cstring>

#include "check/generation.h"
#include "check/trial_serving.h"
#include "common/text.h"
#include "host32/generation.h"
#include "timeline/numbers32.h"

namespace {

struct Host32Request {
  static Timeline Served(const Timeline& n) {
    Timeline t = n;
    t.frameBytes = PackedFrameBytes32(n);
    t.sampleBytes = PackedSampleBytes32(n);
    return t;
  }

  static OutputRequest32 Make(const Timeline& n) { return Request32For(Served(n)); }

  static OutputRequest32 ForTrial(OutputRequest32 r) {
    r.getVideo = [](int32_t index) { return ServeTrialFrame(index); };
    r.getAudio = [](int32_t first, int32_t count, int32_t* delivered) {
      return ServeTrialSamples(first, count, delivered);
    };
    r.isAborted = TrialIsAborted;
    r.showProgress = TrialShowProgress;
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
};

}  // namespace

const GenerationView& ThisGeneration() {
  static constexpr GenerationView view = ViewOf<Host32, Host32Request>();
  return view;
}
