// The editor loop: start-up, one frame after another, the key table and the scrolling
// rule that keeps the cursor inside the visible window.
#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "palette/palette.h"
#include "platform/pc_services.h"

namespace {

constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kKeyPlus = 43;
constexpr uint8_t kKeyMinus = 45;

// Scan codes of the extended keys, which read as 0 and then these.
constexpr uint8_t kScanF5 = 63;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanShiftF1 = 84;
constexpr uint8_t kScanShiftF2 = 85;

// Bounds are tested before the change, so each value stops at its end of the range.
void ApplyExtendedKey(uint8_t scanCode) {
  EditorStateRecord& s = EditorState;
  switch (scanCode) {
    case kScanUp:
      if (s.cursorY != 0) --s.cursorY;
      break;
    case kScanDown:
      if (s.cursorY != kGridRows - 1) ++s.cursorY;
      break;
    case kScanLeft:
      if (s.cursorX != 0) --s.cursorX;
      break;
    case kScanRight:
      if (s.cursorX != kGridColumns - 1) ++s.cursorX;
      break;
    case kScanF5:
      EditorClock.redrawMode = 2;
      break;
    case kScanShiftF1:
      EditorClock.promptMode = 1;
      break;
    case kScanShiftF2:
      EditorClock.promptMode = 2;
      break;
    default:
      break;
  }
}

void ApplyCharacterKey(uint8_t character) {
  EditorStateRecord& s = EditorState;
  switch (character) {
    case kKeySpace:
      PlaceBrush();
      break;
    case kKeyPlus:
      if (s.brush != static_cast<int16_t>(BrickCount)) ++s.brush;
      break;
    case kKeyMinus:
      if (s.brush != 0) --s.brush;
      break;
    default:
      break;
  }
}

// One step a frame: the cursor moves at most one column a frame, so it stays in view.
void ScrollAfterCursor() {
  EditorStateRecord& s = EditorState;
  if (s.scrollX + (kVisibleColumns - 1) < s.cursorX) {
    ++s.scrollX;
    EditorClock.redrawMode = 2;
  } else if (s.cursorX < s.scrollX) {
    --s.scrollX;
    EditorClock.redrawMode = 2;
  }
}

}  // namespace

void InitEditor() {
  ClearLevelGrid();
  LoadBrickList("Bricks.lst");
  ResetEditorState();
  ResetPrompt();
}

void UpdateEditor() { TickMessage(); }

void DrawEditor() {
  ComposeEditorScreen();
  DrawCursor();
  DrawPrompt();
  DrawMessage();
}

// Esc outside the prompt returns at once: the level is not saved, and the frame in
// which the key was read is neither drawn nor presented.
void RunEditor() {
  RunState = 0;
  DirtyTracking = 0;
  MarkAllDirty();
  InitDefaultPalette();
  InitEditor();
  UploadPalette();
  EditorClock.time = 0.0f;
  EditorClock.redrawMode = 2;
  EditorClock.promptMode = 0;
  EditorClock.messageTimer = 0;
  ClearFrame();

  for (;;) {
    EditorState.redraw1X = -1;
    EditorState.redraw2X = -1;
    if (EditorClock.promptMode != 0) {
      PollPrompt();
    } else if (KeyboardTest() != 0) {
      const uint8_t key = KeyboardRead();
      if (key == 0) {
        ApplyExtendedKey(KeyboardRead());
      } else if (key == kKeyEsc) {
        return;
      } else {
        ApplyCharacterKey(key);
      }
    }
    ScrollAfterCursor();
    UpdateEditor();
    DirtyTracking = 1;
    DrawEditor();
    PresentFrame();
    EditorClock.time = EditorClock.time + 1.0f;  // stays at 2^24 once there, as a float does
    EditorClock.redrawMode = 0;
  }
}
