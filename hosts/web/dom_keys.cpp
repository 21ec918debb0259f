// The keys a browser names (KeyboardEvent.key) and the keypad keys it tells apart only
// by their physical code (KeyboardEvent.code), mapped onto the shared HostKey.
#include "dom_keys.h"

#include <cstring>
#include <string>

#include "text.h"

namespace {

struct Name {
  const char* key;
  NamedKey named;
};

const Name kNamedKeys[] = {
    {"Escape", NamedKey::Escape},
    {"Enter", NamedKey::Enter},
    {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},
    {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},
    {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},
    {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete},
    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},
};

// The keypad's own keys; with NumLock off its digits arrive named (ArrowUp, Home...)
// and are taken by name above.
const Name kKeypadCodes[] = {
    {"NumpadEnter", NamedKey::KeypadEnter},
    {"NumpadAdd", NamedKey::KeypadPlus},
    {"NumpadSubtract", NamedKey::KeypadMinus},
};

// The one code point of a UTF-8 string, 0 when the string holds none or more than one.
uint32_t SingleCodePoint(const char* text) {
  const std::string s = text;
  if (s.empty()) return 0;
  const Utf8Character c = DecodeUtf8At(s, 0);
  return c.length == s.size() ? c.point : 0;
}

}  // namespace

bool DomKeyToHostKey(const char* key, const char* code, bool shift, bool ctrl, bool alt,
                     HostKey* out) {
  HostKey host;
  host.shift = shift;
  host.ctrl = ctrl;
  host.alt = alt;
  for (const Name& name : kKeypadCodes) {
    if (std::strcmp(code, name.key) == 0) host.named = name.named;
  }
  if (host.named == NamedKey::None) {
    for (const Name& name : kNamedKeys) {
      if (std::strcmp(key, name.key) == 0) host.named = name.named;
    }
  }
  // A key that types a character has that character as its name ("a", "+", " ").
  host.text = SingleCodePoint(key);
  if (host.named == NamedKey::None && host.text == ' ') host.named = NamedKey::Space;
  if (host.named == NamedKey::None && host.text == 0) return false;
  *out = host;
  return true;
}
