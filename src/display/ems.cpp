// Expanded-memory pages: the four driver functions and the one-entry-per-physical-page
// mapping cache that keeps repeated requests from reaching the driver.
#include "display/display.h"
#include "platform/pc_services.h"

EmsRecord EmsState;

uint32_t EmsGetFrame() {
  uint16_t segment = 0;
  Int67_41_GetPageFrame(&segment);
  EmsState.frame = uint32_t{segment} << 16;
  return EmsState.frame;
}

uint16_t EmsAllocate(uint16_t pageCount) {
  uint16_t handle = 0;
  Int67_43_AllocatePages(pageCount, &handle);
  return handle;
}

void EmsFree(uint16_t handle) { Int67_45_DeallocatePages(handle); }

// The cache entry is written before the driver is called and its status is not looked
// at, so a refused request stays cached: repeating it costs nothing and changes nothing.
void EmsMap(uint16_t physicalPage, uint16_t logicalPage, uint16_t handle) {
  if (EmsState.mappedHandle[physicalPage] == handle &&
      EmsState.mappedPage[physicalPage] == logicalPage) {
    return;
  }
  EmsState.mappedHandle[physicalPage] = handle;
  EmsState.mappedPage[physicalPage] = logicalPage;
  Int67_44_MapHandlePage(static_cast<uint8_t>(physicalPage), logicalPage, handle);
}
