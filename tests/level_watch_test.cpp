// The window hosts' level watch and recovery: what counts as saved, loaded or unsaved,
// the status line, and the unsaved level kept as recovered-N.lvl.
#include "level_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "atomic_file.h"
#include "editor/editor.h"
#include "editor_view.h"
#include "keep_level.h"
#include "level_journal.h"
#include "path_bytes.h"
#include "platform/pc/machine.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

// The bytes of a level file: 640 cells, all zero but the first. The length must equal the view's
// grid, since the tests compare file and grid byte for byte, and a shorter file counts as no level
// at all.
std::string Level(uint8_t first) {
  std::string level(640, '\0');
  level[0] = static_cast<char>(first);
  return level;
}

// The same level as Level(first), in the form the view holds it. Grid(2) and a file written from
// Level(2) are therefore equal, which is what makes a grid count as saved in these tests.
std::array<uint8_t, 640> Grid(uint8_t first) {
  std::array<uint8_t, 640> grid{};
  grid[0] = first;
  return grid;
}

// A set, because a directory is read in no fixed order. Folders and temporary files are listed
// too, so comparing two listings also shows a leftover.
std::set<std::string> Listing() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.insert(BytesFromPath(entry.path().filename()));
  }
  return names;
}

// Gives each test a folder of its own and makes it the current one. The tests use bare file names
// throughout, so both the files they write and those the watch reads are found there.
class LevelWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder("watch");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // The list mixes a comment line, two names on one line and a comment after a name. Numbering
    // runs over names, not lines: brick 1 is a.bmp, 2 is b.bmp and 3 is lava.bmp, as the status
    // line tests expect.
    WriteFile("Bricks.lst", "; three bricks\r\na.bmp b.bmp\r\nlava.bmp ; the third\r\n");
  }
  // The current folder belongs to the whole process, so it is set back for whatever test runs
  // next.
  void TearDown() override { ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0); }
  std::string folder_;
};

// What happens between two looks: the view changes, and the folder may change with it
// (the program's save, someone else's file).
struct Step {
  const char* what;
  // Runs before `files`, and the watch looks after both. It therefore sees the two changes at
  // once, as when a save closes the prompt and writes the file between two looks.
  std::function<void(EditorView*)> change;
  std::function<void()> files;
  // Expected afterwards.
  const char* levelName;
  // The three expectations are checked after every step, so a step that should change nothing has
  // to repeat the values of the step before.
  bool unsaved;
  const char* message;
};

// A name too long for promptText is cut to fit and still ends in a zero byte.
void Typed(EditorView* view, PromptMode mode, const char* text) {
  view->promptMode = mode;
  std::snprintf(view->promptText, sizeof view->promptText, "%s", text);
}
// Clears the name along with the mode. A watch that looks after this can't read which file was
// meant, so the tests let it look once while the name still stands in the prompt.
void Closed(EditorView* view) { Typed(view, PromptMode::kClosed, ""); }
// A save or load that went wrong: the prompt closes in the same step as the message appears.
// Without the message it would look like Esc.
void Failed(EditorView* view, uint8_t code, const char* text) {
  Closed(view);
  view->messageCode = code;
  view->messageTimer = kMessageFrames - 1;
  view->messageText = text;
}

