// The typist and the pointer's gestures: the plans are the shortest keys, they are typed one
// a frame, a key of the designer's own cancels them, and what they type is exactly what the
// same keys typed alone give (the headless host's random pointer sessions, replayed).
#include "typist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gestures.h"
#include "machine.h"

namespace {

// The tests copy this folder to scratch folders and run there, so the saves of a run do not land
// in the samples.
const std::string kSamples = std::string(BRICKYARD_SOURCE_DIR) + "/samples";

// stem, n and suffix, appended (GCC 12 warns of a false overlap for "s" + a number).
std::string NumberedName(const char* stem, int n, const char* suffix) {
  return std::string(stem).append(std::to_string(n)).append(suffix);
}

// A prompt of 0 is a closed prompt; the refusal cases pass 1 and 2, and both count as open. The
// values are narrowed to the view's own field types without a check.
EditorView ViewOf(int x, int y, int scroll, int brush, int bricks, int prompt = 0) {
  EditorView view;
  view.cursorX = static_cast<int16_t>(x);
  view.cursorY = static_cast<int16_t>(y);
  view.scrollX = static_cast<int16_t>(scroll);
  view.brush = static_cast<int16_t>(brush);
  view.brickCount = static_cast<uint16_t>(bricks);
  view.promptMode = static_cast<decltype(view.promptMode)>(prompt);
  return view;
}

// Everything the typist has planned, typed into a model of the editor one key a keyboard
// test, as the editor takes them. The keys, and the editor as they leave it in *view.
std::vector<PcKeystroke> TypeAll(Typist* typist, EditorView* view) {
  std::vector<PcKeystroke> keys;
  PcKeystroke key;
  // The bound ends the loop even if a typist stays busy for ever. A test that yields no key ends
  // it early only when nothing is left to type; a busy typist may let a frame pass.
  for (int frame = 0; frame < 10000; ++frame) {
    if (!typist->AtKeyTest(*view, 0, &key)) {
      if (!typist->Busy()) break;
      continue;
    }
    keys.push_back(key);
    // The key's effect is copied back into the view, so that the next keyboard test sees the
    // editor as if it had taken the key. The brick count is not copied, so it stays as the caller
    // set it.
    TypedState state = TypedStateOf(*view);
    ApplyKey(&state, key);
    view->cursorX = static_cast<int16_t>(state.cursorX);
    view->cursorY = static_cast<int16_t>(state.cursorY);
    view->scrollX = static_cast<int16_t>(state.scrollX);
    view->brush = static_cast<int16_t>(state.brush);
    view->promptMode = static_cast<decltype(view->promptMode)>(state.promptMode);
  }
  return keys;
}

// One short string for a key sequence, so that a plan can be compared and read in a failure
// message. Keys without a symbol of their own, such as the + and - that step the brush and the
// letters of a file name, are added as their characters.
std::string Spelled(const std::vector<PcKeystroke>& keys) {
  std::string text;
  for (const PcKeystroke& k : keys) {
    if (k == editor_keys::kUp)
      text += "^";
    else if (k == editor_keys::kDown)
      text += "v";
    else if (k == editor_keys::kLeft)
      text += "<";
    else if (k == editor_keys::kRight)
      text += ">";
    else if (k == editor_keys::kSpace)
      text += "_";
    else if (k == editor_keys::kEnter)
      text += "\\n";
    else if (k == editor_keys::kShiftF1)
      text += "[save]";
    else if (k == editor_keys::kShiftF2)
      text += "[load]";
    else
      text += static_cast<char>(k.character);
  }
  return text;
}

// Each wish from an editor state: the keys planned (as KeysLeft counts them before any is
// typed), the keys typed, and where the cursor, view and brush end.
TEST(TypistTest, PlansAreTheShortestKeys) {
  struct Case {
    const char* what;
    EditorView view;
    std::function<std::string(Typist*)> wish;
    // The expected count is used twice: for the plan before any key is typed, and for the keys
    // that were really typed.
    int keys;
    int endX, endY, endScroll, endBrush;
  };
  // The view is 20 columns wide, so a cursor at column 24 needs a scroll of 24 - 19 = 5, and the
  // count is 24 + 3 = 27 arrows. Going back from column 31 to 11 takes 20 + 19 = 39 and leaves the
  // scroll at 11. Brush steps do not wrap: from 1 to 22 takes 21 keys. A file name costs its
  // length plus two, one key to open the prompt and Enter, so castle.lvl takes 12.
  const Case cases[] = {
      {"go to (24,3): the view scrolls after the cursor", ViewOf(0, 0, 0, 0, 22),
       [](Typist* t) { return t->GoTo(24, 3); }, 27, 24, 3, 5, 0},
      {"go to the far corner", ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->GoTo(31, 19); },
       50, 31, 19, 12, 0},
      {"go back left: the view scrolls only past its left edge", ViewOf(31, 19, 12, 0, 22),
       [](Typist* t) { return t->GoTo(11, 0); }, 39, 11, 0, 11, 0},
      {"go where the cursor is", ViewOf(7, 7, 0, 3, 22), [](Typist* t) { return t->GoTo(7, 7); }, 0,
       7, 7, 0, 3},
      {"place where the cursor is", ViewOf(7, 7, 0, 3, 22),
       [](Typist* t) { return t->PlaceAt(7, 7); }, 1, 7, 7, 0, 3},
      {"place two cells away", ViewOf(7, 7, 0, 3, 22), [](Typist* t) { return t->PlaceAt(8, 8); },
       3, 8, 8, 0, 3},
      {"brush 23 of 30 from the eraser", ViewOf(0, 0, 0, 0, 30),
       [](Typist* t) { return t->Brush(23); }, 23, 0, 0, 0, 23},
      {"back to the eraser from brush 5", ViewOf(0, 0, 0, 5, 30),
       [](Typist* t) { return t->Brush(0); }, 5, 0, 0, 0, 0},
      {"the last brick from the first", ViewOf(0, 0, 0, 1, 22),
       [](Typist* t) { return t->Brush(22); }, 21, 0, 0, 0, 22},
      {"erase three cells right, brush 4 and back", ViewOf(0, 0, 0, 4, 22),
       [](Typist* t) { return t->EraseAt(3, 0); }, 4 + 3 + 1 + 4, 3, 0, 0, 4},
      {"erase with the eraser in hand", ViewOf(0, 0, 0, 0, 22),
       [](Typist* t) { return t->EraseAt(3, 0); }, 3 + 1, 3, 0, 0, 0},
      {"two erasures go back to the brush once", ViewOf(0, 0, 0, 2, 22),
       [](Typist* t) {
         // The first erasure has a statement of its own because C++ does not fix the order in
         // which the operands of + are evaluated. The plan is 2 steps down to the eraser, an arrow
         // and a space for each cell, and 2 steps back, 8 keys; two separate trips would take 12.
         // Joining the answers lets a refusal of either one show.
         const std::string first = t->EraseAt(1, 0);
         return first + t->EraseAt(2, 0);
       },
       2 + 2 + 2 + 2, 2, 0, 0, 2},
      {"load castle.lvl", ViewOf(3, 3, 0, 2, 22), [](Typist* t) { return t->Load("castle.lvl"); },
       1 + 10 + 1, 3, 3, 0, 2},
      {"save a 30-character name", ViewOf(3, 3, 0, 2, 22),
       [](Typist* t) { return t->Save(std::string(30, 'x')); }, 32, 3, 3, 0, 2},
  };
  for (const Case& c : cases) {
    Typist typist;
    EditorView view = c.view;
    // The typist has to be shown the editor before the wish, since the plan starts from the cursor
    // and brush it has seen.
    typist.See(view);
    EXPECT_EQ(c.wish(&typist), "") << c.what;
    EXPECT_EQ(typist.KeysLeft(), c.keys) << c.what;
    const std::vector<PcKeystroke> keys = TypeAll(&typist, &view);
    EXPECT_EQ(static_cast<int>(keys.size()), c.keys) << c.what << ": " << Spelled(keys);
    EXPECT_EQ(typist.KeysLeft(), 0) << c.what;
    EXPECT_EQ(view.cursorX, c.endX) << c.what;
    EXPECT_EQ(view.cursorY, c.endY) << c.what;
    EXPECT_EQ(view.scrollX, c.endScroll) << c.what;
    EXPECT_EQ(view.brush, c.endBrush) << c.what;
  }
}

