// The window onto the frame that the multi-row drawing routines work through: the
// logical page of the first pixel at physical page 0, the page after it at physical page 1.
#pragma once

#include <cstdint>

struct DrawWindow {
  uint16_t page;    // logical page at physical page 0; page + 1 is at physical page 1
  uint32_t inPage;  // offset from FrameWindow; may run past 16383 into physical page 1
};

// True when the width x height block with its top-left pixel at (x, y) lies in the frame.
bool InsideFrame(int32_t x, int32_t y, int32_t width, int32_t height);

// First step of FillRect, FrameRect, DrawBrick and DrawGlyph: marks (while DirtyTracking
// is on) and maps the page pair of pixel (x, y), which must lie in the frame.
DrawWindow SetUpWindow(int32_t x, int32_t y);

// From the first column of one row to the first column of the next; when the offset
// leaves physical page 0, maps and marks the next page pair.
void AdvanceRow(DrawWindow& window);
