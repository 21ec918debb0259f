// The journal's pace: a draft of each new unsaved grid, at most one per gap.
#include "level_journal.h"

void LevelJournal::Note(const LevelWatch& watch, double nowMs) {
  if (!watch.Status().unsaved) {
    if (drafted_) store_->RemoveDraft();
    drafted_ = false;
    return;
  }
  const std::array<uint8_t, 640>& grid = watch.Grid();
  if (drafted_ && grid == draft_) return;
  if (everDrafted_ && nowMs - lastDraftMs_ < kDraftGapMs) return;  // at a later look
  store_->WriteDraft(grid);
  draft_ = grid;
  drafted_ = true;
  everDrafted_ = true;
  lastDraftMs_ = nowMs;
}

void LevelJournal::Ended() {
  if (drafted_) store_->RemoveDraft();
  drafted_ = false;
}

void LevelJournal::Flush(const LevelWatch& watch) {
  if (!watch.Status().unsaved || (drafted_ && watch.Grid() == draft_)) return;
  store_->WriteDraft(watch.Grid());
  draft_ = watch.Grid();
  drafted_ = true;
}