TEST(TypistTest, WhatCannotBeTypedIsRefusedAndNothingIsPlanned) {
  struct Case {
    EditorView view;
    std::function<std::string(Typist*)> wish;
    const char* reason;
  };
  // The limits are tried one step past the last accepted value: column 32 of 0 to 31, row 20 of 0
  // to 19, brush 23 of 22 bricks and a name of 31 characters where 30 fit.
  const Case cases[] = {
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->Load("my level.lvl"); },
       "cannot load my level.lvl: the prompt takes no spaces"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->Save(std::string(31, 'x')); },
       "the prompt takes at most 30 characters, and the name has 31"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->Load(""); }, "the name is empty"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->Save("a\tb"); }, "no control characters"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->Brush(23); },
       "no brush 23 (0 is the eraser, and the library has 22 bricks)"},
      {ViewOf(0, 0, 0, 0, 0), [](Typist* t) { return t->Brush(1); }, "the library has 0 bricks"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->GoTo(32, 0); }, "no cell (32,0)"},
      {ViewOf(0, 0, 0, 0, 22), [](Typist* t) { return t->PlaceAt(0, 20); }, "no cell (0,20)"},
      {ViewOf(0, 0, 0, 0, 22, 2), [](Typist* t) { return t->GoTo(1, 1); }, "the prompt is open"},
      {ViewOf(0, 0, 0, 0, 22, 1), [](Typist* t) { return t->EraseAt(1, 1); }, "the prompt is open"},
  };
  for (const Case& c : cases) {
    Typist typist;
    EditorView view = c.view;
    typist.See(view);
    const std::string why = c.wish(&typist);
    // The reason may be any part of the message. A wish that is accepted answers with an empty
    // string, in which no reason is found, so it fails here as well.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_FALSE(typist.Busy()) << why;
    EXPECT_TRUE(TypeAll(&typist, &view).empty()) << why;
  }
}

