// The headless host: its script language, options, screenshots and trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "machine.h"
#include "path_bytes.h"
#include "paths.h"
#include "script.h"

namespace {

// Tests the headless host at two levels. The script tests call ParseScript directly and compare
// the items it yields, while the others start the built program and judge it by exit status,
// standard output, standard error and the files it leaves. Status 0 is a finished run, 1 a
// screenshot or trace that could not be written, and 2 a command line or script that was refused.
// Runs that need a folder get a scratch one, so that what was or was not written there can be
// checked.
struct ScriptCase {
  const char* text;
  std::vector<std::pair<int, int>> keys;  // (character, scan code) of each keystroke
};

// Items of other kinds are dropped, so a key token parsed as something else shows up as a missing
// pair.
std::vector<std::pair<int, int>> KeysOf(const std::vector<ScriptItem>& items) {
  std::vector<std::pair<int, int>> keys;
  for (const ScriptItem& item : items) {
    if (item.kind == ScriptItem::Kind::Key) keys.emplace_back(item.character, item.scanCode);
  }
  return keys;
}

TEST(ScriptTest, KeystrokeTokens) {
  // A named key carries its scan code, but quoted text and byte:N have scan code 0, so "space" is
  // (32, 57) while a quoted blank is (32, 0). ext:N is the reverse, with character 0. Token names
  // are accepted in any case, and a # inside quotes is text, not a comment.
  const ScriptCase cases[] = {
      {"up down left right", {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
      {"HOME End pgup PGDN ins del", {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"f1 f10 shift+f1 Shift+F10", {{0, 59}, {0, 68}, {0, 84}, {0, 93}}},
      {"esc enter backspace tab space", {{27, 1}, {13, 28}, {8, 14}, {9, 15}, {32, 57}}},
      {"plus minus", {{43, 13}, {45, 12}}},
      {"byte:1 byte:255 ext:63 ext:0", {{1, 0}, {255, 0}, {0, 63}, {0, 0}}},
      {"\"a b\" # comment \"x\"\n\"#\"", {{'a', 0}, {' ', 0}, {'b', 0}, {'#', 0}}},
      {"\"\"", {}},
  };
  for (const ScriptCase& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseScript(c.text, &items, &error)) << c.text << ": " << error;
    EXPECT_EQ(KeysOf(items), c.keys) << c.text;
  }
}

TEST(ScriptTest, PointerTokens) {
  std::vector<ScriptItem> items;
  std::string error;
  ASSERT_TRUE(
      ParseScript("press 0 0 move 639 479 release press2 10 20 wheel -3 wheel 2 "
                  "load a.lvl save \"b.lvl\" idle undo redo",
                  &items, &error))
      << error;
  using Kind = ScriptItem::Kind;
  const Kind kinds[] = {Kind::Press, Kind::Move,  Kind::Release, Kind::PressSecond,
                        Kind::Wheel, Kind::Wheel, Kind::Load,    Kind::Save,
                        Kind::Idle,  Kind::Undo,  Kind::Redo};
  // The count is asserted first because the loop and the checks after it index by position.
  ASSERT_EQ(items.size(), std::size(kinds));
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].kind, kinds[i]) << i;
  // Both coordinates in one number: 639 * 1000 + 479 = 639479, which is unambiguous while y stays
  // below 1000.
  EXPECT_EQ(items[1].x * 1000 + items[1].y, 639479);
  EXPECT_EQ(items[4].steps, -3);
  EXPECT_EQ(items[6].path, "a.lvl");
  EXPECT_EQ(items[7].path, "b.lvl");
}

TEST(ScriptTest, WaitsAndShots) {
  std::vector<ScriptItem> items;
  std::string error;
  ASSERT_TRUE(ParseScript("wait 3 shot a.png\n  WAIT 0 shot \"b c.png\"", &items, &error)) << error;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::Wait);
  // Wait keeps its count in the same field as the wheel's steps, but there 0 is the least allowed:
  // "wait -1" is refused below.
  EXPECT_EQ(items[0].steps, 3);
  EXPECT_EQ(items[1].path, "a.png");
  EXPECT_EQ(items[2].steps, 0);
  EXPECT_EQ(items[3].path, "b c.png");
}

