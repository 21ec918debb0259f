// Pixels, filled rectangles and outlines, with the window set-up and row advance that
// every multi-row drawing routine shares.
#include <cstring>

#include "display/display.h"
#include "draw/draw.h"
#include "draw/window.h"
#include "platform/pc_services.h"

namespace {

// With page 18 current these also mark counter 19 and ask for page 19, which the frame
// lacks; the driver refuses, and nothing is written through physical page 1 then, since
// page 18's pixels end 4096 bytes before the page does.
void MarkPair(uint16_t page) {
  if (DirtyTracking == 0) return;
  PageDirty[page] = 1;
  PageDirty[page + 1] = 1;
}

void MapPair(uint16_t page) {
  EmsMap(0, page, FrameHandle);
  EmsMap(1, static_cast<uint16_t>(page + 1), FrameHandle);
}

// width / 4 stores of the four-byte pattern, then width mod 4 single stores.
void FillRow(uint8_t* row, int32_t width, uint8_t colour) {
  const uint32_t pattern = 0x01010101u * colour;
  const int32_t groups = width / 4;
  for (int32_t i = 0; i < groups; ++i) std::memcpy(row + 4 * i, &pattern, 4);
  for (int32_t i = 4 * groups; i < width; ++i) row[i] = colour;
}

}  // namespace

bool InsideFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  return width >= 0 && height >= 0 && width <= kFrameWidth && height <= kFrameHeight && x >= 0 &&
         y >= 0 && x <= kFrameWidth - width && y <= kFrameHeight - height;
}

DrawWindow SetUpWindow(int32_t x, int32_t y) {
  const uint32_t offset = static_cast<uint32_t>(y * kFrameWidth + x);
  const DrawWindow window = {static_cast<uint16_t>(offset >> 14), offset & (kPageBytes - 1)};
  MarkPair(window.page);
  MapPair(window.page);
  return window;
}

void AdvanceRow(DrawWindow& window) {
  window.inPage += kFrameWidth;
  if (window.inPage < kPageBytes) return;
  window.inPage -= kPageBytes;
  ++window.page;
  MapPair(window.page);
  MarkPair(window.page);
}

// The one drawing routine that clips: a pixel off the frame is dropped unmarked.
void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  if (x < 0 || x > 639 || y < 0 || y > 479) return;
  const uint32_t offset = static_cast<uint32_t>(y * kFrameWidth + x);
  const auto page = static_cast<uint16_t>(offset >> 14);
  if (DirtyTracking != 0) PageDirty[page] = 1;
  EmsMap(0, page, FrameHandle);
  FarPointer(FrameWindow)[offset & (kPageBytes - 1)] = colour;
}

// The row advance follows the last row too, so the page pair after a rectangle that
// ends at a page boundary is mapped and marked although nothing is written there.
void FillRect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour) {
  // Refused: a negative width or a rectangle not wholly inside the frame maps, marks and writes
  // nothing.
  if (!InsideFrame(x, y, width, height > 0 ? height : 0)) return;
  DrawWindow window = SetUpWindow(x, y);
  uint8_t* frame = FarPointer(FrameWindow);
  for (int16_t row = 0; row < height; ++row) {
    FillRow(frame + window.inPage, width, colour);
    AdvanceRow(window);
  }
}

// The second row is reached without a page check: the window set-up mapped the next
// page at physical page 1, and the first row advance brings the offset back below 16384.
void FrameRect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour) {
  // Refused: width below 1, height below 2, or an outline not wholly inside the frame.
  if (width < 1 || height < 2 || !InsideFrame(x, y, width, height)) return;
  DrawWindow window = SetUpWindow(x, y);
  uint8_t* frame = FarPointer(FrameWindow);
  FillRow(frame + window.inPage, width, colour);
  window.inPage += kFrameWidth;
  for (int16_t row = 2; row < height; ++row) {
    frame[window.inPage] = colour;
    frame[window.inPage + width - 1] = colour;
    AdvanceRow(window);
  }
  FillRow(frame + window.inPage, width, colour);
}
