// A program for the trial to start, named ffmpeg.exe in a folder of its own: for each
// "-probe-handle N" among its arguments it writes to its standard error what it holds under the
// handle value N, "handle N: <the file's path>", "handle N: not a file" or "handle N: not open".
// It reads its standard input to its end when that is a pipe, as an encoder's is (a
// post-command's is a console under Wine, where a read waits for ever), and leaves an empty file
// under its last argument when that is no handle value, so that a job it stands for is accepted.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

std::string WhatIsHeld(HANDLE handle) {
  DWORD flags = 0;
  if (!GetHandleInformation(handle, &flags)) return "not open";
  if (GetFileType(handle) != FILE_TYPE_DISK) return "not a file";
  char path[MAX_PATH * 2];
  const DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
  return length > 0 && length < sizeof path ? std::string(path, length) : "a file without a path";
}

}  // namespace

int main(int argc, char** argv) {
  bool lastIsValue = false;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-probe-handle") != 0) continue;
    const HANDLE handle = reinterpret_cast<HANDLE>(std::strtoull(argv[++i], nullptr, 0));
    Say(std::string("handle ") + argv[i] + ": " + WhatIsHeld(handle) + "\r\n");
    lastIsValue = i == argc - 1;
  }
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[65536];
  DWORD got = 0;
  while (GetFileType(input) == FILE_TYPE_PIPE &&
         ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  if (argc > 1 && !lastIsValue) {
    HANDLE output = CreateFileA(argv[argc - 1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  }
  return 0;
}
