// Output naming: the save path gives only an output folder, which becomes the process's current
// directory, and a base name for the encoders' output files. Scans step with CharNextA so that a
// double-byte character's trail byte is never taken for a backslash or a dot.
#pragma once

#include "engine/limits.h"

struct ExportNames {
  char outputDir[kTextCapacity];  // up to and including the last backslash; empty without one
  char baseName[kTextCapacity];   // the file name without its last extension; may be empty
};

// True when the text ends within one text buffer, so copying it cannot overrun.
bool FitsTextBuffer(const char* text);

// Moves the part after the last backslash of pathBuffer into nameBuffer and cuts pathBuffer right
// after that backslash.
void SplitPath(char* pathBuffer, char* nameBuffer);

// Position of the last dot not followed by a backslash, or of the terminating NUL.
char* FindExtension(char* text);

// Derives the names and enters the output folder; a failure to enter it is not reported. The path
// must fit a text buffer (FitsTextBuffer).
void SplitSavePath(const char* path, ExportNames* names);
