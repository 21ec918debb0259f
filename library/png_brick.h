// A picture in PNG form made into the brick bitmap the editor's loader reads.
//
// The rules (docs/bricks.md, "Bricks from pictures", keeps them for every converter):
// - 32 x 16 pixels make a normal brick, 32 x 32 a tall one; any other size is refused, and
//   so is a file that ends early or that libpng finds damaged or only doubtful (a CRC that
//   does not match, any chunk's; a palette index past the palette; tRNS with alpha; image
//   data left over). Bytes after IEND are not read.
// - Every form libpng reads is taken: palette, grey, grey with alpha, RGB and RGBA, of any
//   bit depth, interlaced or not, with or without a tRNS chunk. Colour chunks (gAMA, cHRM,
//   iCCP, sRGB) are ignored: sample values pass through unchanged.
// - Each sample is brought to 8 bits: grey of 1, 2 or 4 bits by v x 255 / (2^bits - 1),
//   which is exact; 16-bit samples (alpha too) keep their high byte, v >> 8.
// - Alpha: a tRNS colour (compared at the file's own depth) has alpha 0, every other pixel
//   of a grey or RGB file 255; palette entries take their tRNS alpha (255 past its end).
// - The pixel is put over black: each of red, green, blue becomes (v x a + 127) / 255 in
//   whole numbers, that is v x a / 255 rounded to the nearest (there are no ties).
// - The bitmap: a 14-byte file header and a 40-byte information header ("BM", file size,
//   pixels at 54, width 32, positive height, 1 plane, 24 bits, no compression, the pixel
//   bytes' count, 2835 pixels a metre both ways, no colour table), then 3 bytes a pixel,
//   blue, green, red, with the PNG's top row first: the loader puts the file's first row at
//   the top of the brick, so the editor shows the brick as the PNG shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 24-bit brick bitmap for a PNG file's bytes. False with a short reason in *error
// ("not a PNG", "truncated PNG", "33 x 16 pixels; a brick is 32 x 16 or 32 x 32", ...);
// *bmp is then as it was.
bool PngToBrickBitmap(const std::vector<uint8_t>& png, std::vector<uint8_t>* bmp,
                      std::string* error);
