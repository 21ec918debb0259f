// The desktop editor's drafts in the user's state folder: kept at the next start once their
// editor has ended, never while it runs, never over a file; gone after a clean end.
#include "drafts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.h"
#include "host_system.h"
#include "path_bytes.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

std::array<uint8_t, 640> Grid(uint8_t first) {
  std::array<uint8_t, 640> grid{};
  grid[0] = first;
  grid[639] = first;
  return grid;
}

std::string Level(uint8_t first) {
  const std::array<uint8_t, 640> grid = Grid(first);
  return std::string(grid.begin(), grid.end());
}

std::vector<std::string> Warnings;
void Warn(const std::string& line) { Warnings.push_back(line); }

// The editors' folders under the level folder's drafts folder.
std::set<std::string> Editors(const std::string& drafts) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator entry(PathFromBytes(drafts), ec), end; !ec && entry != end;
       entry.increment(ec)) {
    if (entry->is_directory()) names.insert(BytesFromPath(entry->path().filename()));
  }
  return names;
}

class DraftsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WhyNoStateFolderVariable().empty()) SetStateFolderVariable(ScratchFolder("state"));
    level_ = ScratchFolder("drafted levels");
    drafts_ = DraftsFolderFor(level_);
    ASSERT_FALSE(drafts_.empty());
    std::error_code ec;
    fs::remove_all(PathFromBytes(drafts_), ec);
    ASSERT_EQ(chdir(level_.c_str()), 0);
    Warnings.clear();
  }
  void TearDown() override {
    ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0);
    std::error_code ec;
    fs::remove_all(PathFromBytes(drafts_), ec);
  }
  // Waits (up to 10 s) until some editor's draft holds `level`.
  void AwaitDraft(const std::string& level) {
    for (int i = 0; i < 1000; ++i) {
      for (const std::string& editor : Editors(drafts_)) {
        std::string bytes, error;
        if (ReadWholeFile(drafts_ + "/" + editor + "/draft.lvl", &bytes, &error) &&
            bytes == level) {
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "no draft holds the level";
  }
  std::string level_, drafts_;
};

TEST_F(DraftsTest, TheDraftOfAnEditorThatEndedIsKeptAtTheNextStartUnderAFreeName) {
  WriteFile("recovered-1.lvl", "someone's");
  {
    EditorDrafts editor(level_, Warn);
    editor.WriteDraft(Grid(2));
    editor.WriteDraft(Grid(3));
    std::string stays;
    editor.Finish(&stays);  // as a run cut short leaves it: the draft stays
    EXPECT_NE(stays, "");
  }
  EXPECT_EQ(ReadFile(drafts_ + "/folder"), level_) << "the drafts folder names its level folder";
  EXPECT_EQ(
      RecoverDrafts(level_, "levels"),
      std::vector<std::string>{
          "the level an editor that ended left unsaved is kept as recovered-2.lvl in levels"});
  EXPECT_EQ(ReadFile("recovered-2.lvl"), Level(3)) << "the newest grid";
  EXPECT_EQ(ReadFile("recovered-1.lvl"), "someone's");
  EXPECT_TRUE(Editors(drafts_).empty());
  EXPECT_TRUE(RecoverDrafts(level_, "levels").empty()) << "kept twice";
  EXPECT_TRUE(Warnings.empty());
}

// Two editors in one folder: neither takes the other's draft while it runs.
TEST_F(DraftsTest, ARunningEditorsDraftIsNeverTaken) {
  auto first = std::make_unique<EditorDrafts>(level_, Warn);
  EditorDrafts second(level_, Warn);
  first->WriteDraft(Grid(2));
  second.WriteDraft(Grid(3));
  AwaitDraft(Level(2));
  AwaitDraft(Level(3));
  EXPECT_EQ(Editors(drafts_).size(), 2u);
  EXPECT_TRUE(RecoverDrafts(level_, "levels").empty());
  EXPECT_FALSE(fs::exists("recovered-1.lvl"));
  std::string stays;
  first->Finish(&stays);
  first.reset();  // ended with its draft
  EXPECT_EQ(RecoverDrafts(level_, "levels").size(), 1u);
  EXPECT_EQ(ReadFile("recovered-1.lvl"), Level(2));
  EXPECT_EQ(Editors(drafts_).size(), 1u) << "the running editor's folder";
  // The second ends cleanly: nothing is left, not even the level folder's drafts folder.
  second.RemoveDraft();
  second.Finish(&stays);
  EXPECT_EQ(stays, "");
  EXPECT_FALSE(fs::exists(PathFromBytes(drafts_)));
  EXPECT_FALSE(fs::exists("recovered-2.lvl"));
}

// What a killed editor can leave: a draft and a write's temporary beside it, or a folder with
// no lock or no draft yet. All of it goes; a draft the folder holds already is not kept again.
TEST_F(DraftsTest, WhatAKilledEditorLeftIsTidiedAway) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* line;
  } cases[] = {
      {"a draft and a temporary",
       {{"draft.lvl", Level(4)}, {"draft.lvl.Xa81Qz", "half"}, {"lock", ""}},
       "the level an editor that ended left unsaved is kept as recovered-1.lvl in levels"},
      {"no lock",
       {{"draft.lvl", Level(5)}},
       "the level an editor that ended left unsaved is kept as recovered-2.lvl in levels"},
      {"no draft yet", {{"lock", ""}}, nullptr},
      {"a draft the folder holds already",
       {{"draft.lvl", Level(4)}},
       "the level an editor that ended left unsaved is the same as recovered-1.lvl in levels: it "
       "was not kept again"},
      {"a draft that is no level", {{"draft.lvl", "short"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string editor = drafts_ + "/editor-0123456789abcdef";
    fs::create_directories(PathFromBytes(editor));
    for (const auto& [name, bytes] : c.files) WriteFile(editor + "/" + name, bytes);
    const std::vector<std::string> lines = RecoverDrafts(level_, "levels");
    EXPECT_EQ(lines,
              c.line == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    EXPECT_TRUE(Editors(drafts_).empty());
  }
  EXPECT_EQ(ReadFile("recovered-1.lvl"), Level(4));
  EXPECT_EQ(ReadFile("recovered-2.lvl"), Level(5));
  EXPECT_FALSE(fs::exists("recovered-3.lvl"));
}

// Drafts of another level folder whose path hashes alike are not this folder's.
TEST_F(DraftsTest, OnlyThisFoldersDraftsAreKept) {
  fs::create_directories(PathFromBytes(drafts_ + "/editor-0123456789abcdef"));
  WriteFile(drafts_ + "/folder", "/somewhere/else");
  WriteFile(drafts_ + "/editor-0123456789abcdef/draft.lvl", Level(2));
  EXPECT_TRUE(RecoverDrafts(level_, "levels").empty());
  EXPECT_FALSE(fs::exists("recovered-1.lvl"));
}

// A level folder that takes no file (a full disk): the draft stays until a start that can keep it.
TEST_F(DraftsTest, ADraftThatCannotBeKeptStaysForTheNextStart) {
  std::string why;
  const std::string disk = MountFullDisk({{"Bricks.lst", "a.bmp\r\n"}}, &why);
  if (disk.empty()) GTEST_SKIP() << why;
  const std::string drafts = DraftsFolderFor(disk);
  {
    EditorDrafts editor(disk, Warn);
    editor.WriteDraft(Grid(6));
    std::string stays;
    editor.Finish(&stays);
  }
  ASSERT_EQ(chdir(disk.c_str()), 0);
  const std::vector<std::string> lines = RecoverDrafts(disk, "disk");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(
      lines[0].rfind("the level an editor that ended left unsaved could not be kept in disk: "
                     "cannot write recovered-1.lvl: No space left on device; its draft stays in " +
                         drafts + "/editor-",
                     0),
      0u)
      << lines[0];
  EXPECT_EQ(Editors(drafts).size(), 1u);
  ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0);
  UnmountFullDisk(disk);
  ASSERT_EQ(chdir(disk.c_str()), 0);
  EXPECT_EQ(RecoverDrafts(disk, "disk").size(), 1u);
  EXPECT_EQ(ReadFile("recovered-1.lvl"), Level(6));
  EXPECT_TRUE(Editors(drafts).empty());
}

// No state folder to write to: said once, and the editor goes on.
TEST_F(DraftsTest, DraftsThatCannotBeWrittenAreSaidOnce) {
  if (!WhyNoStateFolderVariable().empty()) GTEST_SKIP() << WhyNoStateFolderVariable();
  const std::string file = ScratchFolder("state-file") + "/file";
  WriteFile(file, "a file, not a folder");
  SetStateFolderVariable(file);
  EditorDrafts editor(level_, Warn);
  editor.WriteDraft(Grid(2));
  editor.WriteDraft(Grid(3));
  std::string stays;
  editor.Finish(&stays);
  EXPECT_EQ(stays, "");
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_NE(Warnings[0].find("no draft of the unsaved level can be kept ("), std::string::npos)
      << Warnings[0];
}

}  // namespace
