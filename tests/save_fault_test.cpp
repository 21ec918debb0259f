// Saves that fail, each in its own way: the level already saved under that name stays
// byte for byte as it was, no file is left behind, and the message line says
// "Save Failed". A save that works is the control.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_watch.h"
#include "host_system.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

namespace fs = std::filesystem;

std::string OldLevel() {
  std::string level(640, '\0');
  for (int i = 0; i < 640; ++i) level[static_cast<size_t>(i)] = static_cast<char>(i % 7);
  return level;
}

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Whether the prompt line shows exactly `text` in colour 3 from x = 64, and nothing else.
bool LineShows(const std::string& text) {
  const uint8_t* font = FarPointer(kRomFont8x8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 64; x < 368; ++x) {
      const size_t character = static_cast<size_t>(x - 64) / 8;
      uint8_t expected = 0;
      if (character < text.size()) {
        const uint8_t bits = font[static_cast<uint8_t>(text[character]) * 8 + y];
        if ((bits & (0x80 >> ((x - 64) % 8))) != 0) expected = 3;
      }
      if (ScreenByte(x, 440 + y) != expected) return false;
    }
  }
  return true;
}

struct Outcome {
  std::string file;  // the target's bytes afterwards ("" when not a regular file)
  bool regular = false;
  uint8_t messageCode = 0;
  int16_t messageTimer = 0;
  bool shown = false;  // the line showed "Save Failed" in the frame after the save
  bool blank = false;  // the line was blank then
  std::set<std::string> listing;
};

// Places brick 1 at (0, 0), so the grid differs from the old level, and saves it under
// `name`; `fault` runs just before Enter. Looks at the result one frame later.
Outcome Save(const std::string& folder, const std::string& name,
             const std::function<void()>& fault) {
  std::vector<std::function<void()>> steps = {[] { PushKey('+'); }, [] { PushKey(' '); },
                                              [] { PushKey(0, 84); }};
  for (char c : name) steps.push_back([c] { PushKey(static_cast<uint8_t>(c)); });
  steps.push_back([&fault] {
    fault();
    PushKey(13, 28);
  });
  Outcome outcome;
  steps.push_back([&] {
    outcome.messageCode = EditorClock.messageCode;
    outcome.messageTimer = EditorClock.messageTimer;
    outcome.shown = LineShows("Save Failed");
    outcome.blank = LineShows("");
  });
  size_t next = 0;
  DriveEditor(folder, false, [&] {
    if (next == steps.size()) return false;
    steps[next++]();
    return true;
  });
  const fs::path target = fs::path(folder) / name;
  outcome.regular = fs::is_regular_file(target);
  if (outcome.regular) outcome.file = ReadFile(target.string());
  outcome.listing = Listing(folder);
  return outcome;
}

class SaveFault : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder("level");
    CopyFolder(std::string(BRICKYARD_SOURCE_DIR) + "/samples", folder_);
    WriteFile(folder_ + "/keep.lev", OldLevel());
    listing_ = Listing(folder_);
  }

  void ExpectFailedAndKept(const Outcome& outcome, const std::string& name = "keep.lev") {
    EXPECT_EQ(outcome.messageCode, kMessageSaveFailed);
    EXPECT_EQ(outcome.messageTimer, kMessageFrames - 1);
    EXPECT_TRUE(outcome.shown) << "the prompt line does not show \"Save Failed\"";
    if (name == "keep.lev") {
      EXPECT_TRUE(outcome.regular);
      EXPECT_EQ(outcome.file, OldLevel()) << "the old level changed";
    }
    EXPECT_EQ(outcome.listing, listing_) << "files left behind or gone";
  }

  std::string folder_;
  std::set<std::string> listing_;
};

TEST_F(SaveFault, AWorkingSaveReplacesTheLevelAndSaysNothing) {
  const Outcome outcome = Save(folder_, "keep.lev", [] {});
  ASSERT_TRUE(outcome.regular);
  ASSERT_EQ(outcome.file.size(), 640u);
  EXPECT_NE(outcome.file[0], 0);  // brick 1 at (0, 0)
  EXPECT_EQ(outcome.file.substr(1), std::string(639, '\0'));
  EXPECT_EQ(outcome.messageTimer, 0);
  EXPECT_TRUE(outcome.blank);
  EXPECT_EQ(outcome.listing, listing_);
  EXPECT_EQ(pc::GetCounters().fileRenames, 1u);
  EXPECT_EQ(pc::GetCounters().folderFlushes, 1u) << "the folder is flushed after the rename";
}

