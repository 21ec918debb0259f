// Text as bytes: the one UTF-8 decoder, and the one way a byte that may not be shown as it
// is gets written in a message (\xHH).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The character that starts at bytes[at]: its code point and its length in bytes (1..4);
// length 0 where no valid UTF-8 character starts there (a lone continuation byte, a
// sequence cut short, an overlong form, a surrogate, a code point past U+10FFFF).
struct Utf8Character {
  uint32_t point = 0;
  size_t length = 0;
};
Utf8Character DecodeUtf8At(const std::string& bytes, size_t at);

// Which bytes EscapedText keeps as they are; every other byte becomes \xHH (upper case).
enum class TextKeeps {
  kAllButControls,  // all but 0..31 and 127: a message quoting what the user gave, on one line
  kUtf8,            // 32..126 and whole UTF-8 characters: a status line that shows any name
  // 32..126 and, in text that is UTF-8 throughout, its characters, else each byte above 127
  // as its code page 437 character, as Windows reads a name's bytes (file_names.h): a name
  // typed on the prompt shown as it was typed
  kUtf8ElseCodePage437,
  kAsciiGraphics,  // 33..126 but the backslash: a name shown so that it reads back exactly
};
std::string EscapedText(const std::string& bytes, TextKeeps keeps);
