// Test support for drawing: whole-frame reads, background, memory beside the window.
#include "frame_image.h"

#include <cstring>

#include "display/display.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

// Paints a known pattern over the whole frame and later reports every byte that differs from what
// drawing should have left. PaintBackground comes first; after the drawing, FrameDifferences reads
// the pages through FramePages and falls back on Background wherever the caller expects no change.
// MemoryBesideWindow gives a copy of the other memory, to be compared before and after.
std::vector<uint8_t> FramePages() {
  std::vector<uint8_t> pages(kFramePages * kPageBytes);
  for (uint16_t p = 0; p < kFramePages; ++p) {
    std::memcpy(&pages[p * kPageBytes], pc::EmsLogicalPage(FrameHandle, p), kPageBytes);
  }
  return pages;
}

// Values run from 16 to 226: (10, 2) gives 16 + 16 = 32.
uint8_t Background(int x, int y) { return static_cast<uint8_t>(16 + (x + 3 * y) % 211); }

void PaintBackground() {
  for (uint16_t p = 0; p < kFramePages; ++p) {
    // Each page is mapped in turn at the same place, and the last one stays mapped.
    EmsMap(0, p, FrameHandle);
    uint8_t* window = FarPointer(FrameWindow);
    for (uint32_t i = 0; i < kPageBytes; ++i) {
      const uint32_t offset = p * kPageBytes + i;
      window[i] = offset < 640u * 480u ? Background(offset % 640, offset / 640) : 0xEE;
    }
  }
  for (uint8_t& counter : PageDirty) counter = 0;
}

std::vector<uint8_t> MemoryBesideWindow() {
  constexpr uint32_t kMegabyte = 1u << 20;
  std::vector<uint8_t> memory(FarPointer(0), FarPointer(0) + kMegabyte);
  const uint32_t window = uint32_t{pc::kPageFrameSegment} << 4;
  // The window shows whichever pages are mapped, so it is blanked to keep mapping changes out of
  // the comparison.
  std::memset(&memory[window], 0, 2 * pc::kEmsPageBytes);
  return memory;
}

std::string FrameDifferences(const std::function<int(int x, int y)>& expected) {
  const std::vector<uint8_t> pages = FramePages();
  std::string report;
  int mismatches = 0;
  for (uint32_t offset = 0; offset < pages.size(); ++offset) {
    const int x = static_cast<int>(offset % 640), y = static_cast<int>(offset / 640);
    int want = 0xEE;
    if (offset < 640u * 480u) {
      want = expected(x, y);
      if (want < 0) want = Background(x, y);
    }
    if (pages[offset] == want) continue;
    // Describes five mismatches at most, but goes on counting for the total.
    if (++mismatches <= 5) {
      // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "(" + a temporary.
      report += "(";
      report += std::to_string(x) + ", " + std::to_string(y) + ") holds " +
                std::to_string(pages[offset]) + ", expected " + std::to_string(want) + "; ";
    }
  }
  if (mismatches > 5) report += std::to_string(mismatches) + " bytes differ";
  return report;
}
