// The one UTF-8 decoder and the \xHH escapes that the hosts, the tools and the file names
// share (common/text.h).
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-8 as the standard writes it, for every code point, surrogates included.
std::string Encoded(uint32_t point) {
  // The lead byte's high bits give the length, and each continuation byte carries six bits. U+00E9
  // becomes 0xC0 | 3 and 0x80 | 0x29, so C3 A9. Surrogates take the three-byte branch unchecked,
  // so that the decoder can be fed their forms too.
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

TEST(Utf8, EveryCodePointDecodesAndNoSurrogateDoes) {
  for (uint32_t point = 0; point <= 0x10FFFF; ++point) {
    const std::string bytes = Encoded(point) + "x";  // a byte after it is not taken
    const Utf8Character c = DecodeUtf8At(bytes, 0);
    // A length of 0 means that no character starts here. U+D800 comes out of Encoded as ED A0 80,
    // whose bit patterns are in order, so it has to be refused for its value.
    if (point >= 0xD800 && point <= 0xDFFF) {
      ASSERT_EQ(c.length, 0u) << std::hex << point;
    } else {
      ASSERT_EQ(c.point, point) << std::hex << point;
      // The added x is taken off the size again. Point 0 is a character of length 1, which sets it
      // apart from a refusal.
      ASSERT_EQ(c.length, bytes.size() - 1) << std::hex << point;
    }
  }
}

TEST(Utf8, MalformedBytesStartNoCharacter) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a lone continuation byte", "\x80"},
      {"two bytes' lead cut short", "\xC3"},
      {"three bytes' lead cut short", "\xE2\x82"},
      {"a lead followed by no continuation", "\xC3("},
      {"overlong 2-byte form of '/'", "\xC0\xAF"},
      {"overlong 2-byte form (C1)", "\xC1\xBF"},
      {"overlong 3-byte form", "\xE0\x80\xAF"},
      {"overlong 4-byte form", "\xF0\x80\x80\xAF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead F5", "\xF5\x80\x80\x80"},
      {"lead FF", "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8At(c.bytes, 0).length, 0u) << c.what;
  // Offset 2 skips the a and the b; C3 A9 then gives (3 << 6) | 0x29 = 0xE9.
  EXPECT_EQ(DecodeUtf8At("ab\xC3\xA9", 2).point, 0xE9u) << "decoding starts where it is told";
}

TEST(EscapedText, EachRuleKeepsItsBytes) {
  // An escaped byte becomes four characters, a backslash, an x and two upper-case hex digits.
  // Malformed UTF-8 is escaped byte by byte. The cases escape a backslash under kAsciiGraphics but
  // keep it under kAllButControls, where an escape therefore looks the same as text that already
  // held one.
  const struct {
    const char* what;
    std::string bytes;
    TextKeeps keeps;
    std::string shown;
  } cases[] = {
      {"one line: controls escaped", "a\nb\x7F\tc", TextKeeps::kAllButControls,
       "a\\x0Ab\\x7F\\x09c"},
      {"one line: other bytes kept", "caf\x82 \\", TextKeeps::kAllButControls, "caf\x82 \\"},
      {"UTF-8: whole characters kept", "jos\xC3\xA9 \xE2\x82\xAC", TextKeeps::kUtf8,
       "jos\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-8: a stray byte escaped", "caf\x82", TextKeeps::kUtf8, "caf\\x82"},
      {"UTF-8: a character cut short", "\xE2\x82", TextKeeps::kUtf8, "\\xE2\\x82"},
      {"UTF-8: an overlong form", "\xC0\xAF", TextKeeps::kUtf8, "\\xC0\\xAF"},
      {"UTF-8: controls escaped", "a\rb", TextKeeps::kUtf8, "a\\x0Db"},
      {"graphics: space and backslash escaped", "my brick\\1.bmp", TextKeeps::kAsciiGraphics,
       "my\\x20brick\\x5C1.bmp"},
      {"graphics: UTF-8 escaped byte by byte", "\xC3\xA9", TextKeeps::kAsciiGraphics, "\\xC3\\xA9"},
      {"nothing", "", TextKeeps::kUtf8, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedText(c.bytes, c.keeps), c.shown) << c.what;
}

}  // namespace
