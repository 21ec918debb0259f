// The shown picture: the card's pixel values, and each value's colour, as last taken.
#include "shown_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/machine.h"

namespace {

constexpr size_t kWidth = pc::kScreenWidth;
constexpr int kRows = pc::kScreenHeight;

// The pixel values shown, row after row. Page-aligned like the card's memory: a copy
// between buffers a few bytes apart modulo 4 KiB can be many times slower.
alignas(4096) uint8_t Shown[kWidth * kRows];
uint32_t ShownColour[256];  // each pixel value through the mask and the DAC
bool Known = false;         // Shown and ShownColour hold a picture
std::vector<RowSpan> Changed;

// The colour the screen shows for each pixel value now.
void CurrentColours(uint32_t* colour) {
  if (pc::VesaMode() == 0) {  // a text mode: the graphics picture is not shown
    for (int i = 0; i < 256; ++i) colour[i] = 0xFF000000u;
    return;
  }
  uint32_t dac[256];
  for (int i = 0; i < 256; ++i) {
    uint8_t r, g, b;
    pc::DacEntry(i, &r, &g, &b);
    dac[i] = 0xFF000000u | (uint32_t{pc::Widen6To8(r)} << 16) | (uint32_t{pc::Widen6To8(g)} << 8) |
             pc::Widen6To8(b);
  }
  const uint8_t mask = pc::DacMask();
  for (int i = 0; i < 256; ++i) colour[i] = dac[i & mask];
}

// Whether count bytes (a multiple of 64) are the same. At rest this comparison is nearly
// all a window host does. The C library's memcmp is the quickest on a desktop; in
// WebAssembly Emscripten's compares 4 bytes at a time, testing each, at a sixth of the
// speed of this loop, which tests each 64 bytes once.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t count) {
#ifdef __EMSCRIPTEN__
  for (size_t i = 0; i < count; i += 64) {
    uint64_t x[8], y[8];
    std::memcpy(x, a + i, 64);
    std::memcpy(y, b + i, 64);
    uint64_t differ = 0;
    for (int k = 0; k < 8; ++k) differ |= x[k] ^ y[k];
    if (differ != 0) return false;
  }
  return true;
#else
  return std::memcmp(a, b, count) == 0;
#endif
}
static_assert(kWidth % 64 == 0 && pc::kBankBytes % 64 == 0,
              "the pieces of a row within a bank are whole 64-byte units");

// Brings row y of Shown up to date with the card; true when it changed. A row may cross
// from one bank into the next.
bool TakeRow(int y) {
  uint8_t* shown = &Shown[static_cast<size_t>(y) * kWidth];
  size_t linear = static_cast<size_t>(y) * kWidth;
  bool changed = false;
  for (size_t done = 0; done < kWidth;) {
    const size_t offset = linear % pc::kBankBytes;
    const size_t length = std::min(kWidth - done, size_t{pc::kBankBytes} - offset);
    const uint8_t* card = pc::VideoBank(static_cast<uint8_t>(linear / pc::kBankBytes)) + offset;
    if (!SameBytes(shown + done, card, length)) {
      std::memcpy(shown + done, card, length);
      changed = true;
    }
    done += length;
    linear += length;
  }
  return changed;
}

bool UsesAny(const uint8_t* row, const bool* values) {
  for (size_t x = 0; x < kWidth; ++x) {
    if (values[row[x]]) return true;
  }
  return false;
}

}  // namespace

const std::vector<RowSpan>& TakeShownPicture() {
  uint32_t colour[256];
  CurrentColours(colour);
  // Values whose colour changed (all of them the first time): a row that holds one
  // differs though its bytes do not.
  bool recoloured[256];
  bool anyRecoloured = false;
  for (int i = 0; i < 256; ++i) {
    recoloured[i] = !Known || colour[i] != ShownColour[i];
    anyRecoloured = anyRecoloured || recoloured[i];
  }
  Changed.clear();
  for (int y = 0; y < kRows; ++y) {
    // TakeRow first and always: Shown must follow the card.
    const bool differs =
        TakeRow(y) ||
        (anyRecoloured && UsesAny(&Shown[static_cast<size_t>(y) * kWidth], recoloured));
    if (!differs) continue;
    if (!Changed.empty() && Changed.back().bottom == y) {
      ++Changed.back().bottom;
    } else {
      Changed.push_back({y, y + 1});
    }
  }
  std::memcpy(ShownColour, colour, sizeof ShownColour);
  Known = true;
  return Changed;
}

void ShownRows(RowSpan rows, PixelOrder order, uint32_t* out, size_t pitch) {
  uint32_t rgba[256];
  const uint32_t* colour = ShownColour;
  if (order == PixelOrder::Rgba) {  // 0xAABBGGRR on a little-endian word
    for (int i = 0; i < 256; ++i) {
      const uint32_t c = ShownColour[i];
      rgba[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
    }
    colour = rgba;
  }
  for (int y = rows.top; y < rows.bottom; ++y) {
    const uint8_t* values = &Shown[static_cast<size_t>(y) * kWidth];
    uint32_t* row = out + static_cast<size_t>(y - rows.top) * pitch;
    for (size_t x = 0; x < kWidth; ++x) row[x] = colour[values[x]];
  }
}

void ForgetShownPicture() { Known = false; }
