// Key scripts: keystrokes, waits and screenshots, one token after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptItem {
  enum class Kind { Key, Wait, Shot };
  Kind kind = Kind::Key;
  uint8_t character = 0;  // Key: the character byte, 0 for an extended key
  uint8_t scanCode = 0;   // Key: the scan code
  long steps = 0;         // Wait: keyboard tests answered "no key"
  std::string path;       // Shot: where the PNG goes
};

// False with a one-line message in *error when the text is not a valid script.
bool ParseScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error);
