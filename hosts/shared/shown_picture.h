// What a window host last showed of the card's visible image. At each refresh the card's
// 8-bit memory, its DAC and its pixel mask are compared with what was shown, and only the
// rows whose pixels may differ are turned into window pixels again: a picture at rest
// costs one comparison and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Screen rows top..bottom - 1.
struct RowSpan {
  int top;
  int bottom;
};

// Takes the card's picture as the one shown from now on. Returns the rows in which it may
// differ from the picture shown before, in runs from top to bottom: none when nothing
// changed, every row on the first call and after ForgetShownPicture.
const std::vector<RowSpan>& TakeShownPicture();

// How a pixel's colour is laid out in its 32-bit word.
enum class PixelOrder {
  Argb,  // 0xFFRRGGBB: a window's texture
  Rgba,  // bytes R, G, B, 255 in memory order (0xFFBBGGRR, little-endian): a canvas's ImageData
};

// Rows of the picture last taken, in the given order (each pixel's value AND the mask,
// through the DAC; black in a text mode). Row top goes to out, each next row pitch
// words further on.
void ShownRows(RowSpan rows, PixelOrder order, uint32_t* out, size_t pitch);

// The next TakeShownPicture reports every row: the window that showed it is gone.
void ForgetShownPicture();
