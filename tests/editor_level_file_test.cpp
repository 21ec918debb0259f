// Level files: round trips, the accepted length, and every failure of a load or a save,
// each leaving the grid or the existing file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "support/machine.h"

namespace {

// Runs each test with a scratch folder as the working directory, so the bare names given to
// SaveLevel and LoadLevel and the checks through folder_ reach the same files. folder_ has to be
// absolute, since it is still used after the chdir. LevelGrid and EditorClock are globals shared
// by the tests, so a test sets the parts it depends on before it acts.
class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgram();
    folder_ = ScratchFolder("levels");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  std::string Grid() const {
    // The size is passed because a level may hold zero bytes, where a string built from the
    // pointer alone would end.
    return std::string(reinterpret_cast<const char*>(LevelGrid), sizeof LevelGrid);
  }
  void SetGrid(const std::string& bytes) {
    // A fatal assertion in a helper leaves only the helper: on a wrong size the copy is skipped,
    // but the calling test runs on.
    ASSERT_EQ(bytes.size(), 640u);
    std::memcpy(LevelGrid, bytes.data(), 640);
  }
  // Files in the folder, so a test sees any temporary left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so the names are sorted to compare equal to a list.
    // Folders are listed by name too, but not what is inside them.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder_;
};

// The same seed gives the same bytes, so a test can call this again for the expected level instead
// of keeping a copy.
std::string RandomLevel(unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(640, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST_F(LevelFileTest, SaveAndLoadGiveBackAnyBytes) {
  std::string every(640, '\0');
  // 7 is odd, so any 256 consecutive steps give every byte value once: i = 36 gives 255, and i =
  // 37 gives 262, stored as 6. The 640 bytes therefore include zeros, line ends and values above
  // 127.
  for (int i = 0; i < 640; ++i) every[i] = static_cast<char>(i * 7 + 3);
  for (const std::string& level :
       {every, RandomLevel(1), std::string(640, '\xFF'), std::string(640, '\0')}) {
    SetGrid(level);
    SaveLevel("round.lvl");
    EXPECT_EQ(ReadFile(folder_ + "/round.lvl"), level) << "the file is the grid, row by row";
    // Different bytes go into the grid and redrawMode is cleared, so a load that did nothing would
    // fail the checks below.
    SetGrid(RandomLevel(2));
    EditorClock.redrawMode = 0;
    LoadLevel("round.lvl");
    EXPECT_EQ(Grid(), level);
    EXPECT_EQ(EditorClock.redrawMode, 1);
    EXPECT_EQ(EditorClock.messageTimer, 0);
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"round.lvl"}) << "no temporary is left";
}

TEST_F(LevelFileTest, SavingOverwritesAnExistingLevelWithoutAsking) {
  // Longer than a level on purpose: writing 640 bytes over it without truncating would leave 360
  // of the x's at the end.
  WriteFile(folder_ + "/old.lvl", std::string(1000, 'x'));
  SetGrid(RandomLevel(3));
  SaveLevel("old.lvl");
  EXPECT_EQ(ReadFile(folder_ + "/old.lvl"), RandomLevel(3));
  EXPECT_EQ(EditorClock.messageTimer, 0) << "a save that works says nothing";
}

TEST_F(LevelFileTest, OnlyAFileOfExactly640BytesLoads) {
  // A message of 0 marks the one length that should load. The others are empty, one byte to either
  // side of 640, and two whole levels.
  const struct {
    size_t length;
    uint8_t message;
  } cases[] = {{0, kMessageWrongFormat},   {1, kMessageWrongFormat},
               {639, kMessageWrongFormat}, {640, 0},
               {641, kMessageWrongFormat}, {1280, kMessageWrongFormat}};
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    const std::string before = RandomLevel(4);
    SetGrid(before);
    EditorClock = {};
    // 7 is none of the message codes expected here, so it shows whether the load wrote the field:
    // success must leave it, failure must replace it.
    EditorClock.messageCode = 7;
    // Two levels make 1280 bytes, the longest case, so resize only cuts and never pads with zeros.
    std::string file = RandomLevel(5) + RandomLevel(6);
    file.resize(c.length);
    WriteFile(folder_ + "/sized.lvl", file);
    LoadLevel("sized.lvl");
    if (c.message == 0) {
      EXPECT_EQ(Grid(), file);
      EXPECT_EQ(EditorClock.redrawMode, 1);
      EXPECT_EQ(EditorClock.messageTimer, 0);
      EXPECT_EQ(EditorClock.messageCode, 7) << "a load that works leaves the message line";
    } else {
      EXPECT_EQ(Grid(), before);
      EXPECT_EQ(EditorClock.redrawMode, 0);
      EXPECT_EQ(EditorClock.messageCode, c.message);
      EXPECT_EQ(EditorClock.messageTimer, 30);
    }
  }
}

