// The level beside the window: its status in the window title, its drafts while it is
// unsaved, and an unsaved level kept in the folder when the program ends or a load replaces
// it (hosts/shared/level_watch.h, keep_level.h, level_journal.h; drafts.h).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "drafts.h"
#include "editor_view.h"
#include "keep_level.h"
#include "level_journal.h"
#include "level_watch.h"
#include "library_problems.h"
#include "user_messages.h"

namespace {

// The file last saved or loaded is looked at again this often.
constexpr Uint32 kFileCheckMs = 1000;

std::unique_ptr<LevelWatch> Watch;
std::unique_ptr<EditorDrafts> Drafts;
std::unique_ptr<LevelJournal> Journal;
std::vector<std::string> RecoveredAtStart;
Uint32 LastFileCheck = 0;
bool Titled = false;     // the title shows the status
std::string TypistNote;  // what the title says of the typist
bool Lost = false;
bool Ending = false;  // the level is being kept for the end

bool MessageBoxesWanted() {
  const char* no = SDL_getenv("BRICKYARD_NO_MESSAGE_BOX");
  return no == nullptr || no[0] == 0;
}

// What the journal asked for, done by the drafts' thread.
void Act(DraftAction action) {
  if (action == DraftAction::Write) Drafts->WriteDraft(Watch->Grid());
  if (action == DraftAction::Remove) Drafts->RemoveDraft();
}

void ShowTitle() {
  TypistNote = TypistTitleNote();
  SetWindowTitle(Watch->StatusText() + LibraryTitleNote() + TypistNote + " — Brickyard");
}

// The level kept as the run ends, the journal closed: its draft goes unless the level could
// not be kept, and then it stays (with the last grid) for the next start. The text to say.
KeptLevel KeepForTheEnd() {
  Ending = true;
  EditorView last;
  ReadEditorView(&last);
  KeptLevel kept = KeepUnsavedLevel(Watch.get(), last);
  std::string stays;
  if (kept.outcome == KeptLevel::Outcome::Failed) {
    Act(Journal->Flush(*Watch));
    Drafts->Finish(&stays);
    if (!stays.empty()) kept.text += "; its draft stays in " + stays + " for the next start";
  } else {
    Act(Journal->Ended());
    Drafts->Finish(&stays);
  }
  Journal.reset();
  Drafts.reset();
  Watch.reset();
  return kept;
}

}  // namespace

void RecoverDraftsAtStart(const std::string& folder) {
  RecoveredAtStart = RecoverDrafts(folder, folder);
  for (const std::string& line : RecoveredAtStart) TellUser("brickyard: " + line);
}

void StartLevelWatch(const std::string& folder) {
  Watch = std::make_unique<LevelWatch>(folder);
  Drafts = std::make_unique<EditorDrafts>(
      folder, [](const std::string& line) { SayOnStandardError("brickyard: warning: " + line); });
  Journal = std::make_unique<LevelJournal>();
  // What the start kept stays on the title until the first save or load.
  if (!RecoveredAtStart.empty()) {
    Watch->KeptAside("", RecoveredAtStart.size() == 1
                             ? RecoveredAtStart[0]
                             : std::to_string(RecoveredAtStart.size()) +
                                   " levels that editors which ended left unsaved are kept"
                                   " (see standard error)");
  }
}

void WatchLevel() {
  if (Watch == nullptr) return;
  EditorView view;
  ReadEditorView(&view);
  bool changed = Watch->Observe(view);
  std::array<uint8_t, 640> before;
  KeptLevel replaced = KeepLevelReplacedByLoad(Watch.get(), &before);
  if (replaced.outcome != KeptLevel::Outcome::NothingUnsaved) {
    if (replaced.outcome == KeptLevel::Outcome::Failed) {
      // The folder takes no file: the level the load replaced waits as a draft of its own,
      // which no running editor holds, for the next start.
      EditorDrafts aside(Watch->Status().folder, [](const std::string&) {});
      std::string stays;
      aside.WriteDraft(before);
      aside.Finish(&stays);
      if (!stays.empty()) replaced.text += "; its draft stays in " + stays + " for the next start";
    }
    SayOnStandardError("brickyard: " + replaced.text);
    changed = true;
  }
  const Uint32 now = SDL_GetTicks();
  if (now - LastFileCheck >= kFileCheckMs) {
    LastFileCheck = now;
    changed = Watch->CheckSavedFile() || changed;
  }
  Act(Journal->Note(*Watch, now));
  const std::string note = TypistTitleNote();
  if (changed || !Titled || note != TypistNote) ShowTitle();
  Titled = true;
}

void KeepUnsavedLevelAtEnd() {
  if (Watch == nullptr) return;
  const KeptLevel kept = KeepForTheEnd();
  ReleaseQuitSignals();
  if (kept.outcome == KeptLevel::Outcome::NothingUnsaved) return;
  Lost = kept.outcome == KeptLevel::Outcome::Failed;
  SayOnStandardError("brickyard: " + kept.text);
  // A box only for a person who ended the editor in its window; a signal ends it at once.
  if (!MessageBoxesWanted() || QuitSignalled()) return;
  std::string text = kept.text + ".";
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  ShowMessageBox(Lost, text);
}

void EndForLostDisplay(const std::string& why) {
  std::fflush(stdout);
  if (!Ending && Watch != nullptr) {
    const KeptLevel kept = KeepForTheEnd();
    SayOnStandardError("brickyard: " + why);
    if (kept.outcome != KeptLevel::Outcome::NothingUnsaved) {
      SayOnStandardError("brickyard: " + kept.text);
    }
  } else {
    SayOnStandardError("brickyard: " + why);
  }
  std::fflush(stderr);
  std::_Exit(1);
}

bool LevelLost() { return Lost; }
