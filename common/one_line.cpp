/*
 * Escapes bytes below 32 and byte 127 as hex, leaving bytes from 128 up alone so that UTF-8 text
 * stays readable; a backslash already in the text is not escaped.
 */
#include "one_line.h"

std::string OneLine(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}
