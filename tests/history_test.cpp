// Undo and redo typed as keys: the editor's placement as the history models it, the shortest
// keys that take a placement back (tall bricks, rows 18 and 19), random sessions on the
// editor through the hosts' shared code (undo all gives the start back byte for byte, redo
// all the session's end, the cursor and the brush stay the designer's), and the honest limit
// of a level that breaks the tall-brick model.
#include "history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "bricks/bricks.h"
#include "editor/editor.h"
#include "editor_watch.h"
#include "gestures.h"
#include "machine.h"
#include "typist.h"

namespace {

const std::string kSamples = std::string(BRICKYARD_SOURCE_DIR) + "/samples";

// stem, n and suffix, appended (GCC 12 warns of a false overlap for "s" + a number).
std::string NumberedName(const char* stem, int n, const char* suffix) {
  return std::string(stem).append(std::to_string(n)).append(suffix);
}

// The history's model of a placement against the editor's own PlaceBrush, on random columns
// of normal and tall codes (and codes under tall bricks, as a loaded level may hold).
TEST(HistoryTest, PlacementModelIsTheEditors) {
  LoadProgram();
  std::bitset<256> tall;
  for (int code = 1; code < 256; ++code) {
    tall[code] = code % 3 == 0;
    BrickTable[code - 1] = tall[code] ? 1 : 0;
  }
  BrickCount = 12;
  std::mt19937 random(30);
  for (int round = 0; round < 5000; ++round) {
    LevelGrid640 model;
    for (auto& cell : model) cell = static_cast<uint8_t>(random() % 7);
    std::memcpy(LevelGrid, model.data(), model.size());
    const int x = static_cast<int>(random() % 32), y = static_cast<int>(random() % 20);
    const int brush = static_cast<int>(random() % 7);
    EditorState.cursorX = static_cast<int16_t>(x);
    EditorState.cursorY = static_cast<int16_t>(y);
    EditorState.brush = static_cast<int16_t>(brush);
    PlaceBrush();
    PlaceOnGrid(&model, tall, x, y, brush);
    ASSERT_EQ(std::memcmp(LevelGrid, model.data(), model.size()), 0)
        << "round " << round << ": brush " << brush << " at (" << x << "," << y << ")";
  }
}

// A column of the grid from the top, the rest empty.
LevelGrid640 Column(int x, std::initializer_list<std::pair<int, int>> cells) {
  LevelGrid640 grid{};
  for (const auto& [y, code] : cells) grid[y * 32 + x] = static_cast<uint8_t>(code);
  return grid;
}

// Undoing one placement: the keys typed back are the fewest, counted by hand. Codes 1 and 3
// are normal bricks, 2 a tall one; the designer's cursor is where they placed, unless moved.
TEST(HistoryTest, UndoingAPlacementTypesTheFewestKeys) {
  std::bitset<256> tall;
  tall[2] = true;
  struct Case {
    const char* what;
    LevelGrid640 before;
    int x, y, brush;                  // the placement
    int cursorX, cursorY, userBrush;  // where the designer is when undoing
    int keys;
  };
  const Case cases[] = {
      {"a normal brick over a tall one: the tall one again", Column(5, {{5, 2}}), 5, 5, 1, 5, 5, 1,
       1 + 1 + 1},
      {"a normal brick on a tall one's lower half: the tall one above again", Column(5, {{4, 2}}),
       5, 5, 1, 5, 5, 1, 1 + 1 + 1 + 1 + 1},
      {"a tall brick on row 18, erased again", Column(5, {}), 5, 18, 2, 5, 18, 2, 2 + 1 + 2},
      {"a tall brick on row 18 over the lower half of one on row 17", Column(5, {{17, 2}}), 5, 18,
       2, 5, 18, 2, 1 + 1 + 1},
      {"a normal brick on row 19 over another", Column(5, {{19, 1}}), 5, 19, 3, 5, 19, 3,
       2 + 1 + 2},
      {"a tall brick over two normal ones: both again", Column(5, {{10, 1}, {11, 3}}), 5, 10, 2, 5,
       10, 2, 8},
      {"a tall brick over a tall one below: the one below again", Column(5, {{11, 2}}), 5, 10, 2, 5,
       10, 2, 1 + 1 + 1},
      {"the designer moved away: there and back", Column(5, {{5, 2}}), 5, 5, 1, 0, 0, 0,
       10 + 2 + 1 + 10 + 2},
      {"a tall brick where a tall one stands: nothing to undo", Column(5, {{5, 2}}), 5, 5, 2, 5, 5,
       2, 0},
  };
  for (const Case& c : cases) {
    LevelGrid640 after = c.before;
    PlaceOnGrid(&after, tall, c.x, c.y, c.brush);
    TypedState from;
    from.cursorX = c.cursorX, from.cursorY = c.cursorY, from.brush = c.userBrush;
    from.brickCount = 3;
    std::vector<PcKeystroke> keys;
    int column = -1;
    ASSERT_TRUE(PlanGridChange(after, c.before, from, tall, &keys, &column)) << c.what;
    EXPECT_EQ(static_cast<int>(keys.size()), c.keys) << c.what;
    // The keys do it: typed into the model, the grid is the one before, cursor and brush the
    // designer's.
    LevelGrid640 grid = after;
    TypedState state = from;
    for (const PcKeystroke& key : keys) {
      if (key == editor_keys::kSpace)
        PlaceOnGrid(&grid, tall, state.cursorX, state.cursorY, state.brush);
      ApplyKey(&state, key);
    }
    EXPECT_EQ(grid, c.before) << c.what;
    EXPECT_EQ(state.cursorX * 100 + state.cursorY, c.cursorX * 100 + c.cursorY) << c.what;
    EXPECT_EQ(state.brush, c.userBrush) << c.what;
  }
}

// Columns no placements reach, as a loaded level may hold them: refused, with the column.
TEST(HistoryTest, ColumnsNoKeysReachAreRefused) {
  std::bitset<256> tall;
  tall[2] = true;
  const struct {
    const char* what;
    LevelGrid640 now, target;
  } cases[] = {
      {"a code under a tall brick", Column(7, {{4, 1}}), Column(7, {{4, 2}, {5, 1}})},
      {"a tall brick on row 19", Column(7, {}), Column(7, {{19, 2}})},
      {"a brick beyond the library", Column(7, {}), Column(7, {{3, 9}})},
  };
  for (const auto& c : cases) {
    TypedState from;
    from.brickCount = 3;
    std::vector<PcKeystroke> keys;
    int column = -1;
    EXPECT_FALSE(PlanGridChange(c.now, c.target, from, tall, &keys, &column)) << c.what;
    EXPECT_EQ(column, 7) << c.what;
  }
}

// The hosts' shared code on the editor in this process: at each keyboard test the history,
// then the typist; when both are idle, the session's next action.
class Host {
 public:
  using Action = std::function<void(Host&)>;
  void Then(Action action) { actions_.push_back(std::move(action)); }
  void Run(const std::string& folder) {
    DriveEditor(folder, false, [this] { return Step(); });
  }
  void Key(const PcKeystroke& key) {
    typist.Cancel();
    PushKey(key.character, key.scanCode);
  }
  // `action` at the keyboard test `frames` tests from now, busy or not.
  void After(int frames, Action action) {
    countdown_ = frames;
    timed_ = std::move(action);
  }