// One key a keyboard test, only into an empty buffer; the progress line says what is typed.
TEST(TypistTest, OneKeyAFrameIntoAnEmptyBufferWithItsProgress) {
  Typist typist;
  EditorView view = ViewOf(0, 0, 0, 0, 22);
  typist.See(view);
  ASSERT_EQ(typist.GoTo(24, 3), "");
  PcKeystroke key;
  // The second argument is the number of keys already waiting. With one waiting the typist holds
  // back and the plan keeps all 27 keys.
  EXPECT_FALSE(typist.AtKeyTest(view, 1, &key));  // the designer's key is still waiting
  EXPECT_EQ(typist.KeysLeft(), 27);
  EXPECT_TRUE(typist.AtKeyTest(view, 0, &key));
  EXPECT_EQ(typist.Progress(), "going to (24,3)…");
  EXPECT_EQ(typist.KeysLeft(), 26);
  // Cancelling drops the 26 keys left at once, and the progress text with them, so the next test
  // gets no key even though the buffer is empty.
  typist.Cancel();
  EXPECT_FALSE(typist.Busy());
  EXPECT_EQ(typist.KeysLeft(), 0);
  EXPECT_EQ(typist.Progress(), "");
  EXPECT_FALSE(typist.AtKeyTest(view, 0, &key));
}

