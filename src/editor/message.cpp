// The message line: a short-lived text on the prompt line after a failed load or save.
#include "draw/draw.h"
#include "editor/editor.h"

const char* const MessageTable[4] = {"", "File Doesn't Exist", "Wrong Format", "Save Failed"};

namespace {

constexpr uint8_t kMessageColour = 3;

}  // namespace

// Set during a frame's input step, ticked to 29 in the same frame: the text is drawn in
// 28 frames (timer 29..2) and the line blanked in the next (timer 1).
void ShowMessage(uint8_t code) {
  EditorClock.messageCode = code;
  EditorClock.messageTimer = kMessageFrames;
}

void TickMessage() {
  if (EditorClock.messageTimer != 0) --EditorClock.messageTimer;
}

// The blanking at timer 1 also takes away a prompt drawn under the message; the prompt
// comes back in the next frame.
void DrawMessage() {
  if (EditorClock.messageTimer > 1) {
    const uint8_t code = EditorClock.messageCode;
    const char* text = code < 4 ? MessageTable[code] : "";
    int16_t x = kLineX;
    for (int i = 0; i < 32 && text[i] != 0; ++i) {
      DrawGlyph(x, kLineY, static_cast<uint8_t>(text[i]), kMessageColour);
      x = static_cast<int16_t>(x + 8);
    }
  } else if (EditorClock.messageTimer == 1) {
    FillRect(kLineX, kLineY, kLineWidth, kLineHeight, 0);
  }
}
