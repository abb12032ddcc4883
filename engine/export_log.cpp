/*
 * Opens the log or creates it, moves to its end, and writes the text and the line break
 * separately; if it can't be opened, the line is silently dropped.
 */
#include "engine/export_log.h"

#include <windows.h>

#include <cstring>

void AppendLogLine(const char* logName, const char* text) {
  HANDLE log = CreateFileA(logName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  SetFilePointer(log, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(log, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  WriteFile(log, "\r\n", 2, &written, nullptr);
  CloseHandle(log);
}