TEST_F(LevelFileTest, FailedLoadsKeepTheGridAndSayWhy) {
  std::filesystem::create_directory(folder_ + "/folder.lvl");
  // This file is a valid level, so the cases that name it can fail only through the injected
  // fault.
  WriteFile(folder_ + "/good.lvl", RandomLevel(7));
  const struct {
    const char* name;
    pc::FileFault fault;
    uint8_t message;
  } cases[] = {
      {"missing.lvl", pc::FileFault::None, kMessageFileMissing},
      {"folder.lvl", pc::FileFault::None, kMessageFileMissing},
      {"nowhere/good.lvl", pc::FileFault::None, kMessageFileMissing},
      {"good.lvl", pc::FileFault::OpenRead, kMessageFileMissing},  // gone before the read
      {"good.lvl", pc::FileFault::Read, kMessageWrongFormat},      // shrank before the read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = RandomLevel(8);
    SetGrid(before);
    EditorClock = {};
    pc::InjectFileFault(c.fault);
    LoadLevel(c.name);
    // The fault is cleared at once so that it cannot reach the next case or the load after the
    // loop.
    pc::InjectFileFault(pc::FileFault::None);
    EXPECT_EQ(Grid(), before);
    EXPECT_EQ(EditorClock.redrawMode, 0) << "nothing is redrawn";
    EXPECT_EQ(EditorClock.messageCode, c.message);
    EXPECT_EQ(EditorClock.messageTimer, 30);
  }
  // A new failure while a message shows restarts it with the new text.
  EditorClock.messageTimer = 12;
  // The last case left kMessageWrongFormat, so the code must change here as well as the timer
  // going from 12 back to 30.
  LoadLevel("folder.lvl");
  EXPECT_EQ(EditorClock.messageCode, kMessageFileMissing);
  EXPECT_EQ(EditorClock.messageTimer, 30);
}

TEST_F(LevelFileTest, FailedSavesLeaveTheOldLevelAndNoTemporary) {
  const std::string old = RandomLevel(9);
  const struct {
    const char* name;
    pc::FileFault fault;
  } cases[] = {
      {"old.lvl", pc::FileFault::OpenWrite},    {"old.lvl", pc::FileFault::Write},
      {"old.lvl", pc::FileFault::Flush},        {"old.lvl", pc::FileFault::Close},
      {"old.lvl", pc::FileFault::Rename},       {"folder.lvl", pc::FileFault::None},
      {"nowhere/old.lvl", pc::FileFault::None},
  };
  std::filesystem::create_directory(folder_ + "/folder.lvl");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" fault ") + std::to_string(static_cast<int>(c.fault)));
    // Written afresh for each case, so damage done by one cannot pass into the next.
    WriteFile(folder_ + "/old.lvl", old);
    SetGrid(RandomLevel(10));
    EditorClock = {};
    pc::InjectFileFault(c.fault);
    SaveLevel(c.name);
    pc::InjectFileFault(pc::FileFault::None);
    EXPECT_EQ(ReadFile(folder_ + "/old.lvl"), old);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/folder.lvl"));
    // Files() does not look inside folders, so a file saved into the target folder would show only
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/folder.lvl"));
    EXPECT_EQ((Files()), (std::vector<std::string>{"folder.lvl", "old.lvl"}));
    EXPECT_EQ(EditorClock.messageCode, kMessageSaveFailed);
    EXPECT_EQ(EditorClock.messageTimer, 30);
    EXPECT_EQ(Grid(), RandomLevel(10));
  }
}