// The steps build on one another: grid, prompt and files stay as the step before left them. Only
// redrawMode is reset between steps.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(LevelWatchTest, SavesLoadsAndCancelsAsTheFolderShowsThem) {
  auto none = [] {};
  // The inner lambda outlives this call, so it takes `code` by value.
  auto place = [](uint8_t code) { return [code](EditorView* v) { v->grid[0] = code; }; };
  // Only the pointer to the name is captured. That holds because the table passes string literals,
  // which last as long as the program.
  auto save = [](const char* name, uint8_t code) {
    return [name, code] { WriteFile(name, Level(code)); };
  };
  auto same = [](EditorView*) {};
  // Several cases come in pairs that differ in a single sign. Closing the prompt over a file equal
  // to the grid is Esc if the file was left alone, and a save if it was written again.
  const std::vector<Case> cases = {
      {"a fresh editor with an empty grid is not unsaved; bricks placed then erased neither",
       {{"start", same, none, "", false, ""},
        {"place", place(2), none, "", true, ""},
        {"erase", place(0), none, "", false, ""}}},
      {"a save: the typed file now holds the grid",
       {{"place", place(2), none, "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "a.lvl"); }, none, "", true, ""},
        {"enter", Closed, save("a.lvl", 2), "a.lvl", false, ""},
        {"change", place(3), none, "a.lvl", true, ""},
        {"back", place(2), none, "a.lvl", false, ""}}},
      {"Esc on the save prompt over a file that already holds the grid is no save",
       {{"old", place(2), save("old.lvl", 2), "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "old.lvl"); }, none, "", true, ""},
        {"esc", Closed, none, "", true, ""}}},
      {"a save over a file that held the same level is a save",
       {{"old", place(2), save("old.lvl", 2), "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "old.lvl"); }, none, "", true, ""},
        {"enter", Closed,
         [] {
           // Removed first, so that the file is a new one although its bytes are the same. The
           // prompt closes here just as in the Esc case above, which leaves the replaced file as
           // the one sign of a save.
           fs::remove("old.lvl");
           WriteFile("old.lvl", Level(2));
         },
         "old.lvl", false, ""}}},
      {"a failed save names its file until the next save, and keeps the level's name",
       {{"place", place(2), none, "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "a.lvl"); }, none, "", true, ""},
        {"enter", Closed, save("a.lvl", 2), "a.lvl", false, ""},
        {"place", place(4), none, "a.lvl", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "dir"); }, none, "a.lvl", true,
         ""},
        {"fails", [](EditorView* v) { Failed(v, 3, "Save Failed"); }, none, "a.lvl", true,
         "Save Failed: dir"},
        {"ticks", [](EditorView* v) { v->messageTimer = 0; }, none, "a.lvl", true,
         "Save Failed: dir"},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kSave, "b.lvl"); }, none, "a.lvl", true,
         "Save Failed: dir"},
        {"enter", Closed, save("b.lvl", 4), "b.lvl", false, ""}}},
      {"a load takes the file's level and its name; a missing file only a message",
       {{"place", place(2), save("demo.lvl", 5), "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kLoad, "nope.lvl"); }, none, "", true,
         ""},
        {"missing", [](EditorView* v) { Failed(v, 1, "File Doesn't Exist"); }, none, "", true,
         "File Doesn't Exist: nope.lvl"},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kLoad, "demo.lvl"); }, none, "", true,
         "File Doesn't Exist: nope.lvl"},
        {"enter",
         [](EditorView* v) {
           // All that a load shows in the view: the prompt closes, the grid takes the file's cells
           // (5 is what demo.lvl was written with) and a redraw is asked for.
           Closed(v);
           v->grid[0] = 5;
           v->redrawMode = 1;
         },
         none, "demo.lvl", false, ""}}},
      {"a load of a file that holds the level on screen is known by its redraw",
       {{"place", place(5), save("demo.lvl", 5), "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kLoad, "demo.lvl"); }, none, "", true,
         ""},
        {"enter",
         [](EditorView* v) {
           Closed(v);
           // The grid already equals the file, so it doesn't change. Drop this line and the step
           // is the same as Esc in the next case, where the level stays unnamed and unsaved.
           v->redrawMode = 1;
         },
         none, "demo.lvl", false, ""}}},
      {"Esc on the load prompt changes nothing, though the file holds the level on screen",
       {{"place", place(5), save("demo.lvl", 5), "", true, ""},
        {"type", [](EditorView* v) { Typed(v, PromptMode::kLoad, "demo.lvl"); }, none, "", true,
         ""},
        {"esc", Closed, none, "", true, ""}}},
      {"Esc on an empty prompt",
       {{"place", place(2), none, "", true, ""},
        {"open", [](EditorView* v) { Typed(v, PromptMode::kSave, ""); }, none, "", true, ""},
        {"esc", Closed, none, "", true, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(".")) {
      // remove_all also takes folders with their contents. Bricks.lst stays, as SetUp writes it
      // once for the whole test and not for each case.
      if (entry.path().filename() != "Bricks.lst") fs::remove_all(entry.path());
    }
    // A new watch for each case, so that no level name, message or remembered prompt carries over
    // from the one before.
    LevelWatch watch("levels");
    EditorView view;
    view.brickCount = 3;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      // A redraw belongs to one look. Reset here, it is seen only after a step that sets it, and a
      // later Esc can't pass for a load.
      view.redrawMode = 0;
      step.change(&view);
      step.files();
      watch.Observe(view);
      EXPECT_EQ(watch.Status().levelName, step.levelName);
      EXPECT_EQ(watch.Status().unsaved, step.unsaved);
      EXPECT_EQ(watch.Status().message, step.message);
    }
  }
}

