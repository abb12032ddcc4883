/*
 * Starts a child program, waits for it within a time limit and returns its exit code, output and
 * run time. Output goes to two scratch files rather than pipes, so the child cannot block on a
 * full pipe while the parent waits. The files are read once the wait is over and then deleted.
 */
#include "support/process.h"

#include <windows.h>

#include "support/files.h"
#include "support/paths.h"

namespace {

HANDLE CreateCaptureFile(const std::string& path) {
  // The handle must be inheritable, or the child could not use it as its standard output or error.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string Quote(const std::string& argument) {
  std::string quoted = "\"";
  int backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') quoted.append(2 * backslashes + 1, '\\');
    else quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

ProgramRun RunProgram(const std::string& commandLine, const std::string& folder,
                      unsigned long timeoutMs) {
  static unsigned serial = 0;
  const std::string stem = ScratchRoot() + "run-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(++serial);
  CreateDirectoryA(ScratchRoot().c_str(), nullptr);
  HANDLE out = CreateCaptureFile(stem + ".out");
  HANDLE err = CreateCaptureFile(stem + ".err");

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info = {};
  // CreateProcessA takes a writable buffer, hence the copy.
  std::string line = commandLine;
  ProgramRun run = {false, false, 0, {}, {}, 0.0};
  LARGE_INTEGER frequency, begin, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&begin);
  run.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               folder.empty() ? nullptr : folder.c_str(), &startup, &info) != FALSE;
  CloseHandle(out);
  CloseHandle(err);
  if (run.started) {
    if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_TIMEOUT) {
      run.timedOut = true;
      TerminateProcess(info.hProcess, 999);
      // Termination is asynchronous; this waits up to five seconds for it to finish before the
      // exit code and output are read.
      WaitForSingleObject(info.hProcess, 5000);
    }
    GetExitCodeProcess(info.hProcess, &run.exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  QueryPerformanceCounter(&end);
  run.seconds = static_cast<double>(end.QuadPart - begin.QuadPart) / frequency.QuadPart;
  run.out = ReadBytes(stem + ".out");
  run.err = ReadBytes(stem + ".err");
  DeleteFileA((stem + ".out").c_str());
  DeleteFileA((stem + ".err").c_str());
  return run;
}
