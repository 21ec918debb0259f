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
    FrameRect(static_cast<int16_t>(32 * EditorState.oldCursorX),
              static_cast<int16_t>(16 * EditorState.oldCursorY), 32, 16, EditorState.gridColour);
  }
  FrameRect(static_cast<int16_t>(32 * cx), static_cast<int16_t>(16 * cy), 32, 16, kCursorColour);
  EditorState.oldCursorX = cx;
  EditorState.oldCursorY = cy;
}
