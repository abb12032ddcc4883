#include "engine/settings.h"

#include <cstring>

namespace {

void MoveFilePointer(HANDLE file, int distance) {
  SetFilePointer(file, distance, nullptr, FILE_CURRENT);
}

}  // namespace

int ReadSettingsLine(HANDLE file, char* buffer, int capacity) {
  DWORD read = 0;
  if (!ReadFile(file, buffer, static_cast<DWORD>(capacity - 1), &read, nullptr)) read = 0;
  const int n = static_cast<int>(read);
  buffer[n] = '\0';
  if (buffer[0] == '\0') {
    if (n > 0) MoveFilePointer(file, -n);
    return 0;
  }
  int taken = 0;
  for (int p = 0;; ++p) {
    const char c = buffer[p];
    if (c == '\n') {
      buffer[p] = '\0';
      taken = p + 1;
      break;
    }
    if (c == '\r') {
      // Only bytes of this read count: a CR that ends the read is a lone CR.
      taken = (p + 1 < n && buffer[p + 1] == '\n') ? p + 2 : p + 1;
      buffer[p] = '\0';
      break;
    }
    if (c == '\0') {
      taken = p;
      break;
    }
  }
  if (taken != n) MoveFilePointer(file, taken - n);
  return taken;
}

void LoadJobSettings(JobSettings* settings) {
  std::memset(settings, 0, sizeof *settings);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kSettingsPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FindClose(search);

  HANDLE file = CreateFileA(found.cFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char line[kTextCapacity];
  int next = 0;
  while (next < kSlotCount && ReadSettingsLine(file, line, kTextCapacity) != 0) {
    if (IsCommentLine(line)) continue;
    std::memcpy(settings->slot[next], line, std::strlen(line) + 1);
    ++next;
  }
  CloseHandle(file);
}