TEST_F(LevelFileTest, ATemporaryNeverReplacesAnotherFile) {
  // Files named like the temporaries are passed over, not overwritten.
  WriteFile(folder_ + "/a.lvl ~save", "keep");
  WriteFile(folder_ + "/a.lvl ~save1", "keep too");
  SetGrid(RandomLevel(11));
  SaveLevel("a.lvl");
  EXPECT_EQ(ReadFile(folder_ + "/a.lvl"), RandomLevel(11));
  EXPECT_EQ(ReadFile(folder_ + "/a.lvl ~save"), "keep");
  EXPECT_EQ(ReadFile(folder_ + "/a.lvl ~save1"), "keep too");
  // The level and the two kept files; a fourth would be the save's own temporary.
  EXPECT_EQ(Files().size(), 3u);
}

// Files other programs left under the temporaries' names never use the names up: ten of
// them (once the most the save tried) are passed over and left as they are.
TEST_F(LevelFileTest, LeftoversUnderTheTemporaryNamesNeverStopASave) {
  WriteFile(folder_ + "/a.lvl", "old");
  for (int i = 0; i < 12; ++i) {
    // Names run from "a.lvl ~save" and "a.lvl ~save1" to "a.lvl ~save11", and each file holds its
    // own number, so one overwritten or swapped would show.
    WriteFile(folder_ + "/a.lvl ~save" + (i == 0 ? "" : std::to_string(i)), std::to_string(i));
  }
  const size_t before = Files().size();
  SetGrid(RandomLevel(12));
  EditorClock = {};
  SaveLevel("a.lvl");
  EXPECT_EQ(EditorClock.messageCode, 0);
  EXPECT_EQ(ReadFile(folder_ + "/a.lvl"), RandomLevel(12));
  // a.lvl was already among the 13 files, so replacing it leaves the count unchanged.
  EXPECT_EQ(Files().size(), before);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(ReadFile(folder_ + "/a.lvl ~save" + (i == 0 ? "" : std::to_string(i))),
              std::to_string(i));
  }
}

// A name too long for the temporary's buffer (the prompt takes 30 characters; the buffer
// holds 64 with the suffix): the save fails and nothing is written.
TEST_F(LevelFileTest, ASaveWithNoTemporaryNameFailsAndWritesNothing) {
  // With the six characters of " ~save" and the closing zero, 57 characters need 64 bytes and are
  // expected to be refused; 56 need 63 and are accepted.
  const std::string tooLong(57, 'n');
  const std::vector<std::string> before = Files();
  EditorClock = {};
  SaveLevel(tooLong.c_str());
  EXPECT_EQ(EditorClock.messageCode, kMessageSaveFailed);
  EXPECT_EQ(Files(), before);
  // One character less and the name fits.
  SaveLevel(tooLong.substr(1).c_str());
  EXPECT_EQ(ReadFile(folder_ + "/" + tooLong.substr(1)), Grid());
}

TEST_F(LevelFileTest, SavesIntoASubfolderBesideTheTarget) {
  std::filesystem::create_directory(folder_ + "/sub");
  SetGrid(RandomLevel(12));
  SaveLevel("sub/x.lvl");
  EXPECT_EQ(ReadFile(folder_ + "/sub/x.lvl"), RandomLevel(12));
  // A default-constructed iterator is the end, so this counts the entries in sub: one means that
  // no temporary stayed beside x.lvl.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ + "/sub"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(MessageTable, HoldsTheTextsByCode) {
  // The indexes are plain numbers, so reordering the table fails here even if the message
  // constants were changed to match.
  EXPECT_STREQ(MessageTable[1], "File Doesn't Exist");
  EXPECT_STREQ(MessageTable[2], "Wrong Format");
  EXPECT_STREQ(MessageTable[3], "Save Failed");
}

}  // namespace