TEST_F(LevelWatchTest, TheStatusLineSaysWhereTheDesignerIs) {
  const struct {
    const char* name;
    std::function<void(EditorView*)> change;
    const char* text;
  } cases[] = {
      {"start", [](EditorView*) {},
       "new level in /home/me/levels · (0,0) · columns 0–19 of 32 · eraser"},
      {"cursor and brush",
       [](EditorView* v) {
         // Brush numbers count from 1 in the list, with 0 shown as the eraser. Brush 3 is thus the
         // third name, lava.bmp, without the comment that follows it in the list.
         v->cursorX = 11;
         v->cursorY = 10;
         v->brush = 3;
       },
       "new level in /home/me/levels · (11,10) · columns 0–19 of 32 · brush 3: lava.bmp"},
      {"scrolled to the end, a brick placed",
       [](EditorView* v) {
         v->cursorX = 31;
         // Twenty columns are shown, so a view that starts at 12 ends at 12 + 19 = 31, the last of
         // the 32.
         v->scrollX = 12;
         v->brush = 1;
         // The first row holds cells 0 to 31, so cell 31 lies under the cursor at (31,0). One cell
         // that isn't zero is enough to make a new level unsaved.
         v->grid[31] = 1;
       },
       "new level (unsaved) in /home/me/levels · (31,0) · columns 12–31 of 32 · brush 1: a.bmp"},
      {"the save prompt open, a name typed (é as code page 437 types it)",
       [](EditorView* v) { Typed(v, PromptMode::kSave, "caf\x82.lvl"); },
       "new level in /home/me/levels · (0,0) · columns 0–19 of 32 · eraser · Save: café.lvl"},
      {"the load prompt just opened", [](EditorView* v) { Typed(v, PromptMode::kLoad, ""); },
       "new level in /home/me/levels · (0,0) · columns 0–19 of 32 · eraser · Load:"},
      {"a brush beyond the names the list holds",
       [](EditorView* v) {
         // The list holds three names, so brush 4 has none. The number is then shown by itself,
         // with no colon after it.
         v->brickCount = 3;
         v->brush = 4;
       },
       "new level in /home/me/levels · (0,0) · columns 0–19 of 32 · brush 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path is just text for the status line here. The brick names still come from the
    // Bricks.lst in the current folder.
    LevelWatch watch("/home/me/levels");
    EditorView view;
    view.brickCount = 3;
    c.change(&view);
    watch.Observe(view);
    EXPECT_EQ(watch.StatusText(), c.text);
  }
}

// The text is made anew, and Observe says so, exactly when something it shows changed.
TEST_F(LevelWatchTest, TheStatusChangesOnlyWithWhatItShows) {
  LevelWatch watch("levels");
  EditorView view;
  view.brickCount = 3;
  // The first look sets the state that the steps are measured against. Without it the step
  // "nothing" would be compared with a watch that had seen no view yet.
  watch.Observe(view);
  // One watch and one view go through all the steps. The second brick changes nothing because the
  // first has already turned the text to "(unsaved)", and the text doesn't say which cells differ.
  const struct {
    const char* what;
    std::function<void(EditorView*)> change;
    bool changes;
  } steps[] = {
      {"nothing", [](EditorView*) {}, false},
      {"the message timer and the frame's redraw",
       [](EditorView* v) {
         v->messageTimer = 5;
         v->redrawMode = 2;
       },
       false},
      {"a brick placed in the grid", [](EditorView* v) { v->grid[100] = 2; }, true},
      {"another brick, still unsaved", [](EditorView* v) { v->grid[101] = 2; }, false},
      {"the cursor", [](EditorView* v) { v->cursorY = 1; }, true},
      {"the view", [](EditorView* v) { v->scrollX = 1; }, true},
      {"the brush", [](EditorView* v) { v->brush = 2; }, true},
      {"the prompt", [](EditorView* v) { Typed(v, PromptMode::kSave, ""); }, true},
      {"a name typed", [](EditorView* v) { Typed(v, PromptMode::kSave, "x"); }, true},
      {"nothing while it is open", [](EditorView*) {}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Taken before the change, so that the returned value and the text itself are checked
    // separately. A host that renews its title only when Observe returns true relies on the two
    // agreeing.
    const std::string before = watch.StatusText();
    step.change(&view);
    EXPECT_EQ(watch.Observe(view), step.changes);
    EXPECT_EQ(watch.StatusText() != before, step.changes);
  }
}

TEST(ShownText, KeepsUtf8AndReadsOtherBytesAsCodePage437) {
  // The bytes C3 A9 are a well-formed é, so the whole text passes unchanged.
  EXPECT_EQ(ShownText("/home/jos\xC3\xA9/levels"), "/home/jos\xC3\xA9/levels");
  // 88 can't begin a UTF-8 character, so the text is read as code page 437, where 88 is ê.
  EXPECT_EQ(ShownText("for\x88t.lvl"), "for\xC3\xAAt.lvl") << "as the prompt typed it";
  // In code page 437, 82 is é, DB is the full block and FE the small square. Each becomes its
  // UTF-8 form, three bytes long for the last two.
  EXPECT_EQ(ShownText("caf\x82 \xDB\xFE"), "caf\xC3\xA9 \xE2\x96\x88\xE2\x96\xA0");
  // Control characters are written out as a backslash, x and two hex digits, so a file name can't
  // break the status line in two.
  EXPECT_EQ(ShownText("a\nb\x7F"), "a\\x0Ab\\x7F");
  // E2 announces three bytes but just two are there. Read singly in code page 437 they are Γ and
  // Ç.
  EXPECT_EQ(ShownText("\xE2\x80"), "\xCE\x93\xC3\x87") << "a character cut short";
  // C0 AF would be a slash spelled in two bytes, which UTF-8 forbids. It is shown as the two code
  // page 437 characters and not as a slash.
  EXPECT_EQ(ShownText("\xC0\xAF"), "\xE2\x94\x94\xC2\xBB") << "an overlong form";
  // The stray 82 at the end decides for the bytes before it too. C3 A9, an é in the first check,
  // comes out here as two characters.
  EXPECT_EQ(ShownText("\xC3\xA9\x82"), "\xE2\x94\x9C\xE2\x8C\x90\xC3\xA9")
      << "one stray byte makes the whole text code page 437";
}

// Another editor or program changes the file last saved: the level counts as unsaved, the
// status says so, and the end keeps it.
TEST_F(LevelWatchTest, TheFileLastSavedIsLookedAtAgain) {
  // The bytes are copied into the returned lambda, as the argument is gone by the time it runs.
  // ASSERT_TRUE leaves that lambda alone and not the test, so the checks after it still run.
  auto atomically = [](const std::string& bytes) {
    return [bytes] {
      std::string error;
      ASSERT_TRUE(WriteFileAtomically("a.lvl", bytes, &error)) << error;
    };
  };
  // The first three rows leave the same 640 bytes in the file and must not raise an alarm, even
  // when the file was replaced or rewritten. What counts is the content, not that someone wrote
  // it.
  const struct {
    const char* what;
    std::function<void()> change;
    bool unsaved;
    const char* message;
  } cases[] = {
      {"untouched", [] {}, false, ""},
      {"saved again with the same level", atomically(Level(2)), false, ""},
      {"written in place with the same level", [] { WriteFile("a.lvl", Level(2)); }, false, ""},
      {"another editor's level saved over it", atomically(Level(7)), true, "a.lvl changed on disk"},
      {"another program's level written in place", [] { WriteFile("a.lvl", Level(7)); }, true,
       "a.lvl changed on disk"},
      {"deleted", [] { fs::remove("a.lvl"); }, true, "a.lvl is gone from the folder"},
      {"a folder in its place",
       [] {
         // The file has to go first, as a folder can't be made under a name that a file holds.
         fs::remove("a.lvl");
         fs::create_directory("a.lvl");
       },
       true, "a.lvl is no longer a level"},
      {"cut short", [] { WriteFile("a.lvl", "short"); }, true, "a.lvl is no longer a level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().filename() != "Bricks.lst") fs::remove_all(entry.path());
    }
    LevelWatch watch("levels");
    EditorView view;
    view.grid = Grid(2);
    watch.Observe(view);
    // A save as the watch sees it takes two looks: one with the name in the prompt, then one with
    // the prompt closed and the file written. Leave out the first and the watch never learns the
    // name a.lvl.
    Typed(&view, PromptMode::kSave, "a.lvl");
    watch.Observe(view);
    WriteFile("a.lvl", Level(2));
    Closed(&view);
    watch.Observe(view);
    ASSERT_FALSE(watch.Status().unsaved);
    // Right after a save the file is as the watch knows it, so a result of true below can come
    // only from the change.
    EXPECT_FALSE(watch.CheckSavedFile()) << "nothing changed yet";
    c.change();
    // True means that this check found the saved level lost. The view isn't passed in: the watch
    // compares with what it took at its last look.
    EXPECT_EQ(watch.CheckSavedFile(), c.unsaved);
    EXPECT_EQ(watch.Status().unsaved, c.unsaved);
    EXPECT_EQ(watch.Status().message, c.message);
    EXPECT_EQ(watch.Status().levelName, "a.lvl");
    // Each loss is reported once. The status keeps the message, but a host that asks again and
    // again doesn't get the same news twice.
    EXPECT_FALSE(watch.CheckSavedFile()) << "said twice";
    const KeptLevel kept = KeepUnsavedLevel(&watch, view);
    if (c.unsaved) {
      EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Written);
      // The kept file holds the grid on screen, first cell 2, and not the 7 that the other program
      // wrote.
      EXPECT_EQ(ReadFile(kept.name), Level(2));
    } else {
      EXPECT_EQ(kept.outcome, KeptLevel::Outcome::NothingUnsaved);
    }
  }
}

// The grid made the same as what the file now holds is saved again; a save clears the note.
TEST_F(LevelWatchTest, AChangedFileCountsAsSavedOnceTheGridHoldsItOrIsSavedAgain) {
  LevelWatch watch("levels");
  EditorView view;
  view.grid = Grid(2);
  Typed(&view, PromptMode::kSave, "a.lvl");
  watch.Observe(view);
  WriteFile("a.lvl", Level(2));
  Closed(&view);
  watch.Observe(view);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically("a.lvl", Level(7), &error)) << error;
  ASSERT_TRUE(watch.CheckSavedFile());
  // The same level that was written into a.lvl from outside. Grid and file agree again, so there
  // is nothing left to lose, although no save took place.
  view.grid = Grid(7);
  watch.Observe(view);
  EXPECT_FALSE(watch.Status().unsaved) << "the grid is the file's again";
  view.grid = Grid(3);
  // The grid changes to 3 and the prompt opens before the same look. Only the look after the
  // write, with the prompt closed, completes the save.
  Typed(&view, PromptMode::kSave, "a.lvl");
  watch.Observe(view);
  ASSERT_TRUE(WriteFileAtomically("a.lvl", Level(3), &error)) << error;
  Closed(&view);
  watch.Observe(view);
  EXPECT_FALSE(watch.Status().unsaved);
  EXPECT_EQ(watch.Status().message, "");
  // The save also renews what the watch knows of the file, so its own write isn't reported as a
  // change from outside.
  EXPECT_FALSE(watch.CheckSavedFile());
}

