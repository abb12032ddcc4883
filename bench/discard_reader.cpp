// The benchmark's encoder, installed as ffmpeg.exe: reads standard input to its end into nothing
// and writes "<output>.timing" (the output being its last argument) with the times of its start,
// of the first byte and of the end of input. With -checksum among its arguments it also adds up
// what it read, so that two runs can be shown to have received the same bytes.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "common/clock.h"

namespace {

constexpr DWORD kReadBytes = 1 << 20;
alignas(64) unsigned char buffer[kReadBytes];

// Order-sensitive, so a swapped or lost block changes it.
uint64_t Mix(uint64_t sum, const unsigned char* data, DWORD n) {
  for (DWORD i = 0; i < n; ++i) sum = (sum ^ data[i]) * 0x100000001b3ull;
  return sum;
}

}  // namespace

int main() {
  const int64_t start = NowMicros();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  bool checksum = false;
  for (int i = 1; i < argc; ++i) checksum = checksum || std::wcscmp(argv[i], L"-checksum") == 0;

  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  int64_t first = 0;
  int64_t total = 0;
  uint64_t sum = 0xcbf29ce484222325ull;
  DWORD n = 0;
  while (ReadFile(input, buffer, kReadBytes, &n, nullptr) && n > 0) {
    if (total == 0) first = NowMicros();
    if (checksum) sum = Mix(sum, buffer, n);
    total += n;
  }
  const int64_t end = NowMicros();

  wchar_t name[MAX_PATH + 16];
  if (std::swprintf(name, MAX_PATH + 16, L"%ls.timing", argv[argc - 1]) < 0) return 2;
  char text[256];
  const int length = std::snprintf(
      text, sizeof text, "start %lld\nfirst %lld\neof %lld\nbytes %lld\nchecksum %016llx\n",
      static_cast<long long>(start), static_cast<long long>(first), static_cast<long long>(end),
      static_cast<long long>(total), static_cast<unsigned long long>(checksum ? sum : 0));
  HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
  return 0;
}
