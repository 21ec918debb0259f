// SDL events: keys become PC keystrokes in the BIOS keyboard buffer, the window is kept
// painted, and a quit (window closed, SIGINT, SIGTERM) is noted for the pacing to act on.
//
// Printable characters come from text events, so the user's own keyboard layout types
// them; every other key comes from its key event. A key event that gives a keystroke
// claims its press, and text that the same press produces is dropped, so no key types
// twice (space, keypad + and -, Alt and Ctrl combinations).
#include "desktop.h"
#include "pc_keys.h"

bool QuitRequested = false;

namespace {

bool PressClaimed = false;  // the last key event gave a keystroke (or Alt+Enter) itself

void Push(const HostKey& key) {
  PcKeystroke stroke;
  if (TranslateKey(key, &stroke)) pc::PushKeystroke(stroke.character, stroke.scanCode);  // full: dropped, as the BIOS does
}

NamedKey NamedOf(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_ESCAPE: return NamedKey::Escape;
    case SDLK_RETURN: return NamedKey::Enter;
    case SDLK_RETURN2: return NamedKey::Enter;
    case SDLK_KP_ENTER: return NamedKey::KeypadEnter;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_TAB: return NamedKey::Tab;
    case SDLK_SPACE: return NamedKey::Space;
    case SDLK_UP: return NamedKey::Up;
    case SDLK_DOWN: return NamedKey::Down;
    case SDLK_LEFT: return NamedKey::Left;
    case SDLK_RIGHT: return NamedKey::Right;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_END: return NamedKey::End;
    case SDLK_PAGEUP: return NamedKey::PageUp;
    case SDLK_PAGEDOWN: return NamedKey::PageDown;
    case SDLK_INSERT: return NamedKey::Insert;
    case SDLK_DELETE: return NamedKey::Delete;
    case SDLK_F1: return NamedKey::F1;
    case SDLK_F2: return NamedKey::F2;
    case SDLK_F3: return NamedKey::F3;
    case SDLK_F4: return NamedKey::F4;
    case SDLK_F5: return NamedKey::F5;
    case SDLK_F6: return NamedKey::F6;
    case SDLK_F7: return NamedKey::F7;
    case SDLK_F8: return NamedKey::F8;
    case SDLK_F9: return NamedKey::F9;
    case SDLK_F10: return NamedKey::F10;
    case SDLK_KP_PLUS: return NamedKey::KeypadPlus;
    case SDLK_KP_MINUS: return NamedKey::KeypadMinus;
    default: break;
  }
  if (numLock) return NamedKey::None;  // the keypad types digits, through text events
  switch (sym) {
    case SDLK_KP_8: return NamedKey::Up;
    case SDLK_KP_2: return NamedKey::Down;
    case SDLK_KP_4: return NamedKey::Left;
    case SDLK_KP_6: return NamedKey::Right;
    case SDLK_KP_7: return NamedKey::Home;
    case SDLK_KP_1: return NamedKey::End;
    case SDLK_KP_9: return NamedKey::PageUp;
    case SDLK_KP_3: return NamedKey::PageDown;
    case SDLK_KP_0: return NamedKey::Insert;
    case SDLK_KP_PERIOD: return NamedKey::Delete;
    default: return NamedKey::None;
  }
}

void KeyDown(const SDL_KeyboardEvent& event) {
  PressClaimed = false;
  const Uint16 mod = event.keysym.mod;
  const SDL_Keycode sym = event.keysym.sym;
  HostKey key;
  key.shift = (mod & KMOD_SHIFT) != 0;
  key.ctrl = (mod & KMOD_CTRL) != 0;
  key.alt = (mod & KMOD_ALT) != 0;
  if (key.alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    if (event.repeat == 0) ToggleFullScreen();
    PressClaimed = true;
    return;
  }
  key.named = NamedOf(sym, (mod & KMOD_NUM) != 0);
  if (key.named == NamedKey::None) {
    // With Ctrl or Alt (not both: that may be AltGr) a letter or digit types no usable
    // text, so the key event gives it; anything else arrives as text.
    const bool letter = sym >= SDLK_a && sym <= SDLK_z;
    const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
    if (key.ctrl == key.alt || !(letter || digit)) return;
    key.text = static_cast<uint32_t>(letter && key.shift ? sym - 'a' + 'A' : sym);
  }
  PressClaimed = true;
  Push(key);
}

// The Unicode characters of a UTF-8 text, each pushed as one keystroke.
void Text(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s != 0) {
    uint32_t c = *s;
    if ((c >= 0x80 && c < 0xC0) || c >= 0xF8) {  // not the start of a character
      ++s;
      continue;
    }
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more > 0) c &= 0x3F >> more;
    ++s;
    for (; more > 0 && (*s & 0xC0) == 0x80; --more) c = (c << 6) | (*s++ & 0x3F);
    if (more > 0) continue;  // cut short: not a character
    HostKey key;
    key.text = c;
    Push(key);
  }
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: QuitRequested = true; break;
    case SDL_KEYDOWN: KeyDown(event.key); break;
    case SDL_KEYUP: PressClaimed = false; break;
    case SDL_TEXTINPUT:
      if (!PressClaimed) Text(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        RepaintWindow();
      }
      break;
    default: break;
  }
}

void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}
