// The level beside the window: its status in the window title, and an unsaved level kept
// in the folder when the program ends (hosts/shared/level_watch.h, keep_level.h).
#include <memory>

#include "desktop.h"
#include "editor_view.h"
#include "keep_level.h"
#include "level_watch.h"
#include "library_problems.h"
#include "user_messages.h"

namespace {

std::unique_ptr<LevelWatch> Watch;
bool Titled = false;     // the title shows the status
std::string TypistNote;  // what the title says of the typist
bool Lost = false;

bool MessageBoxesWanted() {
  const char* no = SDL_getenv("BRICKYARD_NO_MESSAGE_BOX");
  return no == nullptr || no[0] == 0;
}

}  // namespace

void StartLevelWatch(const std::string& folder) { Watch = std::make_unique<LevelWatch>(folder); }

void WatchLevel() {
  if (Watch == nullptr) return;
  EditorView view;
  ReadEditorView(&view);
  const bool changed = Watch->Observe(view);
  const std::string note = TypistTitleNote();
  if (changed || !Titled || note != TypistNote) {
    SetWindowTitle(Watch->StatusText() + LibraryTitleNote() + note + " — Brickyard");
  }
  TypistNote = note;
  Titled = true;
}

void KeepUnsavedLevelAtEnd() {
  if (Watch == nullptr) return;
  EditorView last;
  ReadEditorView(&last);
  const KeptLevel kept = KeepUnsavedLevel(Watch.get(), last);
  Watch.reset();
  ReleaseQuitSignals();
  if (kept.outcome == KeptLevel::Outcome::NothingUnsaved) return;
  Lost = kept.outcome == KeptLevel::Outcome::Failed;
  SayOnStandardError("brickyard: " + kept.text);
  if (!MessageBoxesWanted()) return;
  std::string text = kept.text + ".";
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  ShowMessageBox(Lost, text);
}

bool LevelLost() { return Lost; }