// What the journal asks for, as a word: "" for nothing, "write 2" for a draft of a grid whose
// first cell is 2, "remove".
std::string Asked(DraftAction action, const LevelWatch& watch) {
  if (action == DraftAction::Write) return "write " + std::to_string(watch.Grid()[0]);
  return action == DraftAction::Remove ? "remove" : "";
}

TEST_F(LevelWatchTest, TheJournalDraftsEachNewUnsavedGridAtItsPace) {
  // The pace counts from the last draft. After the one at 10, the look at 100 is 90 ms later and
  // must wait, while 260 is 250 ms later and may write. After the one at 2000, 2030 waits and 2250
  // writes. The change first seen at 20 isn't dropped, only put off.
  const struct {
    double ms;
    uint8_t first;  // the grid's first cell; 0 is the empty, new level, which is not unsaved
    const char* asked;
  } steps[] = {
      {0, 0, ""},           {10, 2, "write 2"},  // the first change at once
      {20, 3, ""},          {100, 3, ""},        // the next once the gap has passed
      {260, 3, "write 3"},  {300, 3, ""},        // a grid left alone is not written again
      {2000, 4, "write 4"},                      // after a quiet spell at once again
      {2010, 0, "remove"},  {2020, 0, ""},       // saved (here: empty again): no draft
      {2030, 5, ""},        {2250, 5, "write 5"},
  };
  LevelJournal journal;
  LevelWatch watch("levels");
  EditorView view;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.ms);
    view.grid = Grid(step.first);
    watch.Observe(view);
    EXPECT_EQ(Asked(journal.Note(watch, step.ms), watch), step.asked);
  }
  view.grid = Grid(6);
  watch.Observe(view);
  // Ten ms after the draft at 2250, so the pace holds this one back and leaves something for Flush
  // to write.
  EXPECT_EQ(Asked(journal.Note(watch, 2260), watch), "");
  EXPECT_EQ(Asked(journal.Flush(watch), watch), "write 6") << "the end's draft, whatever the pace";
  // The grid is already in the draft, so a second Flush has nothing to ask for.
  EXPECT_EQ(Asked(journal.Flush(watch), watch), "");
  // A removal is asked for once, while a draft exists. Asking again gives nothing, so the end may
  // be reported twice.
  EXPECT_EQ(Asked(journal.Ended(), watch), "remove");
  EXPECT_EQ(Asked(journal.Ended(), watch), "");
}

