// The mouse over the window, a level opened or dropped, and undo and redo, typed as keys by
// the typist (hosts/shared/typist.h, gestures.h, history.h). The renderer's logical size gives
// mouse positions in the PC screen's pixels, whatever the window's size and scale: the picture is
// centred in it.
#include <filesystem>
#include <string>
#include <system_error>

#include "desktop.h"
#include "editor_view.h"
#include "gestures.h"
#include "history.h"
#include "path_bytes.h"
#include "typist.h"

namespace {

Typist TheTypist;
Gestures Pointer(&TheTypist);
History Steps;
EditorView Shown;       // the editor at the last keyboard test
bool EditorUp = false;  // a keyboard test came: the editor is running
std::string Notice;     // why the last wish was not typed, until the next one is

void Say(const std::string& why) {
  if (!why.empty()) Notice = why;
}

// A level file by its name in the folder the editor works in; otherwise why not.
std::string LevelNameHere(const std::string& path, std::string* name) {
  std::error_code ec;
  const std::filesystem::path file = PathFromBytes(path);
  if (!std::filesystem::is_regular_file(file, ec)) return "no level file " + path;
  const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
  if (!std::filesystem::equivalent(folder, std::filesystem::current_path(ec), ec)) {
    return BytesFromPath(file.filename()) + " is not in the folder the editor works in";
  }
  *name = BytesFromPath(file.filename());
  return "";
}

void Drop(const char* file) {
  std::string name;
  const std::string why = LevelNameHere(file, &name);
  Say(why.empty() ? TheTypist.Load(name) : "not loaded: " + why);
}

}  // namespace

void OpenLevelOnceUp(const std::string& level) {
  std::string name;
  const std::string why = LevelNameHere(level, &name);
  Notice = why.empty() ? TheTypist.Load(name) : "not loaded: " + why;
  if (Notice.empty()) Steps.StartAfterTyping();
}

bool HandlePointerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!EditorUp ||
          (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT)) {
        return true;
      }
      Notice.clear();
      Say(Pointer.Down(Shown, event.button.x, event.button.y,
                       event.button.button == SDL_BUTTON_LEFT ? Gestures::Button::Primary
                                                              : Gestures::Button::Secondary));
      return true;
    case SDL_MOUSEMOTION:
      SDL_ShowCursor(SDL_ENABLE);
      if (EditorUp && Pointer.Pressed()) Say(Pointer.Move(Shown, event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      Pointer.Up();
      return true;
    case SDL_MOUSEWHEEL: {
      if (!EditorUp) return true;
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (notches != 0) Say(Pointer.Wheel(notches));
      return true;
    }
    case SDL_DROPFILE:
      Drop(event.drop.file);
      SDL_free(event.drop.file);
      return true;
    default:
      return false;
  }
}

void CancelTyping() {
  TheTypist.Cancel();
  Pointer.Up();
}

void AskUndo(bool undo) {
  if (!EditorUp) return;
  if (!Steps.Busy()) CancelTyping();  // a pointer's plan gives way; an undo's goes on
  undo ? Steps.Undo() : Steps.Redo();
}

void TypeAtKeyTest() {
  EditorUp = true;
  ReadEditorView(&Shown);
  const std::string notice = Steps.Notice();
  Steps.AtKeyTest(Shown, pc::KeystrokesWaiting(), &TheTypist, Pointer.Pressed());
  if (Steps.Notice() != notice && !Steps.Notice().empty()) Notice = Steps.Notice();
  PcKeystroke key;
  if (TheTypist.AtKeyTest(Shown, pc::KeystrokesWaiting(), &key)) {
    pc::PushKeystroke(key.character, key.scanCode);
  }
  if (!TheTypist.Notice().empty()) Notice = TheTypist.Notice();
}

std::string TypistTitleNote() {
  std::string note;
  if (!Steps.StatusText().empty()) note += " · " + Steps.StatusText();
  if (!TheTypist.Progress().empty()) return note + " · " + TheTypist.Progress();
  return Notice.empty() ? note : note + " · " + Notice;
}
