// The ROM font as the program draws it: every printable character visible and unlike
// every other, the space blank; and a sheet of the whole set for people to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"
#include "png_file.h"

namespace {

// The 64 pixels of the cell at (x, y), one bit each, as the frame holds them.
uint64_t Cell(int x, int y, uint8_t colour) {
  uint64_t bits = 0;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      bits = (bits << 1) | (FrameByte(x + column, y + row) == colour ? 1 : 0);
    }
  }
  return bits;
}

class RomFontTest : public MachineTest {};

TEST_F(RomFontTest, PrintableCharactersAreVisibleAndDistinct) {
  // One character every 16 pixels, so that no cell touches another.
  auto place = [](int code, int* x, int* y) {
    *x = 16 * (code % 32) + 8;
    *y = 16 * (code / 32) + 8;
  };
  for (int code = 0; code < 256; ++code) {
    int x, y;
    place(code, &x, &y);
    DrawGlyph(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(code), 15);
  }
  // The upper half is code page 437's; the box drawings' vertical line (179) is the bar (124),
  // as it must be to join the box drawings above and below it.
  std::set<uint64_t> seen;
  int x, y;
  for (int code = 33; code <= 254; ++code) {
    if (code == 127 || code == 179) continue;
    place(code, &x, &y);
    const uint64_t cell = Cell(x, y, 15);
    EXPECT_NE(cell, 0u) << "character " << code << " is blank";
    EXPECT_TRUE(seen.insert(cell).second) << "character " << code << " repeats an earlier one";
  }
  int bar, barY;
  place(124, &bar, &barY);
  place(179, &x, &y);
  EXPECT_EQ(Cell(x, y, 15), Cell(bar, barY, 15));
  for (int code : {32, 255}) {
    place(code, &x, &y);
    EXPECT_EQ(Cell(x, y, 15), 0u) << "the space " << code << " is not blank";
  }
}

// Without the table of characters 128..255 (interrupt vector 1Fh at 0000:0000), each of them is
// the same hollow box, unlike every character of the ROM's table.
TEST_F(RomFontTest, WithoutTheUpperTableEveryHighCodeIsTheHollowBox) {
  std::memset(FarPointer(kInt1FVector), 0, 4);
  std::set<uint64_t> lower;
  for (int code = 0; code < 128; ++code) {
    DrawGlyph(static_cast<int16_t>(16 * (code % 32)), static_cast<int16_t>(16 * (code / 32)),
              static_cast<uint8_t>(code), 15);
    lower.insert(Cell(16 * (code % 32), 16 * (code / 32), 15));
  }
  for (int code = 128; code < 256; ++code) {
    const int x = 16 * (code % 32), y = 16 * (code / 32);
    DrawGlyph(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(code), 15);
    EXPECT_EQ(Cell(x, y, 15), 0xFE8282828282FE00u) << code;  // the box, row by row
    EXPECT_EQ(lower.count(Cell(x, y, 15)), 0u) << code;
  }
}

// Writes font-sheet.png (1:1) and font-sheet-x3.png to the scratch folder.
TEST_F(RomFontTest, SheetForPeople) {
  for (int code = 0; code < 256; ++code) {
    DrawGlyph(static_cast<int16_t>(16 + 16 * (code % 16)),
              static_cast<int16_t>(16 + 16 * (code / 16)), static_cast<uint8_t>(code), 15);
  }
  const char* lines[] = {
      "Load: Level01.lev",
      "Save: File Doesn't Exist",
      "Wrong Format   12/34",
      "The quick brown fox jumps over the lazy dog.",
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG?",
      "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      "Il1| O0o Q9g qpy rnm ,.;: `' il!j",
  };
  int16_t y = 300;
  for (const char* line : lines) {
    for (int16_t i = 0; line[i] != '\0'; ++i) {
      DrawGlyph(static_cast<int16_t>(16 + 8 * i), y, static_cast<uint8_t>(line[i]),
                static_cast<uint8_t>(y == 300 ? 14 : 15));
    }
    y = static_cast<int16_t>(y + 12);
  }
  MarkAllDirty();
  PresentFrame();
  std::vector<uint8_t> rgb(640 * 480 * 3);
  pc::VisibleImageRgb(rgb.data());
  const std::string folder = ScratchFolder("font");
  ASSERT_TRUE(WritePngRgb(folder + "/font-sheet.png", 640, 480, rgb.data()));
  constexpr int kScale = 3;
  std::vector<uint8_t> big(rgb.size() * kScale * kScale);
  for (int py = 0; py < 480 * kScale; ++py) {
    for (int px = 0; px < 640 * kScale; ++px) {
      for (int c = 0; c < 3; ++c) {
        big[(static_cast<size_t>(py) * 640 * kScale + px) * 3 + c] =
            rgb[(static_cast<size_t>(py / kScale) * 640 + px / kScale) * 3 + c];
      }
    }
  }
  ASSERT_TRUE(WritePngRgb(folder + "/font-sheet-x3.png", 640 * kScale, 480 * kScale, big.data()));
  std::printf("font sheet: %s/font-sheet.png\n", folder.c_str());
}

}  // namespace