TEST(GesturesTest, WhatLiesUnderAPixel) {
  using Kind = PointedAt::Kind;
  struct Case {
    int scroll, brush, bricks, px, py;
    Kind kind;
    int x, y, pickedBrush;
  };
  // A cell is 32 by 16 pixels, and the scroll is added to the column: pixel (33,17) at scroll 5 is
  // column 33 / 32 + 5 = 6 and row 17 / 16 = 1. The selector's slots show the brushes before, at
  // and after the current one, so a slot is blank where that number would fall below 0 or above
  // the brick count.
  const Case cases[] = {
      {0, 0, 22, 0, 0, Kind::Cell, 0, 0, 0},        {0, 0, 22, 639, 319, Kind::Cell, 19, 19, 0},
      {12, 0, 22, 639, 319, Kind::Cell, 31, 19, 0}, {5, 0, 22, 33, 17, Kind::Cell, 6, 1, 0},
      {0, 0, 22, 100, 320, Kind::Nothing, 0, 0, 0},  // below the grid
      {0, 5, 22, 20, 370, Kind::Brush, 0, 0, 4},     // the upper slot: the brush before
      {0, 5, 22, 20, 410, Kind::Brush, 0, 0, 5},     // the middle one: the brush itself
      {0, 5, 22, 20, 440, Kind::Brush, 0, 0, 6},     // the lower one: the next
      {0, 0, 22, 20, 370, Kind::Nothing, 0, 0, 0},   // blank above the eraser
      {0, 22, 22, 20, 440, Kind::Nothing, 0, 0, 0},  // blank below the last brick
      {0, 5, 22, 58, 440, Kind::Nothing, 0, 0, 0},   // right of the selector
      {0, 5, 22, 200, 440, Kind::Nothing, 0, 0, 0},  // the prompt line
      {0, 5, 22, -1, 10, Kind::Nothing, 0, 0, 0},    // beside the picture
  };
  for (const Case& c : cases) {
    const PointedAt at = WhatIsAt(ViewOf(0, 0, c.scroll, c.brush, c.bricks), c.px, c.py);
    const std::string what = std::to_string(c.px) + "," + std::to_string(c.py);
    EXPECT_EQ(at.kind, c.kind) << what;
    if (c.kind == Kind::Cell) {
      // Both coordinates in one comparison: rows stay below 100, so (6,1) gives 601 and no other
      // cell does.
      EXPECT_EQ(at.x * 100 + at.y, c.x * 100 + c.y) << what;
    }
    if (c.kind == Kind::Brush) {
      EXPECT_EQ(at.brush, c.pickedBrush) << what;
    }
  }
}

// Pixel of the middle of a visible cell.
int Px(int column) { return 32 * column + 16; }
// The middle leaves room on both sides: Py(1) is 24, in the row that runs from 16 to 31, so a few
// pixels more or less stay in the same cell.
int Py(int row) { return 16 * row + 8; }

TEST(GesturesTest, PressesDragsAndTheWheel) {
  struct Case {
    const char* what;
    std::function<void(Gestures*, const EditorView&)> gesture;
    std::string keys;
  };
  // The editor starts at cell (0,0) with brush 2 of 22. The wheel's turns are typed as they came,
  // not as their sum: 3 up to brush 5, 1 down to 4, and then 18 of the 30 asked for, which reaches
  // 22. The selector's lower slot holds brush 3, one step up.
  const Case cases[] = {
      {"a press goes",
       [](Gestures* g, const EditorView& v) {
         g->Down(v, Px(2), Py(1), Gestures::Button::Primary), g->Up();
       },
       ">>v"},
      {"a press on the cursor's cell places",
       [](Gestures* g, const EditorView& v) {
         g->Down(v, Px(0), Py(0), Gestures::Button::Primary);
       },
       "_"},
      {"a second press where the first went places",
       [](Gestures* g, const EditorView& v) {
         // No key has been typed between the two presses, so the view passed in still has the
         // cursor at (0,0). The second press places all the same, because the plan already leads
         // to that cell.
         g->Down(v, Px(2), Py(1), Gestures::Button::Primary), g->Up();
         g->Down(v, Px(2), Py(1), Gestures::Button::Primary), g->Up();
       },
       ">>v_"},
      {"a drag paints its first cell and every cell passed, sharing sides",
       [](Gestures* g, const EditorView& v) {
         // The press alone would only go to (1,0); the drag makes it place there too. From (1,0)
         // to (4,2) there are 3 steps right and 2 down, typed alternately so that neighbouring
         // cells share a side, which gives 6 placements.
         g->Down(v, Px(1), Py(0), Gestures::Button::Primary);
         g->Move(v, Px(1) + 5, Py(0) + 3);  // the same cell
         g->Move(v, Px(4), Py(2));
         g->Up();
         g->Move(v, Px(9), Py(9));  // released: nothing
       },
       ">_>_v_>_v_>_"},
      {"the second button erases along its drag and goes back to the brush once",
       [](Gestures* g, const EditorView& v) {
         // Two steps down from brush 2 reach the eraser, then the cells (0,1), (0,2) and (0,3) are
         // cleared with a space each. The two steps back come once, after the last cell.
         g->Down(v, Px(0), Py(1), Gestures::Button::Secondary);
         g->Move(v, Px(0), Py(3));
         g->Up();
       },
       "--v_v_v_++"},
      {"the wheel steps the brush and stops at the library's ends",
       [](Gestures* g, const EditorView&) { g->Wheel(3), g->Wheel(-1), g->Wheel(30); },
       "+++-" + std::string(18, '+')},
      {"a brick of the selector",
       [](Gestures* g, const EditorView& v) { g->Down(v, 20, 440, Gestures::Button::Primary); },
       "+"},
  };
  for (const Case& c : cases) {
    Typist typist;
    Gestures gestures(&typist);
    EditorView view = ViewOf(0, 0, 0, 2, 22);
    typist.See(view);
    // The whole gesture is planned before any key is typed, so later presses and moves build on
    // keys that are still waiting.
    c.gesture(&gestures, view);
    EXPECT_EQ(Spelled(TypeAll(&typist, &view)), c.keys) << c.what;
  }
}

