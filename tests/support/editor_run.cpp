// Test support for the level editor.
#include "editor_run.h"

#include "editor/editor.h"
#include "platform/pc/machine.h"

namespace {

// Plays a script of keys and checks into the level editor while RunEditor runs. EditorScript's
// methods queue steps; Run splits them into two parallel lists, and OnEvent works through these at
// each keyboard test until a frame step ends its turn. Once the steps run out, Esc is pushed. The
// position lives in the global Current, so runs cannot overlap.
struct Running {
  const std::vector<std::function<void()>>* actions = nullptr;
  const std::vector<bool>* frames = nullptr;
  size_t next = 0;
  int frameCount = 0;
};
Running Current;

void OnEvent(pc::HostEvent event) {
  if (event != pc::HostEvent::KeyTest) return;
  ++Current.frameCount;
  while (Current.next < Current.actions->size()) {
    // Moves on before the action runs, so a nested keyboard test would not repeat the step.
    const size_t i = Current.next++;
    (*Current.actions)[i]();
    if ((*Current.frames)[i]) return;
  }
  if (pc::KeystrokesWaiting() == 0) pc::PushKeystroke(27, 1);
}

}  // namespace

EditorScript& EditorScript::Key(uint8_t character) {
  steps_.push_back({[character] { pc::PushKeystroke(character, 0); }, true});
  return *this;
}

EditorScript& EditorScript::Extended(uint8_t scanCode) {
  steps_.push_back({[scanCode] { pc::PushKeystroke(0, scanCode); }, true});
  return *this;
}

EditorScript& EditorScript::Text(const std::string& text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

EditorScript& EditorScript::Idle(int frames) {
  for (int i = 0; i < frames; ++i) steps_.push_back({[] {}, true});
  return *this;
}

EditorScript& EditorScript::Check(std::function<void()> check) {
  steps_.push_back({std::move(check), false});
  return *this;
}

void EditorScript::Run() {
  std::vector<std::function<void()>> actions;
  std::vector<bool> frames;
  for (const Step& step : steps_) {
    actions.push_back(step.action);
    frames.push_back(step.frame);
  }
  // Points at locals of Run, hence the clearing below; frameCount stays for EditorFrames.
  Current = Running{&actions, &frames, 0, 0};
  pc::SetHostHook(OnEvent);
  RunEditor();
  pc::SetHostHook(nullptr);
  // Checks left after the last frame step run once the editor has returned.
  while (Current.next < actions.size()) actions[Current.next++]();
  Current.actions = nullptr;
  Current.frames = nullptr;
}

int EditorFrames() { return Current.frameCount; }