TEST(ScriptTest, BadScriptsNameTheirLine) {
  // Several cases sit just past a limit: byte takes 1 to 255, and a point must lie within 0 to 639
  // by 0 to 479.
  const char* cases[] = {
      "up\nbogus",    "byte:0",  "byte:256",    "ext:x",      "wait",  "wait -1", "shot", "\"open",
      "up\n\nwait x", "press 1", "press 640 0", "move 0 480", "wheel", "wheel x", "load", "save"};
  for (const char* text : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseScript(text, &items, &error)) << text;
    // rfind from position 0 can match at the very start alone, so this is a test for a prefix.
    EXPECT_EQ(error.rfind("script line ", 0), 0u) << error;
  }
  std::vector<ScriptItem> items;
  std::string error;
  ParseScript("up\nbogus", &items, &error);
  EXPECT_EQ(error.rfind("script line 2:", 0), 0u) << error;
}

TEST(HeadlessTest, BadCommandLinesGiveOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus"},
      {"--keys"},
      {"--keys", "esc", "--script", "x"},
      {"--script", "/nonexistent/script"},
      {"--script", "/"},                             // a folder
      {"--keys", "up\n\"line\nfeeds\" bogus\nkey"},  // quoted with its line feeds
      {"--keys", "frobnicate"},
      {"-C", "/nonexistent/folder", "--keys", "esc"},
  };
  for (const auto& arguments : cases) {
    const HeadlessRun run = RunHeadless(arguments);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.errors.find("brickyard-headless: "), 0u) << run.errors;
    // The case with line feeds inside its script would give more than one if the text were echoed
    // as it is.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.output, "");
  }
}

TEST(HeadlessTest, HelpGoesToStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    // --bogus is an error by itself, so status 0 shows that help is answered before the rest is
    // judged.
    const HeadlessRun run = RunHeadless({option, "--bogus"});
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.output.rfind("usage: brickyard-headless ", 0), 0u) << run.output;
    EXPECT_EQ(run.errors, "");
  }
}

// A screenshot or a trace that cannot be written fails the run with one line naming it.
TEST(HeadlessTest, UnwrittenShotsAndTracesEndWithStatusOne) {
  const std::string folder = ScratchFolder("library");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"-C", folder, "--keys", "shot /nonexistent/a.png", "--write-outside-folder"},
       "brickyard-headless: cannot write screenshot /nonexistent/a.png\n"},
      // Said by the path it was to be written to (on Windows "/..." is on the current drive).
      {{"-C", folder, "--keys", "esc", "--trace", folder + "/missing/t.json",
        "--write-outside-folder"},
       "brickyard-headless: cannot write trace " + AbsolutePath(folder + "/missing/t.json") + "\n"},
  };
  for (const auto& c : cases) {
    const HeadlessRun run = RunHeadless(c.arguments);
    EXPECT_EQ(run.status, 1) << c.error;
    EXPECT_EQ(run.errors, c.error);
  }
  // The failed runs must leave nothing behind in the folder they worked in, not even a partial
  // file.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A trace named relatively is a file of the folder the host was started in, not of -C's.
TEST(HeadlessTest, ARelativeTraceLandsWhereTheHostStarted) {
  // Start folder and library are kept apart, so a trace written to the wrong one is noticed.
  const std::string start = ScratchFolder("start");
  const std::string library = ScratchFolder("library");
  const HeadlessRun run =
      RunProgram(BRICKYARD_HEADLESS, {"-C", library, "--keys", "esc", "--trace", "t.json"}, start);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadFile(start + "/t.json").rfind("{\"ems\":", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(library + "/t.json"));
}

}  // namespace

namespace {

// Scripts stay exact: bricks placed and left unsaved (at Esc, or with the save prompt open
// when the script runs out) end the program as designed, and nothing is added to the folder.
TEST(HeadlessTest, AnUnsavedLevelIsNotKept) {
  // The second script opens the save prompt and types a name but never confirms it with Enter.
  for (const char* keys : {"plus space right space esc", "plus space shift+f1 \"ab\""}) {
    const std::string folder = ScratchFolder("unsaved");
    // The run works on a copy, so the samples in the source tree stay untouched whatever it does.
    CopyFolder(std::string(BRICKYARD_SOURCE_DIR) + "/samples", folder);
    // Sets, because a directory iterator lists entries in no fixed order. Names are compared, not
    // contents.
    std::set<std::string> before, after;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      before.insert(BytesFromPath(entry.path().filename()));
    }
    const HeadlessRun run = RunHeadless({"-C", folder, "--keys", keys});
    EXPECT_EQ(run.status, 0) << keys;
    EXPECT_EQ(run.output, "Cya...\n") << keys;
    EXPECT_EQ(run.errors, "") << keys;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      after.insert(BytesFromPath(entry.path().filename()));
    }
    EXPECT_EQ(after, before) << keys;
  }
}

}  // namespace
