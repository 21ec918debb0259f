// The BIOS ROM's 8 x 8 font at F000:FA6E: characters 0..127, 8 bytes each, byte k is
// pixel row k from the top, bit 7 the leftmost pixel.
#include <cstring>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {

static const uint8_t kFont[128 * 8] = {};  // the glyphs are drawn in a later change

void LoadRomFont() { std::memcpy(FarPointer(kRomFont8x8), kFont, sizeof kFont); }

}  // namespace pc
