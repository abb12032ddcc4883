// The encoder double. It reads its standard input the way an encoder would, copies what it reads
// into the output file (the last argument) and leaves "<output>.record" beside it: its command
// line, arguments, current directory and start time at once, then what it read and when it ended.
// Options it does not know are ignored, so a job's options can carry the "-fake-..." controls
// verbatim.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/clock.h"
#include "tests/doubles/fnv1a.h"

namespace {

struct Behaviour {
  long long exitCode = 0;
  bool exitAtOnce = false;
  long long exitAfterBytes = -1;  // -1: no limit
  long long stopReadingAt = -1;
  long long holdMs = 20000;  // a double that stopped reading still ends by itself
  long long lingerMs = 0;
  long long startDelayMs = 0;
};

struct ValueOption {
  const char* name;
  long long Behaviour::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"-fake-exit-code", &Behaviour::exitCode},
    {"-fake-exit-after-bytes", &Behaviour::exitAfterBytes},
    {"-fake-stop-reading", &Behaviour::stopReadingAt},
    {"-fake-hold-ms", &Behaviour::holdMs},
    {"-fake-linger-ms", &Behaviour::lingerMs},
    {"-fake-start-delay-ms", &Behaviour::startDelayMs},
};

struct Reading {
  uint64_t bytes = 0;
  uint64_t digest = kFnv1a64Start;
  bool eof = false;
  DWORD error = 0;
};

Behaviour ParseBehaviour(int argc, char** argv) {
  Behaviour b;
  // The last argument is the output path, never an option's value.
  for (int i = 1; i < argc - 1; ++i) {
    if (std::strcmp(argv[i], "-fake-exit-at-once") == 0) b.exitAtOnce = true;
    for (const ValueOption& option : kValueOptions) {
      if (std::strcmp(argv[i], option.name) == 0 && i + 1 < argc - 1) {
        b.*option.field = std::strtoll(argv[++i], nullptr, 0);
        break;
      }
    }
  }
  return b;
}

void AppendText(const std::string& path, const std::string& text, bool fresh) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            fresh ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Reads until end-of-file, a read error, or limit bytes (limit < 0: no limit).
void ReadInput(HANDLE input, HANDLE output, long long limit, Reading* r) {
  static char buffer[65536];
  while (limit < 0 || r->bytes < static_cast<uint64_t>(limit)) {
    DWORD want = sizeof buffer;
    if (limit >= 0 && static_cast<uint64_t>(limit) - r->bytes < want) {
      want = static_cast<DWORD>(static_cast<uint64_t>(limit) - r->bytes);
    }
    DWORD got = 0;
    if (!ReadFile(input, buffer, want, &got, nullptr)) {
      r->error = GetLastError();
      r->eof = r->error == ERROR_BROKEN_PIPE;
      return;
    }
    if (got == 0) {
      r->eof = true;
      return;
    }
    r->digest = Fnv1a64(r->digest, buffer, got);
    r->bytes += got;
    DWORD written = 0;
    if (output != INVALID_HANDLE_VALUE) WriteFile(output, buffer, got, &written, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long long started = NowMicros();
  if (argc < 2) return 2;
  const std::string outputPath = argv[argc - 1];
  const std::string recordPath = outputPath + ".record";
  const Behaviour b = ParseBehaviour(argc, argv);

  std::string head = std::string("commandline ") + GetCommandLineA() + "\n";
  for (int i = 0; i < argc; ++i) head += "arg " + std::to_string(i) + " " + argv[i] + "\n";
  char cwd[MAX_PATH * 2] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  head += std::string("cwd ") + cwd + "\n";
  head += "started " + std::to_string(started) + "\n";
  AppendText(recordPath, head, true);

  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  Reading r;
  int exitCode = static_cast<int>(b.exitCode);
  if (!b.exitAtOnce) {
    if (b.startDelayMs > 0) Sleep(static_cast<DWORD>(b.startDelayMs));
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (b.exitAfterBytes >= 0) {
      ReadInput(input, output, b.exitAfterBytes, &r);
      exitCode = 3;
    } else if (b.stopReadingAt >= 0) {
      ReadInput(input, output, b.stopReadingAt, &r);
      Sleep(static_cast<DWORD>(b.holdMs));
    } else {
      ReadInput(input, output, -1, &r);
      if (b.lingerMs > 0) Sleep(static_cast<DWORD>(b.lingerMs));
    }
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);

  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(r.digest));
  std::string tail = "bytes " + std::to_string(r.bytes) + "\n";
  tail += std::string("fnv1a64 ") + digest + "\n";
  tail += std::string("eof ") + (r.eof ? "yes" : "no") + "\n";
  if (r.error != 0 && !r.eof) tail += "read-error " + std::to_string(r.error) + "\n";
  tail += "ended " + std::to_string(NowMicros()) + "\n";
  AppendText(recordPath, tail, false);
  return exitCode;
}
