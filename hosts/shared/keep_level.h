// The level on screen kept when the editor ends with it unsaved: as recovered-N.lvl in the
// folder (the lowest N free, complete or not at all, never over a file), unless a file of
// the folder holds exactly that level already.
#pragma once

#include <string>

#include "editor_view.h"
#include "level_watch.h"

struct KeptLevel {
  enum class Outcome {
    NothingUnsaved,  // the level on screen is the one last saved or loaded (or empty and new)
    AlreadyThere,    // unsaved, but `name` in the folder holds the same level
    Written,         // kept as `name`
    Failed,          // could not be kept: `error` says why
  };
  Outcome outcome = Outcome::NothingUnsaved;
  std::string name;
  std::string error;
  std::string text;  // what the host says, one line: "the unsaved level is kept as ..."
};

// The editor as it ended (`last`, observed first, and the file last saved or loaded looked
// at again), its level kept if it must be. The current folder is the level folder; `watch`
// names it in the text.
KeptLevel KeepUnsavedLevel(LevelWatch* watch, const EditorView& last);

// After each Observe: when a load has just replaced an unsaved level, that level kept by the
// same rules ("the level the load of demo.lvl replaced is kept as recovered-1.lvl in ..."),
// and said on the status line too. NothingUnsaved when no load replaced one; else that
// level in *grid when one is given (a host keeps it elsewhere when the folder took no file).
KeptLevel KeepLevelReplacedByLoad(LevelWatch* watch, std::array<uint8_t, 640>* grid = nullptr);

// A level known to be unsaved (a draft of a run that was cut short) kept in the current
// folder by the same rules; `folder` names it in the text, which starts with `what`.
KeptLevel KeepLevel(const std::array<uint8_t, 640>& grid, const std::string& folder,
                    const std::string& what = "the unsaved level");
