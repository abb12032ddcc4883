// The export log: one plain-text file per plug-in in the current directory. Each line is opened,
// appended with CR LF and closed, so no handle outlives a line and a held-open log only loses lines.
#pragma once

void AppendLogLine(const char* logName, const char* text);
