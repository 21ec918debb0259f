// The journal of an unsaved level: a draft of the grid written soon after each change, so
// that a run cut short (killed, crashed, its display gone, a power cut) loses at most the
// last moments. When the level is saved or kept the draft goes. Where drafts live is the
// host's (DraftStore); when to write one is decided here, for every host that keeps them.
#pragma once

#include <array>
#include <cstdint>

#include "level_watch.h"

class DraftStore {
 public:
  virtual ~DraftStore() = default;
  // The draft from now on: this grid, complete, or the one before it.
  virtual void WriteDraft(const std::array<uint8_t, 640>& grid) = 0;
  // No draft from now on.
  virtual void RemoveDraft() = 0;
};

class LevelJournal {
 public:
  // A draft follows the grid at most this long after a change: the first change after a
  // quiet spell at once, changes that follow each other at this pace. A grid left alone is
  // never written again.
  static constexpr double kDraftGapMs = 250;

  explicit LevelJournal(DraftStore* store) : store_(store) {}

  // After each look at the level, with the time in milliseconds on any steady clock: a draft
  // of an unsaved grid that differs from the last draft, once the gap has passed; the draft
  // removed once the level is saved (or kept).
  void Note(const LevelWatch& watch, double nowMs);

  // The grid as it is now, drafted whatever the pace, when it is unsaved: the run ends with
  // a level that could not be kept, and the draft is what the next start keeps.
  void Flush(const LevelWatch& watch);

  // The run ends cleanly: the level is saved or kept, so the draft goes.
  void Ended();

  bool Drafted() const { return drafted_; }

 private:
  DraftStore* store_;
  bool drafted_ = false;  // a draft exists (or is on its way)
  std::array<uint8_t, 640> draft_{};
  double lastDraftMs_ = 0;
  bool everDrafted_ = false;
};
