// Brick bitmaps for tests.
#include "bmp.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "bricks/bricks.h"
#include "machine.h"
#include "palette/palette.h"

// Builds 24-bit BMP files in memory and compares the bricks the program holds with such pictures.
// BmpBytes lays down header and pixels, using Put for the little-endian numbers, and Field reads
// that order back for ExpectPlainBmpHeader. ExpectBrickMatchesBmp takes a picture from
// ConvertToRgb, reduces each pixel with SixBit and measures its Distance from StoredColour.
// StoredColour reads BrickTable, PixelStore and Palette, so the brick must be loaded beforehand.
static void Put(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string BmpBytes(int height, const std::vector<uint32_t>& pixels, const BmpHeader& header) {
  std::string out(header.signature, 2);
  // Rows need no padding: 32 pixels take 96 bytes, already a multiple of four. Another
  // header.width changes only that field, not the pixels written.
  const uint32_t pixelBytes = static_cast<uint32_t>(pixels.size() * 3);
  Put(&out, 54 + pixelBytes, 4);
  Put(&out, 0, 4);
  Put(&out, header.pixelOffset, 4);
  Put(&out, 40, 4);
  Put(&out, static_cast<uint32_t>(header.width), 4);
  Put(&out, static_cast<uint32_t>(height), 4);
  Put(&out, 1, 2);
  Put(&out, header.bits, 2);
  Put(&out, header.compression, 4);
  Put(&out, pixelBytes, 4);
  Put(&out, 2835, 4);
  Put(&out, 2835, 4);
  Put(&out, 0, 4);
  Put(&out, 0, 4);
  for (uint32_t rgb : pixels) {
    out.push_back(static_cast<char>(rgb & 0xFF));
    out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
  }
  return out;
}

std::string SolidBmp(int height, uint32_t rgb) {
  return BmpBytes(height, std::vector<uint32_t>(static_cast<size_t>(32 * height), rgb));
}

uint32_t StoredColour(int brick, int pixel) {
  // Bit 0 of a table entry marks a tall brick, so it is masked off: entry 0x0401 gives offset
  // 0x0400.
  const uint32_t offset = BrickTable[brick] & 0xFFFEu;
  const uint8_t* entry = Palette[PixelStore[offset + pixel]];
  return (uint32_t{entry[0]} << 16) | (uint32_t{entry[1]} << 8) | entry[2];
}

uint32_t SixBit(uint32_t rgb) {
  // 200 becomes 25 * 2 = 50, and 255 becomes 62, the largest result.
  const auto six = [](uint32_t c) { return ((c & 0xFF) >> 3) * 2; };
  return (six(rgb >> 16) << 16) | (six(rgb >> 8) << 8) | six(rgb);
}

std::vector<uint32_t> ConvertToRgb(const std::string& path) {
  const std::string command = "convert '" + path + "' -depth 8 rgb:- 2>/dev/null";
  std::vector<uint32_t> pixels;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return pixels;
  uint8_t rgb[3];
  while (std::fread(rgb, 1, 3, pipe) == 3) {
    pixels.push_back((uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]);
  }
  // A failing convert discards even the pixels already read, so a partial picture is not returned.
  if (pclose(pipe) != 0) pixels.clear();
  return pixels;
}

static uint32_t Field(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Starts at the highest byte, so bytes 36 00 read as 0x0036, or 54.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

void ExpectPlainBmpHeader(const std::string& bytes, int height) {
  // A failed ASSERT leaves the function, which keeps the Field calls below within the string.
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(Field(bytes, 10, 4), 54u) << "pixel data offset";
  EXPECT_EQ(Field(bytes, 14, 4), 40u) << "information header size";
  EXPECT_EQ(Field(bytes, 18, 4), 32u) << "width";
  EXPECT_EQ(Field(bytes, 22, 4), static_cast<uint32_t>(height)) << "height";
  EXPECT_EQ(Field(bytes, 26, 2), 1u) << "planes";
  EXPECT_EQ(Field(bytes, 28, 2), 24u) << "bits per pixel";
  EXPECT_EQ(Field(bytes, 30, 4), 0u) << "compression";
  EXPECT_EQ(bytes.size(), 54u + 96u * static_cast<uint32_t>(height));
}

static int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    const int diff = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += diff * diff;
  }
  return d;
}

void ExpectBrickMatchesBmp(int brick, const std::string& path, int height) {
  const std::vector<uint32_t> picture = ConvertToRgb(path);
  ASSERT_EQ(picture.size(), 32u * static_cast<uint32_t>(height))
      << path << " as ImageMagick reads it";
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < 32; ++x) {
      // The picture is top row first and the brick is flipped: at height 16, brick row 0 meets
      // picture row 15.
      const uint32_t wanted = SixBit(picture[static_cast<size_t>(height - 1 - row) * 32 + x]);
      const uint32_t stored = StoredColour(brick, row * 32 + x);
      // Distance is a sum of squares: one channel off by 2 passes (4), but 2 and 1 together fail
      // (5).
      ASSERT_LE(Distance(stored, wanted), 4)
          << path << ": brick row " << row << ", x " << x << std::hex << ": stored " << stored
          << ", wanted " << wanted;
    }
  }
}
