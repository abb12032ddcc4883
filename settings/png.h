// A PNG file of an RGB picture, written with stored (uncompressed) deflate blocks: no compressor
// to carry, and every viewer reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb: height rows of width pixels, three bytes each, top row first.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

bool WritePng(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);
