// The BIOS ROM's 8 x 8 font at F000:FA6E: characters 0..127, 8 bytes each, byte k is
// pixel row k from the top, bit 7 the leftmost pixel. Characters 128..255 are a second
// table in the same form, as a PC loaded its extended graphics characters (GRAFTABL): in
// memory, with interrupt vector 1Fh at 0000:007C pointing at it.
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

constexpr GlyphPicture kUpperPictures[kCharacters] = {
#include "platform/pc/font_glyphs_upper.inc"
};

// Where the second table is kept: 0060:0000, above the BIOS and DOS data areas.
constexpr uint32_t kUpperFont8x8 = 0x00600000u;

constexpr bool IsRow(const char* row) {
  if (row == nullptr) return false;
  for (int i = 0; i < 8; ++i) {
    if (row[i] != '#' && row[i] != '.') return false;
  }
  return row[8] == '\0';
}

constexpr bool AllPicturesWellFormed(const GlyphPicture (&pictures)[kCharacters]) {
  for (const GlyphPicture& picture : pictures) {
    for (const char* row : picture.rows) {
      if (!IsRow(row)) return false;
    }
  }
  return true;
}
static_assert(AllPicturesWellFormed(kPictures) && AllPicturesWellFormed(kUpperPictures),
              "every character needs eight rows of eight '#' or '.'");

// Row k of a picture becomes byte k of its character, its leftmost pixel bit 7.
constexpr std::array<uint8_t, kFontBytes> Encode(const GlyphPicture (&pictures)[kCharacters]) {
  std::array<uint8_t, kFontBytes> bytes{};
  for (int c = 0; c < kCharacters; ++c) {
    for (int r = 0; r < kRows; ++r) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        bits = static_cast<uint8_t>((bits << 1) | (pictures[c].rows[r][i] == '#' ? 1 : 0));
      }
      bytes[c * kRows + r] = bits;
    }
  }
  return bytes;
}

constexpr std::array<uint8_t, kFontBytes> kFont = Encode(kPictures);
constexpr std::array<uint8_t, kFontBytes> kUpperFont = Encode(kUpperPictures);

}  // namespace

void LoadRomFont() {
  std::memcpy(FarPointer(kRomFont8x8), kFont.data(), kFont.size());
  std::memcpy(FarPointer(kUpperFont8x8), kUpperFont.data(), kUpperFont.size());
  // The vector holds the offset, then the segment, each low byte first.
  uint8_t* vector = FarPointer(kInt1FVector);
  vector[0] = static_cast<uint8_t>(kUpperFont8x8 & 0xFF);
  vector[1] = static_cast<uint8_t>((kUpperFont8x8 >> 8) & 0xFF);
  vector[2] = static_cast<uint8_t>((kUpperFont8x8 >> 16) & 0xFF);
  vector[3] = static_cast<uint8_t>(kUpperFont8x8 >> 24);
}

}  // namespace pc