class KeepLevelTest : public LevelWatchTest {
 protected:
  // The editor with brick `first` at (0, 0) and nothing saved: its watch and its view.
  KeptLevel End(uint8_t first) {
    LevelWatch watch("levels");
    EditorView view;
    view.grid = Grid(first);
    // The watch has had no look of its own yet. The level comes in with the view passed here, so a
    // host needn't call Observe just before the end.
    return KeepUnsavedLevel(&watch, view);
  }
};

TEST_F(KeepLevelTest, AnUnsavedLevelIsKeptUnderTheLowestFreeNumber) {
  // The names 1, 2 and 4 are taken, by a file that is no level, a folder and another level. The
  // first gap is 3, so neither the count of files nor the highest number decides.
  WriteFile("recovered-1.lvl", "someone's");
  fs::create_directory("recovered-2.lvl");
  WriteFile("recovered-4.lvl", Level(9));
  const KeptLevel kept = End(2);
  EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Written);
  EXPECT_EQ(kept.name, "recovered-3.lvl");
  EXPECT_EQ(kept.text, "the unsaved level is kept as recovered-3.lvl in levels");
  EXPECT_EQ(ReadFile("recovered-3.lvl"), Level(2));
  EXPECT_EQ(ReadFile("recovered-1.lvl"), "someone's") << "a file was written over";
  // The whole folder is compared, so a stray file under a name nobody thought of would show up
  // too.
  EXPECT_EQ(Listing(), (std::set<std::string>{"Bricks.lst", "recovered-1.lvl", "recovered-2.lvl",
                                              "recovered-3.lvl", "recovered-4.lvl"}))
      << "a temporary file was left";
}

