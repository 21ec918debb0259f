// UTF-8 decoding and the \xHH escapes of messages.
#include "text.h"

#include "code_page_437.h"

// at must be below bytes.size(). E2 82 AC starts with point 2, then takes six bits from each
// further byte: 0x82, then 0x20AC.
Utf8Character DecodeUtf8At(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[at + k]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length;
  uint32_t point, least;
  // C0 and C1 could only begin overlong forms, and 80..BF are continuation bytes; both end in the
  // empty result, as do leads from F5 up.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  // Tested before the loop, so that byte(k) stays inside the text.
  if (bytes.size() - at < length) return {};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80) return {};
    point = (point << 6) | (byte(k) & 0x3Fu);
  }
  // E0 80 80 passes the loop as point 0 and is refused here as overlong; ED A0 80 gives 0xD800, a
  // surrogate.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
  return {point, length};
}

namespace {

bool IsUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = DecodeUtf8At(bytes, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// point must be 0x80 or more, as there is no one-byte form here: 0xE9 becomes C3 A9.
void AppendUtf8(uint16_t point, std::string* text) {
  if (point < 0x800) {
    *text += static_cast<char>(0xC0 | point >> 6);
  } else {
    *text += static_cast<char>(0xE0 | point >> 12);
    *text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  }
  *text += static_cast<char>(0x80 | (point & 0x3F));
}

}  // namespace

std::string EscapedText(const std::string& bytes, TextKeeps keeps) {
  static const char kHex[] = "0123456789ABCDEF";
  // Decided once for the whole text: a single invalid byte makes every byte from 128 up a code
  // page 437 character, even those in valid UTF-8 sequences.
  const bool codePage437 = keeps == TextKeeps::kUtf8ElseCodePage437 && !IsUtf8(bytes);
  std::string shown;
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (codePage437 && byte >= 0x80) {
      AppendUtf8(Cp437ToUnicode(byte), &shown);
      ++i;
      continue;
    }
    size_t kept = 0;
    switch (keeps) {
      case TextKeeps::kAllButControls:
        kept = byte >= 32 && byte != 127 ? 1 : 0;
        break;
      case TextKeeps::kUtf8:
      case TextKeeps::kUtf8ElseCodePage437:
        // A broken sequence has length 0, so only its first byte is escaped and decoding starts
        // afresh at the next.
        kept = byte >= 32 && byte < 127 ? 1 : byte >= 0x80 ? DecodeUtf8At(bytes, i).length : 0;
        break;
      case TextKeeps::kAsciiGraphics:
        // With the backslash itself written \x5C, every backslash in the result begins an escape.
        kept = byte > 32 && byte < 127 && byte != '\\' ? 1 : 0;
        break;
    }
    if (kept != 0) {
      shown.append(bytes, i, kept);
      i += kept;
      continue;
    }
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
    ++i;
  }
  return shown;
}
