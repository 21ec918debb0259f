// Brick bitmaps for tests: 24-bit BMP files 32 pixels wide, written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Header fields a test may spoil; the defaults make a plain brick file.
struct BmpHeader {
  int32_t width = 32;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t pixelOffset = 54;
  const char* signature = "BM";
};
// A 54-byte header (low byte of the height at offset 22) and the pixels in file order,
// each 0xRRGGBB, written blue, green, red.
std::string BmpBytes(int height, const std::vector<uint32_t>& pixels, const BmpHeader& header = {});
// A bitmap of one colour, 32 x height.
std::string SolidBmp(int height, uint32_t rgb);

// The palette colour (6-bit red, green, blue as 0xRRGGBB) of pixel i of brick k.
uint32_t StoredColour(int brick, int pixel);
// What a loaded 8-bit colour should look like in the palette: 2 x its top five bits.
uint32_t SixBit(uint32_t rgb);

// The pixels of a picture file as ImageMagick reads it, top row first (as a viewer shows
// them), 0xRRGGBB; empty when convert fails.
std::vector<uint32_t> ConvertToRgb(const std::string& path);
// The header of an uncompressed 24-bit bottom-up BMP, 32 wide, with its pixels at 54.
void ExpectPlainBmpHeader(const std::string& bytes, int height);
// Brick k against the picture in a BMP file as ImageMagick reads it: the picture's bottom
// row is the brick's first (top) row; every pixel's palette colour lies within matching
// distance (4) of the picture's colour.
void ExpectBrickMatchesBmp(int brick, const std::string& path, int height);
