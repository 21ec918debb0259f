// Code page 437 as the system converts it, to check the program's own table against: the
// C library's iconv on Linux, MultiByteToWideChar on Windows.
#pragma once

#include <cstdint>

// The Unicode character of a byte, 128 to 255; 0 when the system has no converter for the code
// page.
uint32_t SystemCp437(uint8_t value);
