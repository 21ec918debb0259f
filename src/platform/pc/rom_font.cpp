// The BIOS ROM's 8 x 8 font at F000:FA6E: characters 0..127, 8 bytes each, byte k is
// pixel row k from the top, bit 7 the leftmost pixel.
#include <array>
#include <cstring>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {
namespace {

constexpr int kCharacters = 128;
constexpr int kRows = 8;
constexpr size_t kFontBytes = kCharacters * kRows;

struct GlyphPicture {
  const char* rows[kRows];  // eight characters each, '#' a set pixel, '.' a clear one
};

constexpr GlyphPicture kBlank = {{"........", "........", "........", "........", "........",
                                  "........", "........", "........"}};

constexpr GlyphPicture kPictures[kCharacters] = {
#include "platform/pc/font_glyphs.inc"
};

constexpr bool IsRow(const char* row) {
  if (row == nullptr) return false;
  for (int i = 0; i < 8; ++i) {
    if (row[i] != '#' && row[i] != '.') return false;
  }
  return row[8] == '\0';
}

constexpr bool AllPicturesWellFormed() {
  for (const GlyphPicture& picture : kPictures) {
    for (const char* row : picture.rows) {
      if (!IsRow(row)) return false;
    }
  }
  return true;
}
static_assert(AllPicturesWellFormed(), "every character needs eight rows of eight '#' or '.'");

// Row k of a picture becomes byte k of its character, its leftmost pixel bit 7.
constexpr std::array<uint8_t, kFontBytes> Encode() {
  std::array<uint8_t, kFontBytes> bytes{};
  for (int c = 0; c < kCharacters; ++c) {
    for (int r = 0; r < kRows; ++r) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        bits = static_cast<uint8_t>((bits << 1) | (kPictures[c].rows[r][i] == '#' ? 1 : 0));
      }
      bytes[c * kRows + r] = bits;
    }
  }
  return bytes;
}

constexpr std::array<uint8_t, kFontBytes> kFont = Encode();

}  // namespace

void LoadRomFont() { std::memcpy(FarPointer(kRomFont8x8), kFont.data(), kFont.size()); }

}  // namespace pc
