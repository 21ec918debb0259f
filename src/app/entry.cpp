// The program entry: brings the machine up, runs the phases RunState names, and
// takes leave on the text console.
#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "intro/intro.h"
#include "palette/palette.h"
#include "platform/pc_services.h"

uint16_t RunState;
uint32_t PageFrameAddress;

// No driver hands out handle 0xF000, so the first request on each physical page misses.
static constexpr uint16_t kNoMappingYet = 0xF000;

void ProgramEntry() {
  StartUp();
  RunPhases();
  ShutDown();
}

void StartUp() {
  PageFrameAddress = EmsGetFrame();
  for (uint16_t& handle : EmsState.mappedHandle) handle = kNoMappingYet;
  SetGraphicsMode(0x101);
  InitDefaultPalette();
  UploadPalette();
  ClearFrame();
  AllocatePixelStore();
  RunState = 1;
  DirtyTracking = 0;
}

void RunPhases() {
  while (RunState != 0) {
    if (RunState == 1)
      RunIntro();
    else if (RunState == 2)
      RunEditor();
  }
}

void ShutDown() {
  FreePixelStore();
  RestoreTextMode();
  ConsolePrintf("Cya...\n");
}

void AllocatePixelStore() { PixelStore = static_cast<uint8_t*>(FarMalloc(65536)); }

void FreePixelStore() { FarFree(PixelStore); }
