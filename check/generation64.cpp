// The check's view of the 64-bit plug-in: the host hands over the UTF-16 path, which the plug-in
// converts itself; frame and sample sizes follow from the numbers.
#include <cstring>

#include "check/generation.h"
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
};

}  // namespace

const GenerationView& ThisGeneration() {
  static constexpr GenerationView view = ViewOf<Host64, Host64Request>();
  return view;
}
