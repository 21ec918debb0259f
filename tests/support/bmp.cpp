// Brick bitmaps for tests.
#include "bmp.h"

#include "bricks/bricks.h"
#include "palette/palette.h"

static void Put(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string BmpBytes(int height, const std::vector<uint32_t>& pixels) {
  std::string out = "BM";
  const uint32_t pixelBytes = static_cast<uint32_t>(pixels.size() * 3);
  Put(&out, 54 + pixelBytes, 4);
  Put(&out, 0, 4);
  Put(&out, 54, 4);
  Put(&out, 40, 4);
  Put(&out, 32, 4);
  Put(&out, static_cast<uint32_t>(height), 4);
  Put(&out, 1, 2);
  Put(&out, 24, 2);
  Put(&out, 0, 4);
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
  const uint32_t offset = BrickTable[brick] & 0xFFFEu;
  const uint8_t* entry = Palette[PixelStore[offset + pixel]];
  return (uint32_t{entry[0]} << 16) | (uint32_t{entry[1]} << 8) | entry[2];
}

uint32_t SixBit(uint32_t rgb) {
  const auto six = [](uint32_t c) { return ((c & 0xFF) >> 3) * 2; };
  return (six(rgb >> 16) << 16) | (six(rgb >> 8) << 8) | six(rgb);
}
