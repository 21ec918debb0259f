// SDL events: keys become PC keystrokes in the BIOS keyboard buffer, the window is kept
// painted, and a quit (the window closed) is noted for the pacing to act on.
//
// Printable characters come from text events, so the user's own keyboard layout types
// them; every other key comes from its key event. A key event that gives a keystroke
// claims its press, and text that the same press produces is dropped, so no key types
// twice (space, keypad + and -, Alt and Ctrl combinations).
#include <string>

#include "desktop.h"
#include "pc_keys.h"
#include "text.h"

bool QuitRequested = false;

namespace {

bool PressClaimed = false;  // the last key event gave a keystroke (or Alt+Enter) itself

// A full buffer drops the keystroke, as the BIOS does.
// The designer's own key wins over what the typist was typing.
void Push(const HostKey& key) {
  PcKeystroke stroke;
  if (!TranslateKey(key, &stroke)) return;
  CancelTyping();
  pc::PushKeystroke(stroke.character, stroke.scanCode);
}

struct KeyName {
  SDL_Keycode sym;
  NamedKey named;
};

// clang-format off
constexpr KeyName kNamedKeys[] = {
    {SDLK_ESCAPE, NamedKey::Escape},     {SDLK_RETURN, NamedKey::Enter},
    {SDLK_RETURN2, NamedKey::Enter},     {SDLK_KP_ENTER, NamedKey::KeypadEnter},
    {SDLK_BACKSPACE, NamedKey::Backspace}, {SDLK_TAB, NamedKey::Tab},
    {SDLK_SPACE, NamedKey::Space},
    {SDLK_UP, NamedKey::Up},             {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left},         {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},         {SDLK_END, NamedKey::End},
    {SDLK_PAGEUP, NamedKey::PageUp},     {SDLK_PAGEDOWN, NamedKey::PageDown},
    {SDLK_INSERT, NamedKey::Insert},     {SDLK_DELETE, NamedKey::Delete},
    {SDLK_F1, NamedKey::F1}, {SDLK_F2, NamedKey::F2}, {SDLK_F3, NamedKey::F3},
    {SDLK_F4, NamedKey::F4}, {SDLK_F5, NamedKey::F5}, {SDLK_F6, NamedKey::F6},
    {SDLK_F7, NamedKey::F7}, {SDLK_F8, NamedKey::F8}, {SDLK_F9, NamedKey::F9},
    {SDLK_F10, NamedKey::F10},
    {SDLK_KP_PLUS, NamedKey::KeypadPlus}, {SDLK_KP_MINUS, NamedKey::KeypadMinus},
};

// The keypad with Num Lock off: the PC's cursor keys. With it on, digits come as text.
constexpr KeyName kKeypadCursorKeys[] = {
    {SDLK_KP_8, NamedKey::Up},     {SDLK_KP_2, NamedKey::Down},
    {SDLK_KP_4, NamedKey::Left},   {SDLK_KP_6, NamedKey::Right},
    {SDLK_KP_7, NamedKey::Home},   {SDLK_KP_1, NamedKey::End},
    {SDLK_KP_9, NamedKey::PageUp}, {SDLK_KP_3, NamedKey::PageDown},
    {SDLK_KP_0, NamedKey::Insert}, {SDLK_KP_PERIOD, NamedKey::Delete},
};
// clang-format on

NamedKey NamedOf(SDL_Keycode sym, bool numLock) {
  for (const KeyName& k : kNamedKeys) {
    if (k.sym == sym) return k.named;
  }
  if (numLock) return NamedKey::None;
  for (const KeyName& k : kKeypadCursorKeys) {
    if (k.sym == sym) return k.named;
  }
  return NamedKey::None;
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
  // Undo and redo are the host's: the editor gives Ctrl with a letter no use.
  if (key.ctrl && !key.alt && (sym == SDLK_z || sym == SDLK_y)) {
    AskUndo(sym == SDLK_z && !key.shift);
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
  const std::string text = utf8;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8At(text, i);
    if (c.length == 0) {  // not a character: its byte is skipped
      ++i;
      continue;
    }
    i += c.length;
    HostKey key;
    key.text = c.point;
    Push(key);
  }
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
  if (HandlePointerEvent(event)) return;
  if (event.type == SDL_QUIT) {
    QuitRequested = true;
  } else if (event.type == SDL_KEYDOWN) {
    KeyDown(event.key);
  } else if (event.type == SDL_KEYUP) {
    PressClaimed = false;
  } else if (event.type == SDL_TEXTINPUT) {
    if (!PressClaimed) Text(event.text.text);
  } else if (event.type == SDL_SYSWMEVENT) {
    HandleSystemEvent(event);
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    WindowResized();
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
    RepaintWindow();
  }
}

void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}
