// Parsing of option values: numbers, frame rates and hex byte strings. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Decimal, or hexadecimal after "0x", with an optional sign. Takes any value from INT32_MIN to
// UINT32_MAX and keeps its 32-bit pattern, so both signed and unsigned fields can be given.
bool ParseNumber32(std::string_view text, uint32_t* bits);
bool ParseInt32(std::string_view text, int32_t* value);

// "NUM/DEN", each a number as above.
bool ParseRate(std::string_view text, int32_t* num, int32_t* den);

// Two hex digits per byte, in order; empty text gives no bytes.
bool ParseHexBytes(std::string_view text, std::string* bytes);