  Typist typist;
  Gestures pointer{&typist};
  History history;
  EditorView view;

 private:
  bool Step() {
    ReadEditorView(&view);
    typist.See(view);
    history.AtKeyTest(view, 0, &typist, pointer.Pressed());
    if (countdown_ > 0 && --countdown_ == 0) {
      timed_(*this);
      return true;
    }
    PcKeystroke key;
    if (typist.AtKeyTest(view, 0, &key)) {
      PushKey(key.character, key.scanCode);
      return true;
    }
    if (history.Busy()) return true;
    if (actions_.empty()) return false;
    Action action = std::move(actions_.front());
    actions_.pop_front();
    action(*this);
    return true;
  }

  std::deque<Action> actions_;
  int countdown_ = 0;
  Action timed_;
};

LevelGrid640 Grid() {
  LevelGrid640 grid;
  std::memcpy(grid.data(), LevelGrid, grid.size());
  return grid;
}

int Px(int column) { return 32 * column + 16; }
int Py(int row) { return 16 * row + 8; }

// Random sessions: presses, drags and the second button on every row (18 and 19 too), brushes
// normal and tall, the designer's own keys, saves and loads. Then every step undone, each
// leaving the cursor and the brush where the designer had them, back to the empty grid; then
// every step redone, to the session's grid.
TEST(HistorySessionTest, UndoAllGivesTheStartAndRedoAllTheEnd) {
  std::mt19937 random(3001);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int session = 0; session < 4; ++session) {
    const std::string folder = ScratchFolder(NumberedName("history", session, ""));
    CopyFolder(kSamples, folder);
    Host host;
    int saves = 0;
    for (int i = 0; i < 50; ++i) {
      const int kind = pick(0, 9);
      const int x = pick(0, 19), y = pick(0, 3) == 0 ? pick(18, 19) : pick(0, 19);
      const int x2 = pick(0, 19), y2 = pick(0, 19), brush = pick(0, 22);
      const int key = pick(0, 6), saved = saves > 0 ? pick(0, saves - 1) : -1;
      switch (kind) {
        case 0:
        case 1:
          host.Then([=](Host& h) {  // two presses: go there, place
            h.pointer.Down(h.view, Px(x), Py(y), Gestures::Button::Primary);
            h.pointer.Up();
            h.pointer.Down(h.view, Px(x), Py(y), Gestures::Button::Primary);
            h.pointer.Up();
          });
          break;
        case 2:
          host.Then([=](Host& h) {
            h.pointer.Down(h.view, Px(x), Py(y), Gestures::Button::Primary);
            h.pointer.Move(h.view, Px(x2), Py(y2));
            h.pointer.Up();
          });
          break;
        case 3:
          host.Then([=](Host& h) {
            h.pointer.Down(h.view, Px(x), Py(y), Gestures::Button::Secondary);
            h.pointer.Up();
          });
          break;
        case 4:
        case 5:
          host.Then([=](Host& h) { h.typist.Brush(brush); });
          break;
        case 6: {
          const PcKeystroke keys[] = {editor_keys::kSpace, editor_keys::kSpace, editor_keys::kUp,
                                      editor_keys::kDown,  editor_keys::kLeft,  editor_keys::kRight,
                                      editor_keys::kPlus};
          host.Then([=](Host& h) { h.Key(keys[key]); });
          break;
        }
        default: {
          // The level on screen is saved first, so that a file holds it for the undo.
          const std::string name = NumberedName("s", saves++, ".lvl");
          host.Then([=](Host& h) {
            h.typist.Save(name);
            if (saved >= 0) h.typist.Load(NumberedName("s", saved, ".lvl"));
          });
          break;
        }
      }
    }
    host.Then([](Host& h) {  // a tall brick on row 18 and a normal one on row 19 to end with
      h.typist.Brush(20), h.typist.PlaceAt(4, 18), h.typist.Brush(5), h.typist.PlaceAt(6, 19);
    });
    LevelGrid640 end{};
    int steps = 0;
    host.Then([&](Host& h) {
      end = Grid();
      steps = h.history.UndoSteps();
    });
    // Undone one by one, each checked once it is typed.
    for (int i = 0; i < 60; ++i) {
      auto cursor = std::make_shared<std::array<int, 4>>();
      host.Then([=](Host& h) {
        *cursor = {EditorState.cursorX, EditorState.cursorY, EditorState.brush,
                   h.history.UndoSteps()};
        if ((*cursor)[3] > 0) h.history.Undo();
      });
      host.Then([=](Host& h) {
        if ((*cursor)[3] == 0) return;
        EXPECT_EQ(h.history.UndoSteps(), (*cursor)[3] - 1) << h.history.Notice();
        EXPECT_EQ(EditorState.cursorX, (*cursor)[0]) << session;
        EXPECT_EQ(EditorState.cursorY, (*cursor)[1]) << session;
        EXPECT_EQ(EditorState.brush, (*cursor)[2]) << session;
      });
    }
    host.Then([&](Host& h) {
      EXPECT_EQ(Grid(), LevelGrid640{}) << "session " << session << ": " << h.history.Notice();
      EXPECT_EQ(h.history.RedoSteps(), steps);
      for (int i = 0; i < steps; ++i) h.history.Redo();
    });
    host.Then([&](Host& h) {
      EXPECT_EQ(Grid(), end) << "session " << session << ": " << h.history.Notice();
      EXPECT_EQ(h.history.UndoSteps(), steps);
    });
    host.Run(folder);
    EXPECT_GT(steps, 10) << session;
    EXPECT_NE(end, LevelGrid640{}) << session;
  }
}

