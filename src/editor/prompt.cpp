// The file prompt: the name typed for Shift+F1 (save) and Shift+F2 (load), its input
// rules and its drawing on the prompt line.
#include "draw/draw.h"
#include "editor/editor.h"
#include "platform/pc_services.h"

char PromptText[32];
int16_t PromptLength;
uint8_t PromptDirty;

namespace {

constexpr uint8_t kLabelColour = 12;
constexpr uint8_t kTextColour = 4;

constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;

void ClosePrompt() {
  EditorClock.promptMode = 0;
  PromptLength = -1;
  PromptText[0] = 0;
  PromptDirty = 1;
}

}  // namespace

void ResetPrompt() {
  PromptText[0] = 0;
  PromptLength = -1;
  PromptDirty = 0;
}

// Input starts in the frame after the one that opened the prompt, blanking the line.
void PollPrompt() {
  if (PromptLength == -1) {
    PromptLength = 0;
    PromptDirty = 1;
  }
  if (KeyboardTest() == 0) return;
  const uint8_t ch = KeyboardRead();
  switch (ch) {
    case kKeyBackspace:
      if (PromptLength != 0) {
        --PromptLength;
        PromptText[PromptLength] = 0;
        PromptDirty = 1;
      }
      break;
    case kKeyEnter:
      if (PromptLength == 0) break;  // the prompt stays open
      if (EditorClock.promptMode == 1) SaveLevel(PromptText);
      if (EditorClock.promptMode == 2) LoadLevel(PromptText);
      ClosePrompt();
      break;
    case kKeyEsc:
      ClosePrompt();
      break;
    case 0:
      KeyboardRead();  // an extended key: its scan code is read and ignored
      break;
    default:
      // Space and the control characters are dropped, as is anything past 30 characters.
      if (PromptLength != kPromptCharacters && ch > 32) {
        PromptText[PromptLength] = static_cast<char>(ch);
        ++PromptLength;
        PromptText[PromptLength] = 0;
      }
      break;
  }
}

// Glyphs set only their set bits, so drawing the same text again each frame changes nothing.
void DrawPrompt() {
  if (PromptDirty != 0) {
    FillRect(kLineX, kLineY, kLineWidth, kLineHeight, 0);
    PromptDirty = 0;
  }
  if (PromptLength == -1) return;
  int16_t x = kLineX;
  const char* label = EditorClock.promptMode == 1 ? "Save:" : "Load:";
  for (const char* c = label; *c != 0; ++c) {
    DrawGlyph(x, kLineY, static_cast<uint8_t>(*c), kLabelColour);
    x = static_cast<int16_t>(x + 8);
  }
  for (int i = 0; i < 32 && PromptText[i] != 0; ++i) {
    DrawGlyph(x, kLineY, static_cast<uint8_t>(PromptText[i]), kTextColour);
    x = static_cast<int16_t>(x + 8);
  }
}
