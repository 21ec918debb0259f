// The journal's pace: a draft of each new unsaved grid, at most one per gap.
#include "level_journal.h"

// A change inside the gap is not stored, only left for a later call: after a draft at 1000 ms, one
// at 1100 waits for the first call from 1250 on.
DraftAction LevelJournal::Note(const LevelWatch& watch, double nowMs) {
  if (!watch.Status().unsaved) return Ended();
  if (drafted_ && watch.Grid() == draft_) return DraftAction::None;
  if (everDrafted_ && nowMs - lastDraftMs_ < kDraftGapMs) return DraftAction::None;  // later
  everDrafted_ = true;
  lastDraftMs_ = nowMs;
  return Drafted(watch);
}

DraftAction LevelJournal::Flush(const LevelWatch& watch) {
  if (!watch.Status().unsaved || (drafted_ && watch.Grid() == draft_)) return DraftAction::None;
  return Drafted(watch);
}

// drafted_ is cleared here, so Remove is returned once per draft.
DraftAction LevelJournal::Ended() {
  if (!drafted_) return DraftAction::None;
  drafted_ = false;
  return DraftAction::Remove;
}

DraftAction LevelJournal::Drafted(const LevelWatch& watch) {
  draft_ = watch.Grid();
  drafted_ = true;
  return DraftAction::Write;
}