// The headless host through the typist, against the same host given the keys it typed.
HeadlessRun Headless(const std::string& folder, const std::string& keys,
                     const std::string& record = "") {
  std::vector<std::string> arguments = {"-C", folder, "--keys", keys};
  // An empty record path means that the run's keys are not written to a file.
  if (!record.empty())
    arguments.insert(arguments.end(), {"--record", record, "--write-outside-folder"});
  return RunHeadless(arguments);
}

// A random session of presses, drags, the second button, the wheel, the selector, saves and
// loads (of saved levels and of a missing one), undos and redos, some waited for and some
// typed behind others.
std::string RandomSession(std::mt19937* random, int gestures) {
  // Both ends are included. The standard fixes the numbers of mt19937 but not how a distribution
  // maps them, so the same seed may give other sessions with another standard library.
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(*random);
  };
  auto pixel = [&] {
    // The range is that of the grid, 20 columns of 32 pixels by 20 rows of 16, so these pixels lie
    // on a cell at any scroll.
    return std::to_string(pick(0, 639)) + " " + std::to_string(pick(0, 319)) + " ";
  };
  std::string script;
  // Counts the names handed out, s0.lvl upwards, so that a load can choose one that the script has
  // already asked to save.
  int saved = 0;
  for (int i = 0; i < gestures; ++i) {
    switch (pick(0, 9)) {
      case 0:
      case 1:
        script += "press " + pixel() + "release ";
        break;
      case 2:
      case 3: {
        script += "press " + pixel();
        for (int n = pick(1, 4); n > 0; --n) script += "move " + pixel();
        script += "release ";
        break;
      }
      case 4:
        script += "press2 " + pixel() + "move " + pixel() + "release ";
        break;
      case 5:
        script += "wheel " + std::to_string(pick(-4, 6)) + " ";
        break;
      case 6:
        script += "press " + std::to_string(pick(0, 57)) + " " + std::to_string(pick(368, 463)) +
                  " release ";
        break;
      case 7:
        script += NumberedName("save s", saved++, ".lvl ");
        break;
      case 8:
        script +=
            saved > 0 ? NumberedName("load s", pick(0, saved - 1), ".lvl ") : "load missing.lvl ";
        break;
      default:
        script +=
            "wait " + std::to_string(pick(1, 30)) + " shot shot" + std::to_string(i) + ".png ";
        break;
    }
    // About one gesture in three is waited for; the others leave their keys queued, and the next
    // gesture is planned behind them. An undo or redo follows about one in six, an undo twice as
    // often as a redo.
    if (pick(0, 2) == 0) script += "idle ";
    if (pick(0, 5) == 0) script += pick(0, 2) != 0 ? "undo " : "redo ";
  }
  // Waiting before the last save and again before the picture makes both show the finished
  // session.
  return script + "idle save last.lvl idle shot last.png";
}

