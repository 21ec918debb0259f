// The brick bitmap loader: a 32 x 16 or 32 x 32 24-bit BMP into the pixel store.
#include <cstring>

#include "bricks/bricks.h"
#include "palette/palette.h"
#include "platform/pc_services.h"

// Only byte 22 and the pixels from byte 54 are read. What a file lacks reads as 0: a
// missing height byte makes a tall brick, missing pixels are black. A name that does not
// open (missing, a folder) still takes its place in the list as a blank 32 x 16 brick,
// so the codes of the bricks after it, and of the levels that use them, keep their meaning.
void LoadBrickBitmap(const char* name) {
  if (PixelStoreFull != 0) return;
  if (BrickCount >= 256) {
    PixelStoreFull = 1;
    return;
  }

  FileStream* stream = StreamOpen(name, "rb");
  uint16_t pixels = kNormalBrickPixels;
  if (stream != nullptr) {
    uint8_t height = 0;
    if (StreamSeek(stream, kBmpHeightByte) == 0) StreamRead(&height, 1, 1, stream);
    pixels = height == 16 ? kNormalBrickPixels : kTallBrickPixels;
  }

  if (uint32_t{PixelFill} + pixels > kPixelStoreBytes) {  // does not fit: neither do later ones
    PixelStoreFull = 1;
    if (stream != nullptr) StreamClose(stream);
    return;
  }

  BrickTable[BrickCount] = static_cast<uint16_t>(PixelFill | (pixels == kTallBrickPixels ? 1 : 0));
  uint8_t* out = PixelStore + PixelFill;
  if (stream == nullptr) {
    std::memset(out, 0, pixels);
  } else {
    uint8_t triples[kTallBrickPixels * 3] = {};
    if (StreamSeek(stream, kBmpPixelStart) == 0) StreamRead(triples, 1, pixels * 3u, stream);
    StreamClose(stream);
    for (uint16_t i = 0; i < pixels; ++i) {
      const uint8_t blue = triples[3 * i];
      const uint8_t green = triples[3 * i + 1];
      const uint8_t red = triples[3 * i + 2];
      const ColourKey key =
          static_cast<ColourKey>(((red >> 3) << 11) | ((green >> 3) << 6) | ((blue >> 3) << 1) | 1);
      out[i] = MatchColour(key);
    }
  }

  // A brick that ends at byte 65535 fills the store. PixelFill cannot hold 65536 and must
  // not wrap to 0 (where a later brick would overwrite the first): the flag records it.
  if (uint32_t{PixelFill} + pixels == kPixelStoreBytes) {
    PixelStoreFull = 1;
  } else {
    PixelFill = static_cast<uint16_t>(PixelFill + pixels);
  }
  ++BrickCount;
}
