// The history of steps and the placements that take one back or do it again.
#include "history.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "path_bytes.h"

namespace {

constexpr int kColumns = 32, kRows = 20;
// Columns whose change spans up to this many rows are searched through; longer ones (a drag
// down a column) are given back row by row from the top.
constexpr int kSearchedSpan = 4;
// The search tries each row and brush pair at each depth, so this limit keeps it small: six rows
// and five brushes give 30 choices a placement, up to 27,000 paths of three.
constexpr int kSearchedPlacements = 3;

// Cells lie row after row: (3, 2) is 2 * 32 + 3 = 67. Nothing checks the range, so callers keep x
// in 0 to 31 and y in 0 to 19.
int Cell(int x, int y) { return y * kColumns + x; }

struct Placement {
  int y, brush;
};

// One column's search: the cheapest placements, counted in keys from the cursor and brush
// where the column is begun, plus (for the last column) the way back to the designer's.
class ColumnSearch {
 public:
  // The target, the tall set and the home state are not copied and must outlive the search; the
  // grid is copied, so trial placements never reach the caller's.
  ColumnSearch(const LevelGrid640& now, const LevelGrid640& target, int x, const TypedState& at,
               const TypedState* home, const std::bitset<256>& tall)
      : target_(target), x_(x), at_(at), home_(home), tall_(tall) {
    grid_ = now;
  }

  // Finds the rows that differ, searches when they lie close together, and falls back to TopDown
  // otherwise. With no difference it returns true and leaves *best as it was.
  bool Run(std::vector<Placement>* best) {
    int lo = kRows, hi = -1;
    for (int y = 0; y < kRows; ++y) {
      if (grid_[Cell(x_, y)] != target_[Cell(x_, y)]) lo = std::min(lo, y), hi = std::max(hi, y);
    }
    if (hi < 0) return true;
    if (hi - lo < kSearchedSpan) {
      // A placement can also change the cell above or below it, so one row more on each side is
      // tried: a change on rows 5 to 6 searches rows 4 to 7, cut at the grid's edges.
      for (int y = std::max(0, lo - 1); y <= std::min(kRows - 1, hi + 1); ++y) rows_.push_back(y);
      std::vector<int> brushes = {0, at_.brush};
      if (home_ != nullptr) brushes.push_back(home_->brush);
      for (int y : rows_)
        brushes.push_back(target_[Cell(x_, y)]), brushes.push_back(grid_[Cell(x_, y)]);
      std::sort(brushes.begin(), brushes.end());
      brushes.erase(std::unique(brushes.begin(), brushes.end()), brushes.end());
      // A loaded level can hold codes past the library; no brush selects those, so they are
      // dropped as candidates.
      for (int b : brushes) {
        if (b <= at_.brickCount) brushes_.push_back(b);
      }
      Search(at_.cursorY, at_.brush, std::abs(x_ - at_.cursorX));
      if (found_) {
        *best = best_;
        return true;
      }
    }
    // Reached for a long span, or when three placements are not enough, as with four neighbouring
    // rows that each need a different plain brick. Search has put grid_ back by now, so this
    // starts from the column as it was given.
    return TopDown(best);
  }

 private:
  bool ColumnDone() const {
    for (int y = 0; y < kRows; ++y) {
      if (grid_[Cell(x_, y)] != target_[Cell(x_, y)]) return false;
    }
    return true;
  }

  // Keys from the last placement back to the home cursor and brush: from column 12, row 7, brush 1
  // to (10, 5) with brush 3 is 2 + 2 + 2 = 6. Without a home the way back costs nothing here.
  int EndCost(int y, int brush) const {
    if (home_ == nullptr) return 0;
    return std::abs(home_->cursorX - x_) + std::abs(home_->cursorY - y) +
           std::abs(home_->brush - brush);
  }

  // Depth-first over placements, undoing each after its branch. `cost` counts the keys so far; the
  // end cost is never negative, so a path already as dear as the best one can be cut.
  void Search(int y, int brush, int cost) {
    if (found_ && cost >= bestCost_) return;
    if (ColumnDone()) {
      const int total = cost + EndCost(y, brush);
      if (!found_ || total < bestCost_) found_ = true, bestCost_ = total, best_ = path_;
      return;
    }
    if (static_cast<int>(path_.size()) == kSearchedPlacements) return;
    for (int row : rows_) {
      for (int b : brushes_) {
        if (tall_[b] && row == kRows - 1) continue;  // refused: changes nothing
        const LevelGrid640 saved = grid_;
        PlaceOnGrid(&grid_, tall_, x_, row, b);
        path_.push_back({row, b});
        // Rows moved, brush steps and one Space: from row 4 with brush 2 to row 6 with brush 5
        // adds 2 + 3 + 1 = 6.
        Search(row, b, cost + std::abs(row - y) + std::abs(b - brush) + 1);
        path_.pop_back();
        grid_ = saved;
      }
    }
  }