TEST_F(KeepLevelTest, NothingIsWrittenWhenNothingIsLost) {
  EXPECT_EQ(End(0).outcome, KeptLevel::Outcome::NothingUnsaved) << "a new, empty level";
  // Has the same bytes as Grid(2) under a name the watch never saw. A level counts as kept if a
  // file of the folder holds it, whatever that file is called.
  WriteFile("earlier.lvl", Level(2));
  const KeptLevel kept = End(2);
  EXPECT_EQ(kept.outcome, KeptLevel::Outcome::AlreadyThere);
  EXPECT_EQ(kept.name, "earlier.lvl");
  EXPECT_EQ(Listing(), (std::set<std::string>{"Bricks.lst", "earlier.lvl"}));
}

// A write's temporary that holds the level is no file of the folder: it is removed once its
// writer is gone, so the level is kept all the same.
TEST_F(KeepLevelTest, ATemporaryHoldingTheLevelDoesNotCountAsKept) {
  // The bytes equal the grid, as in the test above where the outcome is AlreadyThere. Only the
  // form of the name makes the difference.
  WriteFile("old.lvl ~tmp-0123abcd-4194303-0123456789ab", Level(2));
  const KeptLevel kept = End(2);
  EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Written) << kept.text;
  EXPECT_EQ(ReadFile("recovered-1.lvl"), Level(2));
}

// Kept once, then unsaved again with the same level (the page's restart, a second end):
// not kept twice.
TEST_F(KeepLevelTest, ALevelKeptOnceIsNotKeptAgain) {
  LevelWatch watch("levels");
  EditorView view;
  view.grid = Grid(2);
  // Keeping a level also tells the watch: the level now bears the recovered name and counts as
  // saved, as the next checks show.
  ASSERT_EQ(KeepUnsavedLevel(&watch, view).name, "recovered-1.lvl");
  EXPECT_FALSE(watch.Status().unsaved);
  EXPECT_EQ(watch.Status().levelName, "recovered-1.lvl");
  EXPECT_EQ(watch.Recovered(), std::vector<std::string>{"recovered-1.lvl"});
  view.grid = Grid(3);
  ASSERT_EQ(KeepUnsavedLevel(&watch, view).name, "recovered-2.lvl");
  // Back to the first level while the watch knows the level as recovered-2.lvl. The match with
  // recovered-1.lvl must come from the files in the folder, not from the last name.
  view.grid = Grid(2);
  const KeptLevel again = KeepUnsavedLevel(&watch, view);
  EXPECT_EQ(again.outcome, KeptLevel::Outcome::AlreadyThere);
  EXPECT_EQ(again.name, "recovered-1.lvl");
  EXPECT_FALSE(fs::exists("recovered-3.lvl"));
}

// The page's copy of a level from a run that was cut short: kept by the same rules.
TEST_F(KeepLevelTest, ALevelFromElsewhereIsKeptByTheSameRules) {
  WriteFile("mine.lvl", Level(2));
  // Takes a bare grid and the folder's name for the messages, with no watch, so the files alone
  // decide what is already kept.
  EXPECT_EQ(KeepLevel(Grid(2), "levels").outcome, KeptLevel::Outcome::AlreadyThere);
  const KeptLevel kept = KeepLevel(Grid(3), "levels");
  EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Written);
  EXPECT_EQ(ReadFile("recovered-1.lvl"), Level(3));
  EXPECT_EQ(KeepLevel(Grid(3), "levels").name, "recovered-1.lvl") << "kept twice";
}

TEST_F(KeepLevelTest, AFullDiskIsSaidAndLeavesNothingBehind) {
  std::string why;
  const std::string disk = MountFullDisk({{"Bricks.lst", "a.bmp\r\n"}}, &why);
  // A full disk can't be mounted on every system. An empty path means it didn't work, and the test
  // is skipped with the reason instead of failing.
  if (disk.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(chdir(disk.c_str()), 0);
  // Listed on the full disk itself, after the change of folder, so that it can be compared with
  // what is there after the failed write.
  const std::set<std::string> before = Listing();
  const KeptLevel kept = End(2);
  EXPECT_EQ(kept.outcome, KeptLevel::Outcome::Failed);
  EXPECT_EQ(kept.text,
            "the unsaved level could not be kept in levels: cannot write recovered-1.lvl: No "
            "space left on device");
  EXPECT_EQ(Listing(), before);
  // Done before the unmount, since a file system that holds a process's current folder is busy and
  // can't be unmounted. TearDown would come too late for that.
  ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0);
  UnmountFullDisk(disk);
}

