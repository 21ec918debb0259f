// Code page 437, the PC's character set: the ROM font's characters, the keyboard's typed text
// and, on Windows, the bytes of a name that are not UTF-8.
#pragma once

#include <cstdint>

// The Unicode character of a byte 128 to 255; bytes below 128 are ASCII's own.
uint16_t Cp437ToUnicode(uint8_t byte);
