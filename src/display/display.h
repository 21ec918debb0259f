// Display memory: expanded-memory pages with their mapping cache, the off-screen
// frame held in them, its dirty-page counters, and its presentation bank by bank.
#pragma once

#include <cstdint>

// ---- Expanded-memory pages ----

struct EmsRecord {
  uint32_t frame;            // page-frame segment << 16, as EmsGetFrame last obtained it
  uint16_t totalPages;       // never filled: the system does not ask
  uint16_t freePages;        // never filled: the system does not ask
  uint16_t mappedHandle[4];  // per physical page: handle of the mapping last requested
  uint16_t mappedPage[4];    // per physical page: logical page of that mapping
};
extern EmsRecord EmsState;

uint32_t EmsGetFrame();
uint16_t EmsAllocate(uint16_t pageCount);
void EmsFree(uint16_t handle);
void EmsMap(uint16_t physicalPage, uint16_t logicalPage, uint16_t handle);

// ---- Off-screen frame ----

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr uint16_t kFramePages = 19;
constexpr uint32_t kPageBytes = 16384;
constexpr uint32_t kLastPageBytes = 12288;  // the pixels of page 18; its last 4096 bytes are unused

extern uint16_t FrameHandle;
extern uint32_t FrameWindow;  // far address of physical page 0; physical page 1 follows it
extern uint8_t PageDirty[32];
extern uint8_t DirtyTracking;
extern const uint32_t VideoWindow;  // A000:0000

// The intro and the editor, once each at their start.
void MarkAllDirty();
// The entry, the intro before each frame, the editor at its start. Marks nothing.
void ClearFrame();
// The intro after each frame, the editor once a pass: copies the marked pages.
void PresentFrame();
// PresentFrame only: selects the bank of (x, y) and stores colour there in video memory.
void SelectBank(int16_t x, int16_t y, uint8_t colour);