  // Each row that differs, from the top, given its target code.
  bool TopDown(std::vector<Placement>* placements) {
    placements->clear();
    for (int y = 0; y < kRows; ++y) {
      const int code = target_[Cell(x_, y)];
      if (grid_[Cell(x_, y)] == code) continue;
      if (code > at_.brickCount || (tall_[code] && y == kRows - 1)) return false;
      PlaceOnGrid(&grid_, tall_, x_, y, code);
      placements->push_back({y, code});
    }
    // A placement may clear the cell above, which this pass has already left behind, so the whole
    // column is compared again. Cells cleared below are mended when their row comes.
    return ColumnDone();
  }

  LevelGrid640 grid_;
  const LevelGrid640& target_;
  int x_;
  TypedState at_;
  const TypedState* home_;
  const std::bitset<256>& tall_;
  std::vector<int> rows_, brushes_;
  std::vector<Placement> path_, best_;
  bool found_ = false;
  int bestCost_ = 0;
};

std::string Steps(int n) { return std::to_string(n) + (n == 1 ? " step" : " steps"); }

}  // namespace

// The one model of a placement, used to plan keys and to recognise a typed one, so it must match
// the editor. With a tall brick on row 3, placing a plain brick on row 4 sets row 4 and clears row
// 3.
void PlaceOnGrid(LevelGrid640* grid, const std::bitset<256>& tall, int x, int y, int brush) {
  auto& g = *grid;
  const auto b = static_cast<uint8_t>(brush);
  // Both neighbours' old codes are read before the write below replaces one of them; row 0 has
  // nothing above.
  const uint8_t above = y > 0 ? g[Cell(x, y - 1)] : 0;
  const uint8_t here = g[Cell(x, y)];
  // A tall brick needs the row below, so on the last row nothing changes. This also keeps the y +
  // 1 write at the end inside the grid.
  if (tall[b] && y == kRows - 1) return;
  g[Cell(x, y)] = b;
  if (tall[here] && !tall[b] && y <= kRows - 2) g[Cell(x, y + 1)] = 0;
  if (y >= 1 && tall[above]) g[Cell(x, y - 1)] = 0;
  if (tall[b]) g[Cell(x, y + 1)] = 0;
}

// Plans column by column on a copy of the grid and of the editor's state. On false, *keys can
// still hold keys of columns planned earlier, so the caller must not type them.
bool PlanGridChange(const LevelGrid640& now, const LevelGrid640& target, const TypedState& from,
                    const std::bitset<256>& tall, std::vector<PcKeystroke>* keys, int* column) {
  std::vector<int> columns;
  for (int x = 0; x < kColumns; ++x) {
    for (int y = 0; y < kRows; ++y) {
      if (now[Cell(x, y)] != target[Cell(x, y)]) {
        columns.push_back(x);
        break;
      }
    }
  }
  TypedState state = from;
  LevelGrid640 grid = now;
  keys->clear();
  while (!columns.empty()) {
    // The nearest column next.
    auto next = std::min_element(columns.begin(), columns.end(), [&](int a, int b) {
      // On a tie the first in the list wins, which is the leftmost, as the list stays in column
      // order.
      return std::abs(a - state.cursorX) < std::abs(b - state.cursorX);
    });
    const int x = *next;
    columns.erase(next);
    std::vector<Placement> placements;
    // The way home is priced only for the last column, which is known by the list being empty
    // after the erase above.
    ColumnSearch search(grid, target, x, state, columns.empty() ? &from : nullptr, tall);
    if (!search.Run(&placements)) {
      *column = x;
      return false;
    }
    for (const Placement& p : placements) {
      PlanMoves(&state, x, p.y, keys);
      PlanBrush(&state, p.brush, keys);
      keys->push_back(editor_keys::kSpace);
      PlaceOnGrid(&grid, tall, x, p.y, p.brush);
    }
  }
  PlanMoves(&state, from.cursorX, from.cursorY, keys);
  PlanBrush(&state, from.brush, keys);
  // A last check of the planned result against the whole target; if several columns differ, the
  // rightmost is named.
  if (grid != target) {
    for (int x = 0; x < kColumns; ++x) {
      for (int y = 0; y < kRows; ++y) {
        if (grid[Cell(x, y)] != target[Cell(x, y)]) *column = x;
      }
    }
    return false;
  }
  return true;
}

// Size is compared before reading, and again after, since the file may change in between. A
// listing error ends the scan, and the names found so far still count.
std::string FileHolding(const LevelGrid640& bytes, const std::string& hint) {
  auto holds = [&](const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) != bytes.size()) {
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read.size() == bytes.size() &&
           std::equal(read.begin(), read.end(), bytes.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  };
  if (!hint.empty() && WhyPromptCannotTake(hint).empty() && holds(PathFromBytes(hint))) return hint;
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = BytesFromPath(it->path().filename());
    if (WhyPromptCannotTake(name).empty() && holds(it->path())) names.push_back(name);
  }
  // Directory order is unspecified, so sorting makes the choice repeatable.
  std::sort(names.begin(), names.end());
  return names.empty() ? "" : names.front();
}

