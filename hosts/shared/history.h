// Undo and redo, typed as keys. The history keeps what each step of the designer did to the
// grid (read from the editor at every keyboard test, never written): one Space, one press or
// drag of the pointer, one load. Undo plans the shortest keys that give the changed columns
// back (moves, brush changes, Space), then the moves and brush changes that bring the cursor
// and the brush back to where the designer had them, and hands them to the typist; redo
// types the step again. A load is undone by typing the load of a file that still holds the
// level that was on screen before. Standard library only: the desktop and browser hosts and
// the headless one share it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "editor_view.h"
#include "typist.h"

using LevelGrid640 = std::array<uint8_t, 640>;

// The editor's placement of `brush` at (x, y) on a grid, with its tall bricks: the three
// cells of the column as the editor changes them, and nothing else.
void PlaceOnGrid(LevelGrid640* grid, const std::bitset<256>& tall, int x, int y, int brush);

// The keys that turn grid `now` into `target` by placements, from the editor as `from` shows
// it, ending with the cursor and the brush where `from` has them: the shortest for a column
// whose change spans at most four rows, columns taken nearest first. False when no keys reach
// a column (a code under a tall brick, a tall brick on row 19, a brick beyond the library:
// only a level loaded from a file makes these); *column then names it.
bool PlanGridChange(const LevelGrid640& now, const LevelGrid640& target, const TypedState& from,
                    const std::bitset<256>& tall, std::vector<PcKeystroke>* keys, int* column);

class History {
 public:
  // At every keyboard test, before the typist's turn: the editor as it stands, the keys
  // waiting in the buffer, the typist, and whether the pointer is held (a drag goes on).
  // A change of the grid since the last test is a step, or part of the gesture's step;
  // an undo or redo asked for is planned here, when nothing else is being typed.
  void AtKeyTest(const EditorView& view, size_t keysWaiting, Typist* typist, bool pointerHeld);

  // The level the typist is opening (a level given to the program) is where the history
  // starts: what is typed until the typist is done is no step.
  void StartAfterTyping() { starting_ = true; }

  // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y: planned in turn, each after the one before is typed.
  void Undo() { asked_.push_back(true); }
  void Redo() { asked_.push_back(false); }

  int UndoSteps() const { return static_cast<int>(done_); }
  int RedoSteps() const { return static_cast<int>(steps_.size() - done_); }
  bool Busy() const { return !asked_.empty() || replay_ != Replay::None; }
  // "undo: 3 steps · redo: 1 step" while the history is not empty, else "".
  std::string StatusText() const;
  // Why the last undo or redo did nothing, or that it is being typed; "" when none.
  const std::string& Notice() const { return notice_; }

 private:
  struct Step {
    LevelGrid640 before{}, after{};
    bool load = false;
    std::string loaded;  // load: the file it read, to be typed again by redo
  };
  enum class Replay { None, Undo, Redo };
  void Record(const LevelGrid640& grid, bool load, bool inGesture);
  void Finish(const LevelGrid640& grid);
  void Plan(bool undo, const EditorView& view, Typist* typist);

  bool seen_ = false;
  bool starting_ = false;
  LevelGrid640 last_{};
  std::vector<Step> steps_;  // oldest first; done_ of them are on the grid
  size_t done_ = 0;
  bool grouping_ = false;   // the top step takes the changes of the gesture going on
  std::deque<bool> asked_;  // true undo, false redo
  Replay replay_ = Replay::None;
  LevelGrid640 replayFrom_{}, replayTo_{};
  std::string notice_;
};

// The name of a regular file of the current folder that holds exactly these 640 bytes and
// that the prompt can take ("" when none): `hint` first when it is one.
std::string FileHolding(const LevelGrid640& bytes, const std::string& hint);
