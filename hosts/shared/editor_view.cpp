// The editor's state copied out of the system's own records.
#include "editor_view.h"

#include <cstring>

#include "bricks/bricks.h"
#include "editor/editor.h"

// Copies the editor's globals into a view the caller owns, so that a host reads one moment's
// state; these assertions stop the build if a size the copies rely on changes.
static_assert(sizeof(EditorView::grid) == sizeof LevelGrid, "the grid is a level file's bytes");
static_assert(sizeof(EditorView::promptText) == sizeof PromptText, "the prompt's text");

void ReadEditorView(EditorView* view) {
  std::memcpy(view->grid.data(), LevelGrid, sizeof LevelGrid);
  view->cursorX = EditorState.cursorX;
  view->cursorY = EditorState.cursorY;
  view->scrollX = EditorState.scrollX;
  view->brush = EditorState.brush;
  view->brickCount = BrickCount;
  view->promptMode = static_cast<PromptMode>(EditorClock.promptMode);
  std::memcpy(view->promptText, PromptText, sizeof PromptText);
  // Ends the text within the array whatever was copied.
  view->promptText[sizeof view->promptText - 1] = 0;
  view->messageCode = EditorClock.messageCode;
  view->messageTimer = EditorClock.messageTimer;
  // Only codes 0 to 3 index the table.
  view->messageText = EditorClock.messageCode < 4 ? MessageTable[EditorClock.messageCode] : "";
  view->redrawMode = EditorClock.redrawMode;
  // An int counter, since a uint8_t would wrap before 256 and never stop.
  for (int code = 1; code < 256; ++code) view->tall[code] = IsTallCode(static_cast<uint8_t>(code));
}
