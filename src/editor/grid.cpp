// The level grid and the placement rules that keep tall bricks whole.
#include "bricks/bricks.h"
#include "editor/editor.h"

uint8_t LevelGrid[kGridRows][kGridColumns];

bool IsTallCode(uint8_t code) { return code != 0 && (BrickTable[code - 1] & 1) != 0; }

void ClearLevelGrid() {
  for (auto& row : LevelGrid) {
    for (uint8_t& cell : row) cell = 0;
  }
  BrickCount = 0;
}

// A level read from a file may break the tall-brick model (a tall code on row 19, a code
// under a tall brick); the rules still apply cell by cell and stay inside the column.
void PlaceBrush() {
  const int16_t x = EditorState.cursorX;
  const int16_t y = EditorState.cursorY;
  const auto brush = static_cast<uint8_t>(EditorState.brush);
  const uint8_t above = y == 0 ? 0 : LevelGrid[y - 1][x];
  const uint8_t here = LevelGrid[y][x];
  const uint8_t below = y == kGridRows - 1 ? 0 : LevelGrid[y + 1][x];
  const bool tallBrush = IsTallCode(brush);

  if (tallBrush && y == kGridRows - 1) return;  // its lower half would lie outside the grid

  LevelGrid[y][x] = brush;
  EditorState.redraw1X = x;
  EditorState.redraw1Y = y;

  if (IsTallCode(here) && !tallBrush && y <= kGridRows - 2) {
    LevelGrid[y + 1][x] = 0;  // the replaced tall brick's lower half comes free
    EditorState.redraw2X = x;
    EditorState.redraw2Y = static_cast<int16_t>(y + 1);
  }
  if (y >= 1 && IsTallCode(above)) {
    LevelGrid[y - 1][x] = 0;  // (x, y) was the lower half of the brick above: it goes
    EditorState.redraw2X = x;
    EditorState.redraw2Y = static_cast<int16_t>(y - 1);
  }
  if (tallBrush) {
    LevelGrid[y + 1][x] = 0;  // covered by the new brick, which repaints it
    if (IsTallCode(below) && y <= kGridRows - 3) {
      EditorState.redraw2X = x;
      EditorState.redraw2Y = static_cast<int16_t>(y + 2);
    }
  }
}
