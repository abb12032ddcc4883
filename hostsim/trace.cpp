/*
 * Builds the trace as one growing string and writes it out in a single step. AddRecord and AddCall
 * share AppendFields for the separators, and the number helpers make the fields they are given.
 * Fields are not escaped, so a blank or line end inside one would break the record's form.
 */
#include "hostsim/trace.h"

#include <cstdio>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendFields(std::string* text, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) text->push_back(' ');
    text->append(field);
    first = false;
  }
}

}  // namespace

void AddRecord(Trace* trace, std::initializer_list<std::string_view> fields) {
  AppendFields(&trace->text, fields);
  trace->text.push_back('\n');
}

void AddCall(Trace* trace, int64_t t, std::initializer_list<std::string_view> fields) {
  // Only call lines obey this switch; AddRecord appends regardless.
  if (!trace->callLines) return;
  trace->text.append("call ");
  AppendFields(&trace->text, fields);
  trace->text.append(" t=");
  trace->text.append(Dec(t));
  trace->text.push_back('\n');
}

std::string Dec(int64_t value) { return std::to_string(value); }

std::string Hex32(uint32_t value) {
  std::string out = "0x";
  // Takes the highest four bits first and keeps leading zeros: 26 becomes 0x0000001a.
  for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
  return out;
}

std::string HexBytes(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kHexDigits[bytes[i] >> 4]);
    out.push_back(kHexDigits[bytes[i] & 0xF]);
  }
  return out;
}

bool WriteTrace(const Trace& trace, const std::wstring& path) {
  if (path.empty()) {
    return std::fwrite(trace.text.data(), 1, trace.text.size(), stdout) == trace.text.size() &&
           std::fflush(stdout) == 0;
  }
  // Binary mode keeps the LF line ends from becoming CR LF.
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(trace.text.data(), 1, trace.text.size(), file) ==
                       trace.text.size();
  // fclose stands first so the file is closed even after a short write, and its own failure counts
  // too.
  return std::fclose(file) == 0 && written;
}
