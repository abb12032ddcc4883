/*
 * Copies the wide command line's arguments and converts UTF-16 to 8-bit text, with a first call
 * that sizes the result and a second that fills it. Empty text, or text whose sizing fails, gives
 * an empty string.
 */
#include "common/text.h"

#include <windows.h>
#include <shellapi.h>

namespace {

std::string Narrow(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  // An explicit length means the view needs no terminating NUL and none is counted in the result.
  const int length = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::vector<std::wstring> WideArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  // The array and its strings are one block, so it can go only after every argument is copied.
  LocalFree(argv);
  return args;
}

std::string ToUtf8(std::wstring_view text) { return Narrow(text, CP_UTF8); }

std::string ToAnsi(std::wstring_view text) { return Narrow(text, CP_ACP); }
