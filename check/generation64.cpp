// The check's view of the 64-bit plug-in: the host hands over the UTF-16 path, which the plug-in
// converts itself; frame and sample sizes follow from the numbers.
#include <cstring>

#include "check/generation.h"
#include "check/trial_serving.h"
#include "host64/generation.h"
#include "timeline/numbers64.h"

namespace {

struct Host64Request {
  static OutputRequest64 Make(const Timeline& n) { return Request64For(n); }

  static bool SavePath(const std::wstring& path, char (&buffer)[kTextCapacity]) {
    OutputRequest64 r = Make(UsualProject());
    r.savePath = path.c_str();
    const char* read = Host64::SavePath(r, buffer);
    if (read == nullptr) return false;
    if (read != buffer) std::memcpy(buffer, read, std::strlen(read) + 1);
    return true;
  }

  static Timeline Served(const Timeline& n) { return n; }

  // The plug-in asks for its own formats, which the trial serves; any other is refused.
  static OutputRequest64 ForTrial(OutputRequest64 r) {
    r.getVideo = [](int32_t index, uint32_t format) {
      return format == Host64::kVideoFormatPA64 ? ServeTrialFrame(index) : nullptr;
    };
    r.getAudio = [](int32_t first, int32_t count, int32_t* delivered, int32_t format) {
      return format == Host64::kAudioFormatFloat ? ServeTrialSamples(first, count, delivered)
                                                 : nullptr;
    };
    r.isAborted = TrialIsAborted;
    r.showProgress = TrialShowProgress;
    r.prepare = [](int32_t, int32_t) { return int32_t{0}; };
    return r;
  }
};

}  // namespace

const GenerationView& ThisGeneration() {
  static constexpr GenerationView view = ViewOf<Host64, Host64Request>();
  return view;
}
