// A program that says which file it was started from and with which command line: its own full
// path on the first line of its standard output, the command line on the second. Copied under
// the names of the programs that the lookup tests look for.
#include <windows.h>

#include <cstdio>

int main() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::printf("%s\n%s\n", self, GetCommandLineA());
  return 0;
}
