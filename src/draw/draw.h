// Drawing into the off-screen frame: pixels, rectangles, bricks, glyphs and numbers.
// Every routine maps the pages it writes and, while DirtyTracking is on, marks them.
#pragma once

#include <cstdint>

extern int16_t DigitsDrawn;  // digits drawn by the last DrawNumber

void PutPixel(int16_t x, int16_t y, uint8_t colour);
void FillRect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour);
void FrameRect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour);
void DrawBrick(uint16_t brick, int32_t x, int32_t y);
void DrawGlyph(int16_t x, int16_t y, uint8_t character, uint8_t colour);
void DrawNumber(int16_t x, int16_t y, uint8_t colour, int32_t value);
