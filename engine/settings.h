// The job settings file: the first "Redavuva*.txt" in the current directory, read line by line into
// 18 positional slots. No keys, no quoting: a value is its line's bytes, without the terminator.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/limits.h"

// Both plug-ins look for this pattern.
inline constexpr const char* kSettingsPattern = "Redavuva*.txt";

enum SettingsSlot {
  kEncoderDirSlot = 0,
  kSubfolderFlagSlot = 1,
  kPostCommandSlot = 2,
  kFirstJobSlot = 3,  // then options, namePrefix, nameSuffix for each job in turn
};

struct JobSettings {
  char slot[kSlotCount][kTextCapacity];
};

// Only the line's very first byte makes it a comment, which takes no slot: one of these two.
inline constexpr char kCommentMarkColon = ':';
inline constexpr char kCommentMarkHash = '#';

inline bool IsCommentLine(const char* line) {
  return line[0] == kCommentMarkColon || line[0] == kCommentMarkHash;
}

// A line ends at LF, CR LF or a lone CR; a CR that ends the bytes at hand is a lone CR. Where the
// next line begins, for a line that ends with a CR at p among the n bytes at hand:
template <class Index>
[[gnu::always_inline]] constexpr Index AfterCr(const char* bytes, Index n, Index p) {
  return (p + 1 < n && bytes[p + 1] == '\n') ? p + 2 : p + 1;
}

// The reader: one line of at most capacity - 1 bytes from source into buffer, NUL-terminated,
// leaving the source just behind the line's terminator (LF, CR LF or a lone CR; a CR that ends the
// read is a lone CR). Gives the bytes the line took, terminator included; 0 at the end or at a NUL
// byte. A line without a terminator in the read takes the whole read: a long line is cut there.
// Source gives Read(buffer, count), the bytes it read, and Move(distance) from where it stands.
template <class Source>
[[gnu::always_inline]] inline int ReadSettingsLineFrom(Source& source, char* buffer, int capacity) {
  const int n = source.Read(buffer, capacity - 1);
  buffer[n] = '\0';
  if (buffer[0] == '\0') {
    if (n > 0) source.Move(-n);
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
      taken = AfterCr(buffer, n, p);
      buffer[p] = '\0';
      break;
    }
    if (c == '\0') {
      taken = p;
      break;
    }
  }
  if (taken != n) source.Move(taken - n);
  return taken;
}

// The file the plug-in reads.
struct SettingsFile {
  HANDLE file;

  int Read(char* buffer, int count) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(count), &read, nullptr)) read = 0;
    return static_cast<int>(read);
  }
  void Move(int distance) { SetFilePointer(file, distance, nullptr, FILE_CURRENT); }
};

// The same file's bytes in memory, for the settings check and the settings window.
struct SettingsBytes {
  const char* bytes;
  size_t size;
  size_t at;  // where the next read begins

  int Read(char* buffer, int count) {
    const size_t rest = size - at;
    const int n = rest < static_cast<size_t>(count) ? static_cast<int>(rest) : count;
    std::memcpy(buffer, bytes + at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return n;
  }
  void Move(int distance) { at += static_cast<size_t>(static_cast<ptrdiff_t>(distance)); }
};

// The reader over each source: the plug-in's file, and its bytes in memory.
int ReadSettingsLine(HANDLE file, char* buffer, int capacity);
inline int ReadSettingsLine(SettingsBytes& source, char* buffer, int capacity) {
  return ReadSettingsLineFrom(source, buffer, capacity);
}
// A pointer to the bytes would pass for a HANDLE.
int ReadSettingsLine(SettingsBytes* source, char* buffer, int capacity) = delete;

// The reader's loop: every read in turn, handed to visit(line, taken) with the line cut at its
// terminator, until the source ends or visit gives false.
template <class Source, class Visit>
void ReadSettingsLines(Source&& source, Visit visit) {
  char line[kTextCapacity];
  for (;;) {
    const int taken = ReadSettingsLine(source, line, kTextCapacity);
    if (taken == 0 || !visit(line, taken)) return;
  }
}

// The slots a file's value lines fill, in order: comment lines take none, and reading stops after
// the last slot.
template <class Source>
[[gnu::always_inline]] inline void ReadSlots(Source&& source, JobSettings* settings) {
  char line[kTextCapacity];
  int next = 0;
  while (next < kSlotCount && ReadSettingsLine(source, line, kTextCapacity) != 0) {
    if (IsCommentLine(line)) continue;
    std::memcpy(settings->slot[next], line, std::strlen(line) + 1);
    ++next;
  }
}

// Fills every slot: from the file where one is found and can be opened, otherwise empty.
void LoadJobSettings(JobSettings* settings);
