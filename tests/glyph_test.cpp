// Glyphs and numbers: font bits to frame bytes, the page pair they mark, the characters above
// 127 from the table interrupt vector 1Fh points at, DigitsDrawn, and cells that would leave
// the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "frame_image.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

constexpr uint8_t kColour = 9;

bool RomBit(uint8_t code, int column, int row) {
  return ((FarPointer(kRomFont8x8)[code * 8 + row] << column) & 0x80) != 0;
}

// Codes 128..255: the table at the far address in interrupt vector 1Fh (offset, segment).
bool UpperBit(uint8_t code, int column, int row) {
  const uint8_t* vector = FarPointer(kInt1FVector);
  const uint32_t table = static_cast<uint32_t>(vector[2] | vector[3] << 8) << 16 |
                         static_cast<uint32_t>(vector[0] | vector[1] << 8);
  return ((FarPointer(table)[(code - 128) * 8 + row] << column) & 0x80) != 0;
}

bool GlyphBit(uint8_t code, int column, int row) {
  return code < 128 ? RomBit(code, column, row) : UpperBit(code, column, row);
}

struct Text {
  int x, y;
  std::string characters;  // drawn 8 pixels apart
  uint8_t colour;
};

// The colour a pixel holds after the texts are drawn in order over the background.
int TextColour(const std::vector<Text>& texts, int x, int y) {
  int colour = -1;
  for (const Text& t : texts) {
    const int column = x - t.x, row = y - t.y;
    if (row < 0 || row >= 8 || column < 0 || column >= 8 * static_cast<int>(t.characters.size())) {
      continue;
    }
    if (GlyphBit(static_cast<uint8_t>(t.characters[column / 8]), column % 8, row))
      colour = t.colour;
  }
  return colour;
}

class GlyphTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    PaintBackground();
    DirtyTracking = 1;
  }
};

