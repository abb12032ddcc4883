// Checks on an export through the stand-in host: a clean end, the folder it worked in, the host
// calls it made, and save paths in the bytes the host hands over.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hostsim_run.h"

// The trace was written and the export left none of the process's handles open.
testing::AssertionResult ExportedCleanly(const ExportTrace& trace);

// The only host operation a run may make before any job is the preparation call prepare(5, 10),
// where the host has one (the 64-bit host).
void ExpectOnlyPreparation(const ExportTrace& trace);

// The host calls that fetched a block (audio or video), in order.
std::vector<HostCall> Fetches(const ExportTrace& trace);

// The trace's call kinds in order, without the 64-bit host's preparation call.
std::vector<std::string> CallKinds(const ExportTrace& trace);

std::wstring WideFromAnsi(const std::string& text);
std::string AnsiFromWide(const std::wstring& wide);

// The trace's cwd (UTF-8, no final backslash) names the given folder (ANSI, final backslash).
bool CwdIs(const ExportTrace& trace, const std::string& folder);

// A save path as this generation's host hands it over, as hex for --save-hex: 8-bit in the ANSI
// code page (32-bit host) or UTF-16LE (64-bit host).
std::string SaveHex(const std::wstring& path);

// When the file was last written, on the clock of the trace and the double's records; -1 when it is
// missing. The stand-in host takes a while to count its handles after the entry returns, so the
// plug-in's last log line is the closest mark of its return that a test can see.
long long LastWriteMicros(const std::string& path);
