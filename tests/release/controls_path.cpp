// Prints the path of the comctl32.dll that Windows loads for this program: the side-by-side
// version 6 when the program's manifest asks for it, the system's own otherwise.
#include <windows.h>

#include <cstdio>

int main() {
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  if (!controls) {
    return 1;
  }
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(controls, path, MAX_PATH);
  FreeLibrary(controls);
  if (length == 0 || length >= MAX_PATH) {
    return 1;
  }
  std::printf("%ls\n", path);
  return 0;
}
