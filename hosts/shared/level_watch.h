// What a window host knows of the level beside the editor's own screen: the level on
// screen (the system's grid) against the one last saved or loaded in this run (found in
// the level files the program wrote and read in the folder), and the status line that
// says where the designer is. On common/ and library/ only: the desktop and browser hosts
// share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor_view.h"
#include "file_identity.h"

struct LevelStatus {
  std::string folder;     // as the host names it: a path on the desktop, a name on the page
  std::string levelName;  // the level file last saved or loaded, as typed; "" for a new level
  bool unsaved = false;   // the grid differs from that file (a new level: from an empty grid)
  int cursorX = 0;        // the cursor's cell, numbered as the level tools number cells
  int cursorY = 0;
  int firstColumn = 0;    // columns firstColumn .. firstColumn + 19 of 32 are in view
  int brush = 0;          // 0 the eraser, n the n-th brick of Bricks.lst
  std::string brickName;  // the brush's brick file as Bricks.lst names it; "" when not known
  PromptMode promptMode = PromptMode::kClosed;
  std::string typed;    // while the prompt is open, the name typed so far
  std::string message;  // the last message with its file ("File Doesn't Exist: nope.lvl"),
                        // until the next save or load; "" when none
  bool operator==(const LevelStatus&) const = default;
};

class LevelWatch {
 public:
  explicit LevelWatch(std::string folder);

  // At each presentation (the host hook's PictureStart, when the frame has been drawn),
  // with the editor as it stands then. True when the status changed. A save is known by
  // the file it typed being replaced by the grid's bytes, a load by the grid taking the
  // file's (and its full redraw); a prompt left with Esc changes neither.
  bool Observe(const EditorView& view);

  const LevelStatus& Status() const { return status_; }
  // The status on one line: "demo.lvl (unsaved) in /home/me/levels · (11,10) · columns
  // 0–19 of 32 · brush 3: lava.bmp", then "Save: name" while the save prompt is open and
  // the last message. Bytes that are not UTF-8 text are shown as \xHH. Made anew only
  // when the status changes.
  const std::string& StatusText() const { return text_; }
  // The level on screen, as last observed.
  const std::array<uint8_t, 640>& Grid() const { return view_.grid; }

  // The level file last saved or loaded, looked at again: when it no longer holds what it
  // held (another editor or program wrote it, it was deleted or replaced), the status says
  // so ("demo.lvl changed on disk") and the level counts as unsaved until a save or load.
  // One look at the file's identity, and a read only when that changed: the host calls it
  // about once a second, and before the level is kept at the end. True when the status
  // changed.
  bool CheckSavedFile();

  // The grid a load replaced while it was unsaved, taken once (false when none is waiting):
  // the host keeps it before anything else (keep_level.h).
  bool TakeReplacedGrid(std::array<uint8_t, 640>* grid);

  // The grid has been kept as `name` (a recovery): that file is what was saved from now on.
  void Kept(const std::string& name);
  // Another grid (one a load replaced) has been kept as `name` ("" when it could not be);
  // `note` goes on the status line until the next save or load.
  void KeptAside(const std::string& name, const std::string& note);
  // The names kept so, in this run.
  const std::vector<std::string>& Recovered() const { return recovered_; }

 private:
  void PromptClosed(const EditorView& now);
  void ReadBrickNames(uint16_t brickCount);
  bool Refresh();

  EditorView view_;  // as last observed
  bool seen_ = false;
  std::array<uint8_t, 640> saved_{};  // a new level: empty
  std::string savedName_;
  bool savedOnDisk_ = true;     // savedName_ (when named) holds saved_, as last looked at
  FileIdentity savedIdentity_;  // of savedName_ when it was last read
  std::array<uint8_t, 640> replaced_{};
  bool replacedWaiting_ = false;
  std::string message_;
  FileIdentity typedIdentity_;  // of the file the save prompt names, as it was typed
  std::vector<std::string> brickNames_;
  int namesFor_ = -1;  // the brick count the names were read for
  std::vector<std::string> recovered_;
  bool dirty_ = true;  // something beyond the view's own fields changed
  LevelStatus status_;
  std::string text_;
};

// A name, a path or a message for a line of UTF-8 text, read as Windows reads a name's bytes
// (file_names.h): valid UTF-8 as it is, else every byte above 127 as its code page 437
// character (what the prompt's keys type); control characters as \xHH.
std::string ShownText(const std::string& bytes);
