// Code page 437 through Windows' MultiByteToWideChar.
#include <windows.h>

#include "system_cp437.h"

// Converts the byte to UTF-16 and returns 0 unless exactly one unit comes back.
uint32_t SystemCp437(uint8_t value) {
  const char in[1] = {static_cast<char>(value)};
  wchar_t out[2] = {};
  if (MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, in, 1, out, 2) != 1) return 0;
  return out[0];
}
