// The brick blit: one 32 x 16 or 32 x 32 brick image from the pixel store into the frame.
#include <cstring>

#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "draw/window.h"
#include "platform/pc_services.h"

namespace {

constexpr int32_t kBrickWidth = 32;

}  // namespace

// Every byte is copied, colour 0 included: the brick replaces what lay beneath it. The
// row advance follows the last row, as in FillRect.
void DrawBrick(uint16_t brick, int32_t x, int32_t y) {
  // Refused: an index beyond BrickTable, pixels beyond PixelStore, or a brick not wholly
  // inside the frame maps, marks and writes nothing.
  if (brick >= 256) return;
  const uint16_t entry = BrickTable[brick];
  const int32_t rows = (entry & 1) != 0 ? 32 : 16;
  uint32_t source = entry & 0xFFFEu;
  if (source + static_cast<uint32_t>(rows * kBrickWidth) > kPixelStoreBytes) return;
  if (!InsideFrame(x, y, kBrickWidth, rows)) return;

  DrawWindow window = SetUpWindow(x, y);
  uint8_t* frame = FarPointer(FrameWindow);
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t unit = 0; unit < kBrickWidth; unit += 4) {
      uint32_t four;
      std::memcpy(&four, PixelStore + source + unit, 4);
      std::memcpy(frame + window.inPage + unit, &four, 4);
    }
    source += kBrickWidth;
    AdvanceRow(window);
  }
}
