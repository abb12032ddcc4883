/*
 * Judges a finished export from its trace and converts paths between the forms that the host, the
 * trace and the tests use. The request type of the generation under test decides at compile time
 * how a save path is encoded and whether a preparation call is expected, so the same tests serve
 * either layout. Text conversions pass through UTF-16, and file times are moved onto the clock of
 * the trace.
 */
#include "integration/export_checks.h"

#include <windows.h>

#include <cstdio>
#include <type_traits>

#include "common/clock.h"
#include "generation_under_test.h"

namespace {

// What the host folder's request layout says: how the save path comes, and whether the host
// offers a preparation call.
using PathChar = std::remove_cv_t<std::remove_pointer_t<decltype(Gen::Request::savePath)>>;
// This has to be a template: a missing member then makes the expression false, while outside a
// template it would be a compile error.
template <class Request>
constexpr bool kOffersPrepare = requires(Request r) {
  r.prepare;
};
constexpr bool kHostPrepares = kOffersPrepare<Gen::Request>;

// At most three bytes for each UTF-16 unit, in UTF-8 as in a double-byte code page.
std::string Narrow(const std::wstring& wide, UINT codePage) {
  // The extra byte keeps the buffer from being empty. A surrogate pair takes four UTF-8 bytes for
  // two units, well within the six reserved.
  std::string text(wide.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                    text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  // A failed conversion, like an empty input, gives an empty string.
  text.resize(n > 0 ? n : 0);
  return text;
}

}  // namespace

testing::AssertionResult ExportedCleanly(const ExportTrace& trace) {
  // Checked first, because the handle counts mean nothing without a parsed trace.
  if (!trace.parsed) {
    return testing::AssertionFailure()
           << "no trace; exit " << trace.run.exitCode << (trace.run.timedOut ? " (timed out)" : "")
           << ", stderr: " << trace.run.err;
  }
  if (trace.handlesBefore != trace.handlesAfter) {
    return testing::AssertionFailure()
           << "handles " << trace.handlesBefore << " before, " << trace.handlesAfter << " after";
  }
  return testing::AssertionSuccess();
}

void ExpectOnlyPreparation(const ExportTrace& trace) {
  if (kHostPrepares) {
    ASSERT_EQ(trace.calls.size(), 1u);
    EXPECT_EQ(trace.calls[0].op, "prepare");
    EXPECT_EQ(trace.calls[0].values, (std::vector<long long>{5, 10}));
  } else {
    EXPECT_TRUE(trace.calls.empty());
  }
}

std::vector<HostCall> Fetches(const ExportTrace& trace) {
  std::vector<HostCall> fetches;
  for (const HostCall& call : trace.calls) {
    if (call.op == "audio" || call.op == "video") fetches.push_back(call);
  }
  return fetches;
}

std::vector<std::string> CallKinds(const ExportTrace& trace) {
  std::vector<std::string> kinds;
  for (const HostCall& call : trace.calls) {
    if (call.op != "prepare") kinds.push_back(call.op);
  }
  return kinds;
}

std::wstring WideFromAnsi(const std::string& text) {
  // No ANSI byte yields more than one UTF-16 unit, so the byte count is enough room.
  std::wstring wide(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  return wide;
}

std::string AnsiFromWide(const std::wstring& wide) { return Narrow(wide, CP_ACP); }

bool CwdIs(const ExportTrace& trace, const std::string& folder) {
  std::string cwd = trace.cwd;
  // A drive root such as "C:\" already ends in a backslash and must not get a second one. The
  // comparison is byte for byte, so case matters.
  if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
  return cwd == Narrow(WideFromAnsi(folder), CP_UTF8);
}

std::string SaveHex(const std::wstring& path) {
  std::string hex;
  char digits[3];
  // The letter A becomes "41" for an 8-bit path and "4100" for a UTF-16 one, where the low byte
  // comes first. U+8868 gives "6888" in the second form.
  if (sizeof(PathChar) == 1) {
    for (unsigned char byte : AnsiFromWide(path)) {
      std::snprintf(digits, sizeof digits, "%02x", byte);
      hex += digits;
    }
  } else {
    for (wchar_t unit : path) {
      std::snprintf(digits, sizeof digits, "%02x", unit & 0xFF);
      hex += digits;
      std::snprintf(digits, sizeof digits, "%02x", (unit >> 8) & 0xFF);
      hex += digits;
    }
  }
  return hex;
}

long long LastWriteMicros(const std::string& path) {
  // Sharing for writing lets the open succeed while another process still has the file open to
  // write.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  FILETIME written;
  const bool ok = GetFileTime(file, nullptr, nullptr, &written) != FALSE;
  CloseHandle(file);
  if (!ok) return -1;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  // File times and this clock have different origins, so both are read one right after the other
  // and the file's age is subtracted. A file written 5000000 ticks ago gives nowMicros - 500000.
  // Any delay between the two readings adds to the result.
  const long long nowMicros = NowMicros();
  auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
  };
  return nowMicros - (ticks(now) - ticks(written)) / 10;  // file times count 100 ns
}