// The real editor, keys and all, watched at each presentation as a window host watches it.
class WatchedEditorTest : public FolderMachineTest {
 protected:
  void SetUp() override {
    // Must come first, as the samples are copied into the folder it sets up. They supply demo.lvl
    // and the brick list that the tests below count on.
    FolderMachineTest::SetUp();
    CopyFolder(std::string(BRICKYARD_SOURCE_DIR) + "/samples", folder_);
  }
  // Runs the editor on `keys` (one keystroke a frame; "\x1b" alone is Esc), with `check`
  // after the key at that position has been taken, then Esc until it ends.
  void Run(const std::vector<std::pair<uint8_t, uint8_t>>& keys,
           const std::function<void(size_t, const LevelWatch&)>& check) {
    // The hook below captures nothing and reaches the run through these statics. They are set anew
    // on each call, so runs may follow one another but not overlap.
    static LevelWatch* watch;
    static const std::vector<std::pair<uint8_t, uint8_t>>* script;
    static const std::function<void(size_t, const LevelWatch&)>* checker;
    static size_t next;
    static std::vector<KeptLevel>* replaced;
    LevelWatch own(folder_);
    replaced_.clear();
    replaced = &replaced_;
    watch = &own;
    script = &keys;
    checker = &check;
    next = 0;
    pc::SetHostHook([](pc::HostEvent event) {
      if (event == pc::HostEvent::PictureStart) {
        EditorView view;
        ReadEditorView(&view);
        // The order matters. The look notices a load, the next call keeps the level it replaced,
        // and the check comes last so that the status it reads already names the kept file.
        watch->Observe(view);
        replaced->push_back(KeepLevelReplacedByLoad(watch));
        // `next` is one past the last key sent. A key followed by several pictures is checked
        // after each of them, and the last key also during the closing Esc, so a test that stores
        // what it sees ends up with the latest.
        if (next > 0) (*checker)(next - 1, *watch);
      } else if (event == pc::HostEvent::KeyTest && pc::KeystrokesWaiting() == 0) {
        if (next < script->size()) {
          pc::PushKeystroke((*script)[next].first, (*script)[next].second);
          ++next;
        } else {
          // The script is over. One Esc may just close an open prompt, so another follows at each
          // test of the keyboard until the editor ends.
          pc::PushKeystroke(27, 1);
        }
      }
    });
    RunState = 2;
    RunEditor();
    // Taken off before Run returns, as the statics still point to `own` and to the arguments.
    pc::SetHostHook(nullptr);
    EditorView last;
    // Read once more after the editor has ended, so that the level as it was left is what gets
    // kept.
    ReadEditorView(&last);
    kept_ = KeepUnsavedLevel(&own, last);
  }
  // The levels KeepLevelReplacedByLoad kept after each look that kept one.
  std::vector<KeptLevel> Replaced() const {
    std::vector<KeptLevel> kept;
    // The hook stores a result for each picture, most often NothingUnsaved. Those are dropped, and
    // failures stay in, so a test would notice one.
    for (const KeptLevel& k : replaced_) {
      if (k.outcome != KeptLevel::Outcome::NothingUnsaved) kept.push_back(k);
    }
    return kept;
  }
  KeptLevel kept_;
  std::vector<KeptLevel> replaced_;
};

std::vector<std::pair<uint8_t, uint8_t>> Keys(const std::string& text) {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  // The second number is 0 because a typed character is known by its code. Keys without a
  // character are the other way round, such as {0, 77} for the right arrow.
  for (char c : text) keys.push_back({static_cast<uint8_t>(c), 0});
  return keys;
}