TEST(TypistSessionTest, RandomPointerSessionsEqualTheirKeysTypedAlone) {
  // One generator serves all six sessions, so a session's script depends on the number of values
  // drawn by those before it.
  std::mt19937 random(2801);
  for (int session = 0; session < 6; ++session) {
    const std::string script = RandomSession(&random, 40);
    // Two folders that start out alike, one for the pointer run and one for the replay. With a
    // shared folder the replay would find the levels the first run had saved, and the files could
    // not be compared.
    const std::string pointer = ScratchFolder(NumberedName("pointer", session, ""));
    const std::string keys = ScratchFolder(NumberedName("keys", session, ""));
    CopyFolder(kSamples, pointer);
    CopyFolder(kSamples, keys);
    const HeadlessRun run = Headless(pointer, script, pointer + "/typed.keys");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string typed = ReadFile(pointer + "/typed.keys");
    const HeadlessRun replay = RunHeadless({"-C", keys, "--script", pointer + "/typed.keys"});
    ASSERT_EQ(replay.status, 0) << replay.errors;
    int saves = 0;
    // A session has 40 gestures and each makes at most one save and one shot, so the numbers 0 to
    // 39 cover them all. A level has to be in both folders or in neither.
    for (int n = 0; n < 40; ++n) {
      const std::string name = NumberedName("/s", n, ".lvl");
      const bool here = std::filesystem::exists(pointer + name);
      EXPECT_EQ(here, std::filesystem::exists(keys + name)) << session << name;
      if (!here) continue;
      ++saves;
      EXPECT_EQ(ReadFile(pointer + name), ReadFile(keys + name)) << session << name;
    }
    ASSERT_TRUE(std::filesystem::exists(keys + "/last.lvl")) << session;
    const std::string level = ReadFile(pointer + "/last.lvl");
    EXPECT_EQ(level, ReadFile(keys + "/last.lvl")) << session;
    // 640 is the number of cells of the grid, 32 columns by 20 rows.
    EXPECT_EQ(level.size(), 640u);
    // Byte 32 is the space that places a brick. This check and the count of saves keep a session
    // from passing merely because it did nothing worth comparing.
    EXPECT_NE(typed.find("byte:32"), std::string::npos) << "no placement in session " << session;
    EXPECT_GT(saves, 0) << session;
    for (int n = 0; n < 40; ++n) {
      const std::string name = NumberedName("/shot", n, ".png");
      if (!std::filesystem::exists(pointer + name)) continue;
      EXPECT_EQ(ReadFile(pointer + name), ReadFile(keys + name)) << session << name;
    }
    EXPECT_EQ(ReadFile(pointer + "/last.png"), ReadFile(keys + "/last.png")) << session;
  }
}

}  // namespace

namespace {

// The designer's own key, typed while a plan runs, wins: the rest of the plan is dropped, and
// what comes after is typed from where the editor then stands.
TEST(TypistSessionTest, AKeyTypedMidPlanCancelsTheRest) {
  const std::string folder = ScratchFolder("cancel");
  CopyFolder(kSamples, folder);
  // Pixel (624,312) is cell (19,19), and (208,8) is cell (6,0). When the plus comes, five arrows
  // have moved the cursor to (5,0), so the last press needs a single arrow if it is planned from
  // there; a plan from any other cell would record different keys.
  const HeadlessRun run = Headless(
      folder, "press 624 312 release wait 5 plus wait 3 load \"my level.lvl\" press 208 8 idle",
      folder + "/typed.keys");
  // A refused wish is reported in the error text but does not end the run: the status stays 0 and
  // the press after it is still typed.
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "brickyard-headless: cannot load my level.lvl: the prompt takes no spaces\n");
  // Five arrows of the 38 to (19,19), the designer's +, three frames with no key, and the
  // way from (5,0) to (6,0).
  EXPECT_EQ(ReadFile(folder + "/typed.keys"),
            "ext:77\next:77\next:77\next:77\next:77\nbyte:43\nwait 3\next:77\nbyte:27\n");
}

}  // namespace
