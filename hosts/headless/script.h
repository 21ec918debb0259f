// Key scripts: keystrokes, waits and screenshots, one token after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptItem {
  // Pointer items and loads and saves go to the typist (hosts/shared/typist.h), which types
  // their keys while the script goes on; Idle waits for it to finish.
  // Undo and Redo go to the history (hosts/shared/history.h), which types them the same way.
  enum class Kind {
    Key,
    Wait,
    Shot,
    Press,
    PressSecond,
    Move,
    Release,
    Wheel,
    Load,
    Save,
    Idle,
    Undo,
    Redo
  };
  Kind kind = Kind::Key;
  uint8_t character = 0;  // Key: the character byte, 0 for an extended key
  uint8_t scanCode = 0;   // Key: the scan code
  long steps = 0;         // Wait: keyboard tests answered "no key"; Wheel: notches (+ next)
  int x = 0, y = 0;       // Press, PressSecond, Move: a pixel of the 640 x 480 screen
  std::string path;       // Shot: where the PNG goes; Load, Save: the level's name
};

// False with a one-line message in *error when the text is not a valid script.
bool ParseScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error);
