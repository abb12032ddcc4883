/*
 * Binds the shared line reader to a Win32 file handle and fills the job slots from the first
 * matching file in the current directory.
 */
#include "engine/settings.h"

#include <cstring>

int ReadSettingsLine(HANDLE file, char* buffer, int capacity) {
  SettingsFile source{file};
  return ReadSettingsLineFrom(source, buffer, capacity);
}

void LoadJobSettings(JobSettings* settings) {
  // Zeroing comes first, so both early returns and a short file leave the remaining slots as empty
  // strings.
  std::memset(settings, 0, sizeof *settings);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kSettingsPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FindClose(search);

  HANDLE file = CreateFileA(found.cFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  ReadSlots(file, settings);
  CloseHandle(file);
}