TEST_F(WatchedEditorTest, SavesLoadsAndMessagesAsTheyHappen) {
  // One step right and two up from the eraser, then the brick is placed: brush 2 at (1,0).
  std::vector<std::pair<uint8_t, uint8_t>> keys = {{0, 77}, {'+', 0}, {'+', 0}, {' ', 0}};
  // Positions are noted as the script grows, so keys can be put in without counting again. Here it
  // is 3, the space.
  const size_t placed = keys.size() - 1;
  // Opens the save prompt, as {0, 85} further down opens the one for loading.
  keys.push_back({0, 84});
  for (auto k : Keys("mine.lvl")) keys.push_back(k);
  const size_t typed = keys.size() - 1;
  keys.push_back({13, 28});
  const size_t saved = keys.size() - 1;
  keys.push_back({0, 85});
  for (auto k : Keys("nope.lvl")) keys.push_back(k);
  keys.push_back({13, 28});
  const size_t missing = keys.size() - 1;
  keys.push_back({0, 85});
  for (auto k : Keys("demo.lvl")) keys.push_back(k);
  keys.push_back({27, 1});
  const size_t cancelled = keys.size() - 1;
  keys.push_back({0, 85});
  for (auto k : Keys("demo.lvl")) keys.push_back(k);
  keys.push_back({13, 28});
  const size_t loaded = keys.size() - 1;
  std::vector<std::string> seen(keys.size());
  Run(keys, [&](size_t key, const LevelWatch& watch) { seen[key] = watch.StatusText(); });
  const std::string in = " in " + folder_;
  EXPECT_EQ(seen[placed],
            "new level (unsaved)" + in + " · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp");
  EXPECT_EQ(seen[typed],
            "new level (unsaved)" + in +
                " · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp · Save: mine.lvl");
  EXPECT_EQ(seen[saved], "mine.lvl" + in + " · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp");
  EXPECT_EQ(seen[missing], "mine.lvl" + in +
                               " · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp · File "
                               "Doesn't Exist: nope.lvl");
  // The message of the failed load outlives the cancelled one. The load that succeeds clears it,
  // as the next check shows.
  EXPECT_EQ(seen[cancelled], seen[missing]) << "Esc is neither a load nor a message";
  EXPECT_EQ(seen[loaded], "demo.lvl" + in + " · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp");
  EXPECT_EQ(kept_.outcome, KeptLevel::Outcome::NothingUnsaved);
  EXPECT_TRUE(Replaced().empty()) << "a load over a saved level keeps nothing";
  EXPECT_FALSE(fs::exists("recovered-1.lvl"));
}

// A load over bricks never saved: the level on screen is kept first, byte for byte, and the
// status says so; the editor loads as it always does.
TEST_F(WatchedEditorTest, ALoadOverAnUnsavedLevelKeepsItFirst) {
  WriteFile("recovered-1.lvl", "someone's");
  // Brush 1 at (0,0), then brush 2 at (1,0). Two different cells make a grid that an empty or
  // half-kept level can't match.
  std::vector<std::pair<uint8_t, uint8_t>> keys = {{'+', 0}, {' ', 0}, {0, 77}, {'+', 0}, {' ', 0}};
  const size_t placed = keys.size() - 1;
  keys.push_back({0, 85});
  for (auto k : Keys("demo.lvl")) keys.push_back(k);
  keys.push_back({13, 28});
  const size_t loaded = keys.size() - 1;
  std::array<uint8_t, 640> before{};
  std::string title;
  Run(keys, [&](size_t key, const LevelWatch& watch) {
    // Copied while the level is still there, as the load overwrites the editor's grid.
    if (key == placed) before = watch.Grid();
    if (key == loaded) title = watch.StatusText();
  });
  const std::vector<KeptLevel> replaced = Replaced();
  // One result although the keeping was tried at every picture: a replaced level is kept once.
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced[0].outcome, KeptLevel::Outcome::Written);
  EXPECT_EQ(replaced[0].name, "recovered-2.lvl");
  EXPECT_EQ(replaced[0].text,
            "the level the load of demo.lvl replaced is kept as recovered-2.lvl in " + folder_);
  EXPECT_EQ(ReadFile("recovered-2.lvl"), std::string(before.begin(), before.end()));
  EXPECT_EQ(ReadFile("recovered-1.lvl"), "someone's");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LevelGrid), 640), ReadFile("demo.lvl"))
      << "the editor loaded the file";
  EXPECT_NE(title.find("demo.lvl in "), std::string::npos) << title;
  EXPECT_NE(title.find(" · the level it replaced is kept as recovered-2.lvl"), std::string::npos)
      << title;
  EXPECT_EQ(kept_.outcome, KeptLevel::Outcome::NothingUnsaved);
}

// Esc with the prompt open and then Esc again, the way a closed window leaves: the level
// on screen is kept, byte for byte the grid.
TEST_F(WatchedEditorTest, AnUnsavedLevelLeftWithEscIsKept) {
  // Two bricks, then the save prompt with "ab" typed and an Esc that closes it. The Esc that ends
  // the editor comes from Run.
  std::vector<std::pair<uint8_t, uint8_t>> keys = {{'+', 0}, {' ', 0}, {0, 80}, {' ', 0}, {0, 84}};
  for (auto k : Keys("ab")) keys.push_back(k);
  keys.push_back({27, 1});
  Run(keys, [](size_t, const LevelWatch&) {});
  EXPECT_EQ(kept_.outcome, KeptLevel::Outcome::Written);
  EXPECT_EQ(kept_.name, "recovered-1.lvl");
  const std::string grid(reinterpret_cast<const char*>(LevelGrid), 640);
  EXPECT_EQ(ReadFile("recovered-1.lvl"), grid);
  // Guards the check above, which would also hold for two empty levels had the keys placed
  // nothing.
  EXPECT_NE(grid, std::string(640, '\0'));
  // The name was typed but never confirmed, so no file may bear it.
  EXPECT_FALSE(fs::exists("ab"));
}

}  // namespace