// A drag seen as three changes stays one step: `before` is kept from the first and only `after`
// moves on. A load always starts its own step and ends the grouping.
void History::Record(const LevelGrid640& grid, bool load, bool inGesture) {
  if (grouping_ && !load && done_ == steps_.size() && !steps_.empty()) {
    steps_.back().after = grid;
  } else {
    steps_.resize(done_);  // a new edit drops what could be redone
    Step step;
    step.before = last_;
    step.after = grid;
    step.load = load;
    if (load) step.loaded = FileHolding(grid, "");
    steps_.push_back(step);
    done_ = steps_.size();
  }
  grouping_ = inGesture && !load;
}

// Called once the typing is over, and judges by the grid alone: target reached moves done_ by one,
// grid unchanged leaves the history alone, anything else becomes a new step.
void History::Finish(const LevelGrid640& grid) {
  const bool undo = replay_ == Replay::Undo;
  replay_ = Replay::None;
  if (grid == replayTo_) {
    undo ? --done_ : ++done_;
    notice_.clear();
    return;
  }
  if (grid == replayFrom_) {
    notice_ = undo ? "undo stopped" : "redo stopped";
    return;
  }
  // Stopped half way: what was typed is a step of its own, so the history stays the grid's.
  steps_.resize(done_);
  Step step;
  step.before = replayFrom_;
  step.after = grid;
  steps_.push_back(step);
  done_ = steps_.size();
  notice_ = undo ? "undo stopped half way: that is a step of its own now"
                 : "redo stopped half way: that is a step of its own now";
}

// Only plans: done_ moves later, in Finish. With three steps done, undo takes steps_[2] and redo
// steps_[3].
void History::Plan(bool undo, const EditorView& view, Typist* typist) {
  const char* what = undo ? "undo" : "redo";
  if (undo ? done_ == 0 : done_ == steps_.size()) {
    notice_ = undo ? "nothing to undo" : "nothing to redo";
    return;
  }
  const Step& step = steps_[undo ? done_ - 1 : done_];
  const LevelGrid640& from = undo ? step.after : step.before;
  const LevelGrid640& to = undo ? step.before : step.after;
  // The keys are worked out from the step's own grid, so on any other grid they would give a wrong
  // result.
  if (view.grid != from) {
    notice_ = std::string(what) + ": the grid is not as that step left it";
    return;
  }
  std::string why;
  if (step.load) {
    // A step records only the file that holds its `after` grid, so undo has no hint and looks
    // through the folder.
    const std::string name = FileHolding(to, undo ? "" : step.loaded);
    why = name.empty() ? std::string(what) +
                             ": no file of the folder holds that level now, so no load can "
                             "bring it back"
                       : typist->Load(name);
  } else {
    std::vector<PcKeystroke> keys;
    int column = 0;
    if (!PlanGridChange(view.grid, to, TypedStateOf(view), view.tall, &keys, &column)) {
      why = std::string(what) + ": no keys give back column " + std::to_string(column) +
            " as it was (the level was loaded with codes there that placing bricks cannot "
            "make: a code under a tall brick, a tall brick on row 19, or a brick beyond the "
            "library)";
    } else {
      why = typist->Type(keys, undo ? "undoing…" : "redoing…");
    }
  }
  if (!why.empty()) {
    notice_ = why;
    return;
  }
  // Set only once the typist has accepted the keys; a refusal above leaves the history as it was,
  // with the reason in notice_.
  notice_.clear();
  replay_ = undo ? Replay::Undo : Replay::Redo;
  replayFrom_ = from;
  replayTo_ = to;
}

void History::AtKeyTest(const EditorView& view, size_t keysWaiting, Typist* typist,
                        bool pointerHeld) {
  typist->See(view);  // the typist plans undo's keys from the editor as it stands now
  const LevelGrid640& grid = view.grid;
  const bool idle = keysWaiting == 0 && !typist->Busy();
  // Until the opening typing ends nothing is recorded; clearing seen_ then makes the grid of this
  // look the baseline.
  if (starting_) {
    if (!idle) return;
    starting_ = false;
    seen_ = false;
  }
  if (!seen_) seen_ = true, last_ = grid;
  // While a replay is being typed, its changes must not be recorded as new steps.
  if (replay_ != Replay::None) {
    if (idle) Finish(grid);
  } else if (grid != last_) {
    // One placement at the cursor explains the change, else it was a load.
    LevelGrid640 placed = last_;
    PlaceOnGrid(&placed, view.tall, view.cursorX, view.cursorY, view.brush);
    Record(grid, placed != grid, typist->Busy() || pointerHeld);
  }
  // Comes after Record, so the gesture's last change still joins its step; earlier, it would
  // become a step of its own.
  if (!typist->Busy() && !pointerHeld) grouping_ = false;
  last_ = grid;
  // One request a look. Finish may have just ended a replay above, so the next can be planned at
  // once.
  if (replay_ == Replay::None && idle && !asked_.empty()) {
    const bool undo = asked_.front();
    asked_.pop_front();
    Plan(undo, view, typist);
  }
}

// After undoing both of two steps this gives "undo: 0 steps · redo: 2 steps".
std::string History::StatusText() const {
  if (steps_.empty()) return "";
  std::string text = "undo: " + Steps(UndoSteps());
  if (RedoSteps() > 0) text += " · redo: " + Steps(RedoSteps());
  return text;
}
