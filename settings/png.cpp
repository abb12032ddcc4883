/*
 * Builds a PNG in memory and writes it to disk in one call. EncodePng puts a filter byte before
 * each row, wraps the rows in a zlib stream of stored blocks and frames that with PutChunk;
 * WritePng saves the result. The two checksums cover different things: Adler-32 the raw rows,
 * CRC-32 each chunk.
 */
#include "settings/png.h"

#include <windows.h>

namespace {

// A stored deflate block holds at most this many bytes.
constexpr size_t kStoredBlock = 65535;

uint32_t Crc32(const std::string& bytes, size_t from) {
  static uint32_t table[256];
  // Entry 1 is nonzero once the table is built, so it doubles as the built mark.
  if (table[1] == 0) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (char c : bytes) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void Put32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string* out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  // The CRC covers the type and the data but not the length, hence start is taken after the length
  // is written.
  Put32(out, Crc32(*out, start));
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  const size_t row = static_cast<size_t>(width) * 3;
  std::string raw;
  raw.reserve((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // filter: none
    raw.append(reinterpret_cast<const char*>(rgb.data()) + row * static_cast<size_t>(y), row);
  }
  std::string zlib = "\x78\x01";
  // The at == 0 case gives an empty picture its one, empty, final block. 70000 raw bytes make
  // blocks of 65535 and 4465.
  for (size_t at = 0; at == 0 || at < raw.size(); at += kStoredBlock) {
    const size_t length = raw.size() - at < kStoredBlock ? raw.size() - at : kStoredBlock;
    // Only the last block carries the final bit. Its length follows low byte first, then the
    // length's complement, which decoders check.
    zlib.push_back(at + length == raw.size() ? '\x01' : '\x00');
    zlib.push_back(static_cast<char>(length & 0xFF));
    zlib.push_back(static_cast<char>(length >> 8));
    zlib.push_back(static_cast<char>(~length & 0xFF));
    zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
    zlib.append(raw, at, length);
  }
  Put32(&zlib, Adler32(raw));

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(&header, static_cast<uint32_t>(width));
  Put32(&header, static_cast<uint32_t>(height));
  // The explicit count keeps the zero bytes, at which a plain literal would end.
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(&png, "IHDR", header);
  PutChunk(&png, "IDAT", zlib);
  PutChunk(&png, "IEND", "");
  return png;
}

bool WritePng(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb) {
  const std::string png = EncodePng(width, height, rgb);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as a failure too.
  const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
                  written == png.size();
  return CloseHandle(file) && ok;
}
