// Opening and closing the graphics mode, with the off-screen frame's pages.
#include "app/app.h"
#include "display/display.h"
#include "platform/pc_services.h"

uint8_t SavedTextMode;

void SetGraphicsMode(uint16_t mode) {
  Int10_4F02_SetVesaMode(mode);
  SavedTextMode = 3;  // the mode before start-up is not asked for: the end is always mode 3
  FrameHandle = EmsAllocate(kFramePages);
  FrameWindow = PageFrameAddress;
}

void RestoreTextMode() {
  Int10_00_SetVideoMode(SavedTextMode);
  EmsFree(FrameHandle);
}
