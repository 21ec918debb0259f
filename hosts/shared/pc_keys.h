// Keystrokes of a modern keyboard turned into PC keystrokes (character byte and scan
// code, as the BIOS buffer holds them). Shared by the desktop and browser hosts: each
// turns its own key events into a HostKey, this turns a HostKey into PC bytes.
#pragma once

#include <cstdint>

enum class NamedKey : uint8_t {
  None,  // a key with no name here: only its text, if any, counts
  Escape,
  Enter,
  KeypadEnter,
  Backspace,
  Tab,
  Space,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  KeypadPlus,
  KeypadMinus,
};

struct HostKey {
  NamedKey named = NamedKey::None;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  uint32_t text = 0;  // the Unicode character the key types, 0 when none
};

struct PcKeystroke {
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
};

// False when the key gives the PC nothing (a lone modifier, text outside code page 437).
bool TranslateKey(const HostKey& key, PcKeystroke* out);

// A Unicode character in code page 437, 0 when it has none there.
uint8_t UnicodeToCp437(uint32_t codePoint);