// A key of the designer's own while undo types: the rest is dropped, and the history stays
// true to the grid. Stopped before its first placement, the step is still there to undo;
// stopped between its two placements, what was typed is a step of its own.
TEST(HistorySessionTest, AKeyTypedWhileUndoTypesLeavesTheHistoryTrue) {
  const std::string folder = ScratchFolder("history-cancel");
  CopyFolder(kSamples, folder);
  for (const int frames : {3, 20}) {
    Host host;
    LevelGrid640 normal{}, tall{};
    host.Then([](Host& h) {
      h.typist.Brush(1), h.typist.PlaceAt(3, 10), h.typist.Brush(3), h.typist.PlaceAt(3, 11);
    });
    host.Then([&](Host& h) {
      normal = Grid();
      h.typist.Brush(19), h.typist.PlaceAt(3, 10);  // a tall pillar over both
    });
    host.Then([&](Host& h) {
      tall = Grid();
      ASSERT_EQ(h.history.UndoSteps(), 2);
      // Back: 18 presses of - and Space give red at (3,10), freeing (3,11); then down, ++,
      // Space for yellow, up, and the brush back up to the pillar.
      h.history.Undo();
      h.After(frames, [](Host& me) { me.Key(editor_keys::kLeft); });
    });
    host.Then([&](Host& h) {
      if (frames == 3) {
        EXPECT_EQ(Grid(), tall);
        EXPECT_EQ(h.history.UndoSteps(), 2);
        EXPECT_EQ(h.history.Notice(), "undo stopped");
      } else {
        LevelGrid640 half = tall;
        half[10 * 32 + 3] = 1;
        half[11 * 32 + 3] = 0;
        EXPECT_EQ(Grid(), half);
        EXPECT_EQ(h.history.UndoSteps(), 3);
        EXPECT_EQ(h.history.Notice(), "undo stopped half way: that is a step of its own now");
      }
      h.history.Undo();
    });
    host.Then([&](Host& h) {
      EXPECT_EQ(Grid(), frames == 3 ? normal : tall) << frames;
      h.history.Undo();
    });
    host.Then([&](Host&) { EXPECT_EQ(Grid(), frames == 3 ? LevelGrid640{} : normal) << frames; });
    host.Run(folder);
  }
}

