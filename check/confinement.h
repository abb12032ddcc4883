// What keeps a trial's programs to its scratch folder beyond the redirects of their arguments, and
// ends them with the trial:
// - an environment without FFREPORT (which would make ffmpeg write a log wherever it names), with
//   TEMP and TMP in the scratch folder;
// - a job object that ends every one of them, and what they start, when the check ends for any
//   reason (Ctrl-C, the console window closed);
// - where Windows gives one, a low-integrity token, and the scratch folder labelled low, so that
//   even a file the argument scan misses cannot be written among the user's files;
// - of the process's handles, only the standard ones the trial gives each program.
#pragma once

#include <windows.h>

#include <string>

struct Confinement {
  HANDLE job = nullptr;
  HANDLE lowToken = nullptr;  // null where Windows gives none
  bool folderLabelledLow = false;
  std::wstring scratch;       // with its final backslash
  std::wstring temporary;     // TEMP and TMP of the trial's programs, inside the scratch folder
};

// Prepares the confinement for a scratch folder: makes its temporary folder, labels the folder and
// creates the job. False, with Windows' reason, when no job object that ends its programs with the
// check can be made (nothing is then started).
bool Confine(const std::wstring& scratch, Confinement* confinement, DWORD* error);

struct ConfinedStart {
  const char* application;   // the program's full path, as the export's CreateProcessA finds it
  char* commandLine;         // byte for byte the export's
  std::wstring folder;       // the program's current folder, with its final backslash
  std::wstring pathFirst;    // put in front of PATH; empty: PATH as it is
  HANDLE input = nullptr;    // standard handles, the only ones it inherits; null for none
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  bool ranLow = false;       // set when it was started with the low-integrity token
  // Set when the trial could not hold it, in these words: Windows started it but its job object
  // would not take it, or it would not resume, and it was stopped again; or, with notStarted, the
  // trial could not prepare its start and never started it.
  const char* notHeld = nullptr;
  bool mayStillRun = false;  // it did not end when stopped, or Windows cannot say
  bool notStarted = false;
};

// Starts a program inside the confinement; false with Windows' reason in *error, when Windows
// would not start it or, with notHeld set, when the trial could not hold it.
bool StartConfined(const Confinement& confinement, ConfinedStart* start, PROCESS_INFORMATION* info,
                   DWORD* error);

// Ends a program of the trial and waits a while for it to end; false when it has not ended (or
// Windows cannot say).
bool StopProgram(HANDLE process);

// Ends every program still running in it, waits until none is left, and closes its handles. False
// when one may still run: it did not end in time, or Windows cannot say.
bool Release(Confinement* confinement);
