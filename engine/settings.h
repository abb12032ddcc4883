// The job settings file: the first "Redavuva*.txt" in the current directory, read line by line into
// 18 positional slots. No keys, no quoting: a value is its line's bytes, without the terminator.
#pragma once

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

// Reads one line of at most capacity - 1 bytes into buffer, NUL-terminated, and leaves the file
// just behind the line's terminator. Gives the bytes the line took, terminator included; 0 at the
// end of the file or at a NUL byte.
int ReadSettingsLine(HANDLE file, char* buffer, int capacity);

// Fills every slot: from the file where one is found and can be opened, otherwise empty.
void LoadJobSettings(JobSettings* settings);