// Every step of the save failing in turn, at the file service.
TEST_F(SaveFault, AnyFailingStepLeavesTheOldLevel) {
  const struct {
    const char* step;
    pc::FileFault fault;
  } cases[] = {{"open for writing (a folder that takes no new files)", pc::FileFault::OpenWrite},
               {"write", pc::FileFault::Write},
               {"flush to the disk (the disk is full)", pc::FileFault::Flush},
               {"close", pc::FileFault::Close},
               {"rename over the old level", pc::FileFault::Rename}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    SetUp();
    const pc::FileFault fault = c.fault;
    ExpectFailedAndKept(Save(folder_, "keep.lev", [fault] { pc::InjectFileFault(fault); }));
  }
}

// A folder not flushed after the rename: the level is saved all the same, the prompt line
// says nothing, and the file services tell the user through their notice sink.
TEST_F(SaveFault, AFolderNotFlushedAfterTheRenameKeepsTheSave) {
  static std::vector<std::string> notices;
  notices.clear();
  pc::SetFileNoticeSink([](const char* text) { notices.emplace_back(text); });
  const Outcome outcome =
      Save(folder_, "keep.lev", [] { pc::InjectFileFault(pc::FileFault::FolderFlush); });
  pc::SetFileNoticeSink(nullptr);
  ASSERT_TRUE(outcome.regular);
  EXPECT_NE(outcome.file, OldLevel()) << "the save did not happen";
  EXPECT_EQ(outcome.messageTimer, 0);
  EXPECT_TRUE(outcome.blank) << "the prompt line is not blank";
  EXPECT_EQ(outcome.listing, listing_);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("keep.lev was saved, but its folder could not be flushed", 0), 0u)
      << notices[0];
}

TEST_F(SaveFault, AFolderInTheFilesPlaceStaysAsItWas) {
  fs::create_directories(folder_ + "/dir.lev");
  WriteFile(folder_ + "/dir.lev/inside", "kept");
  listing_ = Listing(folder_);
  const Outcome outcome = Save(folder_, "dir.lev", [] {});
  ExpectFailedAndKept(outcome, "dir.lev");
  EXPECT_TRUE(fs::is_directory(folder_ + "/dir.lev"));
  EXPECT_EQ(Listing(folder_ + "/dir.lev"), std::set<std::string>{"inside"});
  EXPECT_EQ(ReadFile(folder_ + "/dir.lev/inside"), "kept");
}

// Root writes into a read-only folder all the same; the OpenWrite case above stands in.
TEST_F(SaveFault, AReadOnlyFolderKeepsTheOldLevel) {
  const std::string why = WhyFolderPermissionsDoNotBind();
  if (!why.empty()) GTEST_SKIP() << why;
  SetFolderWritable(folder_, false);
  const Outcome outcome = Save(folder_, "keep.lev", [] {});
  SetFolderWritable(folder_, true);
  ExpectFailedAndKept(outcome);
}

// The kernel refuses to let this process write past 100 bytes of a file: a full disk as
// one process meets it, with no root needed.
TEST_F(SaveFault, AFileSizeLimitKeepsTheOldLevel) {
  const std::string why = WhyNoFileSizeLimit();
  if (!why.empty()) GTEST_SKIP() << why;
  const Outcome outcome = Save(folder_, "keep.lev", [] { LimitFileSize(100); });
  LiftFileSizeLimit();
  ExpectFailedAndKept(outcome);
}

// A real full file system: a 16 KiB tmpfs, filled up, in a mount namespace of this
// process's own (so nothing outside the test sees it).
TEST_F(SaveFault, AFullFileSystemKeepsTheOldLevel) {
  std::string why;
  const std::string disk = MountFullDisk(
      {{"Bricks.lst", ReadFile(folder_ + "/Bricks.lst")}, {"keep.lev", OldLevel()}}, &why);
  if (disk.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(ReadFile(disk + "/keep.lev"), OldLevel());
  folder_ = disk;
  listing_ = Listing(disk);
  ExpectFailedAndKept(Save(disk, "keep.lev", [] {}));
  UnmountFullDisk(disk);
}

}  // namespace
