// The editor's two state records.
#include "editor/editor.h"

EditorStateRecord EditorState;
EditorClockRecord EditorClock;

// Redraw fields need no reset here, since RunEditor sets both X fields to -1 each frame.
void ResetEditorState() {
  EditorState.cursorX = 0;
  EditorState.cursorY = 0;
  EditorState.brush = 0;
  EditorState.gridColour = 0;
  EditorState.scrollX = 0;
  EditorState.scrollY = 0;
  // Held in screen cells, so cursor and scroll must be set first.
  EditorState.oldCursorX = static_cast<int16_t>(EditorState.cursorX - EditorState.scrollX);
  EditorState.oldCursorY = static_cast<int16_t>(EditorState.cursorY - EditorState.scrollY);
}
