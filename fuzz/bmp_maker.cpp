// Brick bitmaps and lists made from a seed.
#include "bmp_maker.h"

#include <cstdio>

namespace {

// Overwrites two bytes in place, low byte first; out must already reach at + 1.
void Put16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// A linear congruential step, wrapping at 32 bits, so a seed gives the same colours everywhere.
// The low eight bits are dropped because they repeat soonest.
uint32_t Next(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

}  // namespace

std::string MakeBrickBmp(int height, uint32_t seed, int colours) {
  // A row is 32 x 3 = 96 bytes, already a multiple of four, so it needs no BMP padding. Height 16
  // makes 1536 pixel bytes and a file of 1590.
  const uint32_t pixelBytes = 32u * 3u * static_cast<uint32_t>(height);
  std::string out(54 + pixelBytes, '\0');
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, 54 + pixelBytes);
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, 32);
  Put32(out, 22, static_cast<uint32_t>(height));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, pixelBytes);
  uint32_t state = seed;
  std::vector<uint32_t> palette;
  // The count must be at least 1 before it serves as the divisor in the pixel loop.
  if (colours < 1) colours = 1;
  if (colours > 64) colours = 64;
  for (int i = 0; i < colours; ++i) palette.push_back(Next(state) & 0xFFFFFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Bands are four pixels wide and move on one colour every two rows: with 3 colours, x = 9
      // and y = 5 give (2 + 2) % 3 = colour 1.
      const uint32_t rgb = palette[static_cast<size_t>((x / 4 + y / 2) % colours)];
      const size_t at = 54 + (static_cast<size_t>(y) * 32 + x) * 3;
      out[at] = static_cast<char>(rgb & 0xFF);              // blue
      out[at + 1] = static_cast<char>((rgb >> 8) & 0xFF);   // green
      out[at + 2] = static_cast<char>((rgb >> 16) & 0xFF);  // red
    }
  }
  return out;
}

std::string MakeBrickList(const std::vector<std::string>& names) {
  std::string out = "; bricks\r\n";
  for (const std::string& name : names) out += name + "\r\n";
  return out;
}

// Replaces the file in place, so a failure can leave it partly written.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}
