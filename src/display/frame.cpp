// The off-screen frame: nineteen 16 KiB expanded-memory pages of palette indices,
// their dirty counters, and the presentation that copies marked pages to the screen.
#include <cstring>

#include "display/display.h"
#include "platform/pc_services.h"

uint16_t FrameHandle;
uint32_t FrameWindow;
uint8_t PageDirty[32];
uint8_t DirtyTracking;
const uint32_t VideoWindow = kVideoWindowA;

namespace {

constexpr uint32_t kUnit = 8;  // the frame moves in 8-byte units

void ZeroUnits(uint8_t* target, uint32_t units) {
  const uint64_t zero = 0;
  for (uint32_t i = 0; i < units; ++i) std::memcpy(target + i * kUnit, &zero, kUnit);
}

void CopyUnits(uint8_t* target, const uint8_t* source, uint32_t units) {
  for (uint32_t i = 0; i < units; ++i) {
    uint64_t unit;
    std::memcpy(&unit, source + i * kUnit, kUnit);
    std::memcpy(target + i * kUnit, &unit, kUnit);
  }
}

}  // namespace

void MarkAllDirty() {
  for (uint8_t& counter : PageDirty) counter = 1;
}

void ClearFrame() {
  for (uint16_t page = 0; page < kFramePages - 1; ++page) {
    EmsMap(0, page, FrameHandle);
    ZeroUnits(FarPointer(FrameWindow), kPageBytes / kUnit);
  }
  EmsMap(0, kFramePages - 1, FrameHandle);
  ZeroUnits(FarPointer(FrameWindow), kLastPageBytes / kUnit);
}

// Four frame pages fill one 64 KiB bank, so a bank is selected once every four pages.
// SelectBank also stores colour 0 at (0, 26p); that pixel lies in page p, so it is
// overwritten at once when page p is copied and stays 0 on screen when it is not.
void PresentFrame() {
  uint16_t destination = 0;
  for (uint16_t page = 0; page < kFramePages - 1; ++page) {
    EmsMap(0, page, FrameHandle);
    if (page % 4 == 0) {
      destination = 0;
      SelectBank(0, static_cast<int16_t>(26 * page), 0);
    }
    if (PageDirty[page] != 0) {
      CopyUnits(FarPointer(VideoWindow + destination), FarPointer(FrameWindow), kPageBytes / kUnit);
      --PageDirty[page];
    }
    destination = static_cast<uint16_t>(destination + kPageBytes);
  }
  EmsMap(0, kFramePages - 1, FrameHandle);
  if (PageDirty[kFramePages - 1] != 0) {
    CopyUnits(FarPointer(VideoWindow + destination), FarPointer(FrameWindow),
              kLastPageBytes / kUnit);
    --PageDirty[kFramePages - 1];
  }
}

void SelectBank(int16_t x, int16_t y, uint8_t colour) {
  if (x < 0 || x > 639 || y < 0 || y > 479) return;
  const uint32_t offset = 640u * static_cast<uint32_t>(y) + static_cast<uint32_t>(x);
  Int10_4F05_SetWindowPosition(0, static_cast<uint16_t>(offset >> 16));
  *FarPointer(VideoWindow + (offset & 0xFFFF)) = colour;
}
