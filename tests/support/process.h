// Running a child program from a test, with its output captured in files.
#pragma once

#include <string>

struct ProgramRun {
  bool started;
  bool timedOut;  // the program was still running at the time-out and has been terminated
  unsigned long exitCode;
  std::string out;
  std::string err;
  double seconds;
};

// Runs commandLine in folder (empty: the test's current directory), waits up to timeoutMs.
ProgramRun RunProgram(const std::string& commandLine, const std::string& folder = "",
                      unsigned long timeoutMs = 120000);

// Quotes one argument for a Windows command line.
std::string Quote(const std::string& argument);
