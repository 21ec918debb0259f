// The editor screen: the grid window, the brush selector and the brush counters. Only
// what changed is drawn; the rest of the picture stays from earlier frames.
#include <cmath>

#include "bricks/bricks.h"
#include "draw/draw.h"
#include "editor/editor.h"

namespace {

constexpr uint8_t kEraserColour = 7;
constexpr uint8_t kBrushNumberColour = 5;
constexpr uint8_t kCountColour = 13;

// Grid cell (x, y) redrawn at its screen cell: the brick, or a cleared and outlined cell.
void RedrawCell(int16_t x, int16_t y) {
  const uint8_t code = LevelGrid[y][x];
  const auto left = static_cast<int16_t>(kCellWidth * (x - EditorState.scrollX));
  const auto top = static_cast<int16_t>(kCellHeight * (y - EditorState.scrollY));
  if (code != 0) {
    DrawBrick(static_cast<uint16_t>(code - 1), left, top);
    return;
  }
  FillRect(left, top, kCellWidth, kCellHeight, 0);
  if (EditorState.gridColour != 0) {
    FrameRect(left, top, kCellWidth, kCellHeight, EditorState.gridColour);
  }
}

// Rows from the top, so a tall brick is drawn before the cell under it. Mode 2 clears
// empty cells, except one under a tall brick, which keeps the brick's lower half; mode 1
// clears none, so a brick the grid no longer holds stays on screen.
void RedrawWindow() {
  const int16_t scrollX = EditorState.scrollX;
  const int16_t scrollY = EditorState.scrollY;
  for (int16_t r = 0; r < kVisibleRows; ++r) {
    for (int16_t k = 0; k < kVisibleColumns; ++k) {
      const uint8_t code = LevelGrid[scrollY + r][scrollX + k];
      const auto left = static_cast<int16_t>(kCellWidth * k);
      const auto top = static_cast<int16_t>(kCellHeight * r);
      if (code != 0) {
        DrawBrick(static_cast<uint16_t>(code - 1), left, top);
        continue;
      }
      const bool underTall = r != 0 && IsTallCode(LevelGrid[scrollY + r - 1][scrollX + k]);
      if (EditorClock.redrawMode == 2 && !underTall) {
        FillRect(left, top, kCellWidth, kCellHeight, 0);
      }
      if (EditorState.gridColour != 0) {
        FrameRect(left, top, kCellWidth, kCellHeight, EditorState.gridColour);
      }
    }
  }
}

// Three slots around the brush; the middle one sways with the frame clock. A tall brick
// in a slot reaches into the one below, which is drawn after it.
void DrawSelector() {
  FillRect(0, 368, 58, 96, 0);
  for (int16_t s = -1; s <= 1; ++s) {
    const int v = EditorState.brush + s;
    if (v < 0 || v > BrickCount) continue;
    const auto y = static_cast<int16_t>(400 + 32 * s);
    int16_t x = 16;
    if (s == 0) {
      x = static_cast<int16_t>(16.0 + 10.0 * std::sin(0.1 * static_cast<double>(EditorClock.time)));
    }
    if (v == 0) {
      FrameRect(x, y, 32, 16, kEraserColour);
    } else {
      DrawBrick(static_cast<uint16_t>(v - 1), x, y);
    }
  }
}

// "brush/count": the slash and the count follow the brush number, placed by its digits.
void DrawCounters() {
  DrawNumber(0, 450, kBrushNumberColour, EditorState.brush);
  DrawGlyph(static_cast<int16_t>(8 * DigitsDrawn), 450, '/', kCountColour);
  DrawNumber(static_cast<int16_t>(8 * DigitsDrawn + 8), 450, kCountColour, BrickCount);
}

}  // namespace

void ComposeEditorScreen() {
  if (EditorState.redraw1X != -1) RedrawCell(EditorState.redraw1X, EditorState.redraw1Y);
  if (EditorState.redraw2X != -1) RedrawCell(EditorState.redraw2X, EditorState.redraw2Y);
  if (EditorClock.redrawMode != 0) RedrawWindow();
  DrawSelector();
  DrawCounters();
}
