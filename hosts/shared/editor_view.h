// What a window host reads of the editor to tell the designer where they are: a copy of
// the system's grid and of the editor's state, taken at the host hook. Read, never written.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

// The editor's prompt, as its state records it (EditorClock.promptMode).
enum class PromptMode : uint8_t { kClosed = 0, kSave = 1, kLoad = 2 };

struct EditorView {
  std::array<uint8_t, 640> grid{};  // row by row, as a level file holds it
  int16_t cursorX = 0, cursorY = 0;
  int16_t scrollX = 0;  // first visible column
  int16_t brush = 0;    // 0 the eraser
  uint16_t brickCount = 0;
  PromptMode promptMode = PromptMode::kClosed;
  char promptText[32] = {};  // the name typed, zero-terminated
  uint8_t messageCode = 0;   // what the message line shows
  int16_t messageTimer = 0;  // frames left for it
  const char* messageText = "";
  uint8_t redrawMode = 0;  // 1 only in the frame of a load that replaced the grid
  std::bitset<256> tall;   // tall[code]: a tall brick, as the editor's placement reads it
};

// The editor as it stands, at the host hook.
void ReadEditorView(EditorView* view);
