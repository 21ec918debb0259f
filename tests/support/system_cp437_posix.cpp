// Code page 437 through the C library's iconv.
#include <iconv.h>

#include <cstddef>

#include "system_cp437.h"

// Converts the byte to big-endian UCS-4 and joins the four output bytes, highest first, so the
// host's byte order does not matter: 00 00 00 C7 becomes 0xC7. A failed conversion gives 0.
uint32_t SystemCp437(uint8_t value) {
  const iconv_t convert = iconv_open("UCS-4BE", "IBM437");
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(value)};
  unsigned char out[4] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  const bool done =
      iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1);
  iconv_close(convert);
  if (!done) return 0;
  return uint32_t{out[0]} << 24 | uint32_t{out[1]} << 16 | uint32_t{out[2]} << 8 | out[3];
}
