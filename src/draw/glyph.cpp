// Characters of the ROM's 8 x 8 font, and decimal numbers drawn with them.
#include "display/display.h"
#include "draw/draw.h"
#include "draw/window.h"
#include "platform/pc_services.h"

namespace {

constexpr int32_t kCell = 8;
constexpr int kFontCharacters = 128;

// Codes 128..255 lie beyond the ROM's table: they come from the table interrupt vector 1Fh
// points at, as a PC's BIOS takes them in graphics modes; with no table there, they all show
// this hollow box instead.
// clang-format off
constexpr uint8_t kUnknownGlyph[8] = {
    0b11111110,
    0b10000010,
    0b10000010,
    0b10000010,
    0b10000010,
    0b10000010,
    0b11111110,
    0b00000000,
};
// clang-format on

// The vector's offset and segment, each stored low byte first.
const uint8_t* UpperGlyph(uint8_t character) {
  const uint8_t* vector = FarPointer(kInt1FVector);
  const uint32_t table = static_cast<uint32_t>(vector[0] | vector[1] << 8 | vector[2] << 16) |
                         static_cast<uint32_t>(vector[3]) << 24;
  if (table == 0) return kUnknownGlyph;
  return FarPointer(table) + (character - kFontCharacters) * 8;
}

}  // namespace

// A cell spans 7 x 640 + 8 bytes from a first byte below 16384, so it lies wholly in
// the two mapped pages and needs no page check between rows.
void DrawGlyph(int16_t x, int16_t y, uint8_t character, uint8_t colour) {
  // Refused: a cell not wholly inside the frame maps, marks and writes nothing.
  if (!InsideFrame(x, y, kCell, kCell)) return;
  const DrawWindow window = SetUpWindow(x, y);
  const uint8_t* glyph =
      character < kFontCharacters ? FarPointer(kRomFont8x8) + character * 8 : UpperGlyph(character);
  uint8_t* frame = FarPointer(FrameWindow);
  uint32_t at = window.inPage;
  for (int row = 0; row < 8; ++row) {
    uint8_t bits = glyph[row];
    for (int column = 0; column < 8; ++column) {
      if ((bits & 0x80) != 0) frame[at] = colour;
      ++at;
      bits = static_cast<uint8_t>(bits << 1);
    }
    at += kFrameWidth - 8;
  }
}

// The most significant digit lands at x; DigitsDrawn is set before anything is drawn.
void DrawNumber(int16_t x, int16_t y, uint8_t colour, int32_t value) {
  // Refused: a negative value draws nothing and sets DigitsDrawn to 0.
  if (value < 0) {
    DigitsDrawn = 0;
    return;
  }
  int16_t digits = 0;
  for (int32_t rest = value; rest != 0; rest /= 10) ++digits;
  if (digits == 0) digits = 1;
  DigitsDrawn = digits;

  int32_t position = x + kCell * (digits - 1);
  for (int16_t i = 0; i < digits; ++i) {
    const auto digit = static_cast<uint8_t>(value % 10);
    value /= 10;
    // Clipped by character: a digit whose cell would leave the frame is skipped.
    if (position >= 0 && position <= kFrameWidth - kCell) {
      DrawGlyph(static_cast<int16_t>(position), y, static_cast<uint8_t>('0' + digit), colour);
    }
    position -= kCell;
  }
}
