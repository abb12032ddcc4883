/*
 * Splits a save path within fixed buffers: SplitSavePath copies it, SplitPath moves the file name
 * out, and FindExtension finds where to cut that name. "C:\out\clip.v2.avi" gives "C:\out\" and
 * "clip.v2".
 */
#include "engine/naming.h"

#include <cstring>

bool FitsTextBuffer(const char* text) {
  for (int i = 0; i < kTextCapacity; ++i) {
    if (text[i] == '\0') return true;
  }
  return false;
}

void SplitPath(char* pathBuffer, char* nameBuffer) {
  char* nameStart = pathBuffer;
  char* position = pathBuffer;
  while (*position != '\0') {
    if (*position == '\\') {
      ++position;
      nameStart = position;
    } else {
      position = CharNextA(position);
    }
  }
  // The extra byte carries the NUL. The copy must precede the cut, which overwrites the name's
  // first character.
  std::memcpy(nameBuffer, nameStart, static_cast<size_t>(position - nameStart) + 1);
  *nameStart = '\0';
}

char* FindExtension(char* text) {
  char* mark = text;
  char* position = text;
  while (*position != '\0') {
    if (*position == '.' || *position == '\\') {
      mark = position;
      ++position;
    } else {
      position = CharNextA(position);
    }
  }
  // A later backslash replaces the dot as mark, so "a.b\c" gives the end of the text.
  return *mark == '.' ? mark : position;
}

void SplitSavePath(const char* path, ExportNames* names) {
  std::memcpy(names->outputDir, path, std::strlen(path) + 1);
  SplitPath(names->outputDir, names->baseName);
  *FindExtension(names->baseName) = '\0';
  SetCurrentDirectoryA(names->outputDir);
}