TEST_F(GlyphTest, GlyphsSetTheirFontBitsAndMarkTheirPair) {
  struct Case {
    const char* name;
    int16_t x, y;
    uint8_t code;
    std::vector<int> dirty;
  };
  const Case cases[] = {
      // Row 5 of the cell is frame row 25, where page 1 begins at column 384.
      {"across pages 0 and 1", 380, 20, '#', {0, 1}},
      {"top-left corner", 0, 0, 'W', {0, 1}},
      {"bottom-right corner", 632, 472, 'g', {18, 19}},
      {"a blank character still marks", 320, 472, ' ', {18, 19}},
      {"a control symbol", 8, 100, 3, {3, 4}},
      {"the house", 200, 200, 127, {7, 8}},
      {"above the table", 24, 8, 200, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintBackground();
    const std::vector<uint8_t> memory = MemoryBesideWindow();
    DrawGlyph(c.x, c.y, c.code, kColour);
    const std::vector<Text> texts = {
        {c.x, c.y, std::string(1, static_cast<char>(c.code)), kColour}};
    EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
    EXPECT_EQ(DirtyPages(), c.dirty);
    EXPECT_TRUE(MemoryBesideWindow() == memory);
  }
  PaintBackground();
  DrawGlyph(380, 20, '#', kColour);
  EXPECT_EQ(FrameByte(382, 25), kColour);  // in page 0
  EXPECT_EQ(FrameByte(384, 25), kColour);  // in page 1
}

TEST_F(GlyphTest, SecondColourReplacesOnlyTheSetBits) {
  DrawGlyph(100, 100, 'Q', kColour);
  DrawGlyph(100, 100, 'Q', kColour + 1);
  const std::vector<Text> texts = {{100, 100, "Q", static_cast<uint8_t>(kColour + 1)}};
  EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
}

// Glyphs come from the ROM at F000:FA6E, and codes above 127 never read past its 1024
// bytes but from their own table: here the bytes past the ROM's are poisoned, the ROM's 'A'
// is replaced by a full block, and the upper table's first character (128) by an empty box.
TEST_F(GlyphTest, GlyphsReadTheRomAndNeverBeyondIt) {
  uint8_t* rom = FarPointer(kRomFont8x8);
  for (int i = 1024; i < (1 << 20) - 0xFFA6E; ++i) rom[i] = 0xFF;  // up to the 1 MiB end
  for (int row = 0; row < 8; ++row) rom['A' * 8 + row] = 0xFF;
  const uint8_t* vector = FarPointer(kInt1FVector);
  uint8_t* upper = FarPointer(static_cast<uint32_t>(vector[2] | vector[3] << 8) << 16 |
                              static_cast<uint32_t>(vector[0] | vector[1] << 8));
  const uint8_t box[8] = {0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0x00};
  for (int row = 0; row < 8; ++row) upper[row] = box[row];
  const std::vector<Text> texts = {
      {0, 40, std::string("A") + char(128) + char(129) + char(200) + char(255), kColour}};
  for (size_t i = 0; i < texts[0].characters.size(); ++i) {
    DrawGlyph(static_cast<int16_t>(8 * i), 40, static_cast<uint8_t>(texts[0].characters[i]),
              kColour);
  }
  EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
  EXPECT_EQ(FrameByte(7, 47), kColour);                     // the block
  EXPECT_EQ(FrameByte(8 + 3, 40 + 3), Background(11, 43));  // inside the box
}

TEST_F(GlyphTest, NumbersDrawTheirDigitsAndSetDigitsDrawn) {
  struct Case {
    int32_t value;
    int16_t x, y;
    const char* digits;
  };
  const Case cases[] = {
      {0, 0, 0, "0"},
      {10, 40, 16, "10"},
      {2147483647, 560, 472, "2147483647"},  // ends on the frame's last column
      {12, 380, 20, "12"},
      {1000000000, 0, 100, "1000000000"},
      {9, 8, 200, "9"},
      {909, 100, 300, "909"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    PaintBackground();
    DigitsDrawn = -7;
    DrawNumber(c.x, c.y, kColour, c.value);
    const std::vector<Text> texts = {{c.x, c.y, c.digits, kColour}};
    EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
    EXPECT_EQ(DigitsDrawn, static_cast<int16_t>(std::string(c.digits).size()));
  }
}

// The editor's counter line: a "/" at 8 x DigitsDrawn and the second number after it.
TEST_F(GlyphTest, CounterLineFollowsDigitsDrawn) {
  DrawNumber(0, 464, kColour, 12);
  DrawGlyph(static_cast<int16_t>(8 * DigitsDrawn), 464, '/', kColour);
  DrawNumber(24, 464, kColour, 5);
  const std::vector<Text> texts = {{0, 464, "12/5", kColour}};
  EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
}

// Nothing calls these with cells off the frame or negative values: a glyph off the frame
// and a negative number are refused whole, a number is clipped digit by digit.
TEST_F(GlyphTest, CellsOffTheFrameAreNeverDrawn) {
  const int16_t glyphs[][2] = {{633, 0}, {0, 473}, {-1, 0}, {0, -1}, {32767, 32767}, {-32768, 0}};
  const std::vector<uint8_t> memory = MemoryBesideWindow();
  const uint64_t maps = pc::GetCounters().ems44;
  for (const auto& g : glyphs) DrawGlyph(g[0], g[1], '#', kColour);
  DrawNumber(0, 0, kColour, -1);
  EXPECT_EQ(DigitsDrawn, 0);
  DrawNumber(0, 0, kColour, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(DigitsDrawn, 0);
  DrawNumber(0, 473, kColour, 5);
  EXPECT_EQ(DigitsDrawn, 1);
  DrawNumber(32767, 0, kColour, 2147483647);
  EXPECT_EQ(DigitsDrawn, 10);
  EXPECT_EQ(FrameDifferences([](int, int) { return -1; }), "");
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
  EXPECT_EQ(pc::GetCounters().ems44, maps);

  DrawNumber(624, 0, kColour, 12345);  // "12" fits, "345" would not
  EXPECT_EQ(DigitsDrawn, 5);
  DrawNumber(-16, 8, kColour, 123);  // only the "3" at x 0 fits
  const std::vector<Text> texts = {{624, 0, "12", kColour}, {0, 8, "3", kColour}};
  EXPECT_EQ(FrameDifferences([&](int x, int y) { return TextColour(texts, x, y); }), "");
  EXPECT_TRUE(MemoryBesideWindow() == memory);
}

}  // namespace
