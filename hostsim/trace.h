// The export trace: one record per line, fields separated by one blank, LF line ends. Records are
// kept in memory during the export and written after it, so that writing disturbs neither the
// handle counts nor the timing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct Trace {
  bool callLines = true;  // off: only the summary records
  std::string text;
};

void AddRecord(Trace* trace, std::initializer_list<std::string_view> fields);

// "call <fields> t=<us>".
void AddCall(Trace* trace, int64_t t, std::initializer_list<std::string_view> fields);

std::string Dec(int64_t value);
std::string Hex32(uint32_t value);  // "0x" and eight digits
std::string HexBytes(const void* data, size_t size);

// To the file, or to standard output when the path is empty. False when it could not be written.
bool WriteTrace(const Trace& trace, const std::wstring& path);
