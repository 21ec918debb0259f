// The journal of an unsaved level: a draft of the grid written soon after each change, so
// that a run cut short (killed, crashed, its display gone, a power cut) loses at most the
// last moments. When the level is saved or kept the draft goes. Where drafts live and how
// they are written is the host's; when to write or remove one is decided here, for every
// host that keeps them.
#pragma once

#include <array>
#include <cstdint>

#include "level_watch.h"

// What the host does with its draft after a look: nothing, write the watch's grid as the
// draft (complete, or the one before it stays), or remove the draft.
enum class DraftAction { None, Write, Remove };

class LevelJournal {
 public:
  // A draft follows the grid at most this long after a change: the first change after a
  // quiet spell at once, changes that follow each other at this pace. A grid left alone is
  // never written again.
  static constexpr double kDraftGapMs = 250;

  // After each look at the level, with the time in milliseconds on any steady clock: a draft
  // of an unsaved grid that differs from the last draft, once the gap has passed; the draft
  // removed once the level is saved (or kept).
  DraftAction Note(const LevelWatch& watch, double nowMs);

  // The grid as it is now, drafted whatever the pace, when it is unsaved: the run ends with
  // a level that could not be kept, and the draft is what the next start keeps.
  DraftAction Flush(const LevelWatch& watch);

  // The run ends cleanly: the level is saved or kept, so the draft goes.
  DraftAction Ended();

 private:
  DraftAction Drafted(const LevelWatch& watch);

  bool drafted_ = false;  // a draft exists (or is on its way)
  std::array<uint8_t, 640> draft_{};
  double lastDraftMs_ = 0;
  bool everDrafted_ = false;
};
