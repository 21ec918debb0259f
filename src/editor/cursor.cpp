// The cursor outline over the grid window.
#include "draw/draw.h"
#include "editor/editor.h"

namespace {

constexpr uint8_t kCursorColour = 4;

}  // namespace

// The old outline is painted over in the grid colour, not redrawn: a brick the cursor
// leaves keeps that frame of colour gridColour until the cell is drawn again.
void DrawCursor() {
  const auto cx = static_cast<int16_t>(EditorState.cursorX - EditorState.scrollX);
  const auto cy = static_cast<int16_t>(EditorState.cursorY - EditorState.scrollY);
  if (EditorState.oldCursorX != cx || EditorState.oldCursorY != cy) {
    FrameRect(static_cast<int16_t>(kCellWidth * EditorState.oldCursorX),
              static_cast<int16_t>(kCellHeight * EditorState.oldCursorY), kCellWidth, kCellHeight,
              EditorState.gridColour);
  }
  FrameRect(static_cast<int16_t>(kCellWidth * cx), static_cast<int16_t>(kCellHeight * cy),
            kCellWidth, kCellHeight, kCursorColour);
  EditorState.oldCursorX = cx;
  EditorState.oldCursorY = cy;
}