// A level whose file breaks the tall-brick model (a code under a tall brick): the placement
// that freed the code's cell cannot be typed back, and undo says so and changes nothing.
TEST(HistorySessionTest, AStepKeysCannotUndoIsRefused) {
  const std::string folder = ScratchFolder("history-broken");
  CopyFolder(kSamples, folder);
  WriteFile(folder + "/broken.lvl", [] {
    std::string level(640, '\0');
    level[5 * 32 + 3] = 19;  // a tall pillar at (3,5), with red standing in its lower half
    level[6 * 32 + 3] = 1;
    return level;
  }());
  Host host;
  LevelGrid640 placed{};
  host.Then([](Host& h) { h.typist.Load("broken.lvl"), h.typist.Brush(3); });
  host.Then([](Host& h) { h.typist.PlaceAt(3, 5); });
  host.Then([&](Host& h) {
    placed = Grid();
    EXPECT_EQ(h.history.UndoSteps(), 2);
    h.history.Undo();
  });
  host.Then([&](Host& h) {
    EXPECT_EQ(Grid(), placed);
    EXPECT_EQ(h.history.UndoSteps(), 2);
    EXPECT_NE(h.history.Notice().find("undo: no keys give back column 3 as it was"),
              std::string::npos)
        << h.history.Notice();
    EXPECT_EQ(EditorState.cursorX * 100 + EditorState.cursorY, 305);
    EXPECT_EQ(EditorState.brush, 3);
  });
  host.Run(folder);
}

}  // namespace
