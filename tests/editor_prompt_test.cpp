// The file prompt's input rules, driven one PollPrompt at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "platform/pc/machine.h"
#include "support/machine.h"

namespace {

// Starts each test with an empty save prompt that already accepts input, in a scratch folder that
// is the current directory, so typed names become files there. The editor loop is not involved: a
// test presses keys and reads the prompt's globals directly.
class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgram();
    folder_ = ScratchFolder("prompt");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    ResetPrompt();
    EditorClock.promptMode = 1;
    PollPrompt();  // the frame after the prompt opened: input starts
    // Starting input asks for blanking, so the flag is cleared to let tests see only the requests
    // their own keys cause.
    PromptDirty = 0;
  }
  // One frame of prompt input with this keystroke waiting.
  void Press(uint8_t character, uint8_t scanCode = 0) {
    ASSERT_TRUE(pc::PushKeystroke(character, scanCode));
    PollPrompt();
    // An extended key must be taken together with its scan code, or the rest would be read as the
    // next frame's input.
    ASSERT_EQ(pc::KeystrokesWaiting(), 0u) << "one whole keystroke a frame";
  }
  void Type(const std::string& text) {
    for (char c : text) Press(static_cast<uint8_t>(c));
  }
  std::string folder_;
};

// Does without the fixture, whose SetUp already makes the first poll. A length of -1 means input
// has not started; 0 means an empty name.
TEST(PromptStart, FirstPollStartsInputAndAsksForBlanking) {
  LoadProgram();
  ResetPrompt();
  EXPECT_EQ(PromptLength, -1);
  EXPECT_EQ(PromptDirty, 0);
  EXPECT_EQ(PromptText[0], 0);
  EditorClock.promptMode = 2;
  PollPrompt();  // no key waiting
  EXPECT_EQ(PromptLength, 0);
  EXPECT_EQ(PromptDirty, 1);
  EXPECT_EQ(EditorClock.promptMode, 2);
}

TEST_F(PromptTest, ThirtyCharactersFillTheNameAndTheThirtyFirstIsDropped) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  Type(thirty);
  EXPECT_EQ(PromptLength, 30);
  EXPECT_EQ(std::string(PromptText), thirty);
  Press('X');
  EXPECT_EQ(PromptLength, 30);
  EXPECT_EQ(std::string(PromptText), thirty);
  EXPECT_EQ(PromptDirty, 0) << "typing never asks for blanking";
  Press(8);  // Backspace still works at the limit
  EXPECT_EQ(std::string(PromptText), thirty.substr(0, 29));
  EXPECT_EQ(PromptDirty, 1);
}

TEST_F(PromptTest, EveryByteByItsRule) {
  // Byte 0 is left out because it introduces an extended key.
  for (int byte = 1; byte <= 255; ++byte) {
    if (byte == 8 || byte == 13 || byte == 27) continue;
    SCOPED_TRACE("byte " + std::to_string(byte));
    Type("ab");
    Press(static_cast<uint8_t>(byte));
    if (byte > 32) {
      EXPECT_EQ(PromptLength, 3);
      // The cast matters where char is signed: byte 200 would otherwise compare as -56.
      EXPECT_EQ(static_cast<uint8_t>(PromptText[2]), byte);
      EXPECT_EQ(PromptText[3], 0);
    } else {
      EXPECT_EQ(PromptLength, 2);
      EXPECT_EQ(std::string(PromptText), "ab");
    }
    EXPECT_EQ(EditorClock.promptMode, 1);
    while (PromptLength > 0) Press(8);
  }
}

TEST_F(PromptTest, BackspaceAndEnterOnAnEmptyPromptDoNothing) {
  Press(8);
  EXPECT_EQ(PromptLength, 0);
  EXPECT_EQ(PromptDirty, 0);
  Press(13);
  EXPECT_EQ(PromptLength, 0);
  EXPECT_EQ(EditorClock.promptMode, 1) << "the prompt stays open";
  EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "nothing saved";
  Type("x");
  Press(8);
  EXPECT_EQ(PromptLength, 0);
  // Deleting the only character also restores the terminator at the front.
  EXPECT_EQ(PromptText[0], 0);
}

TEST_F(PromptTest, ExtendedKeysAreConsumedWhole) {
  Type("ab");
  // Were a scan code read as a character, 72 would be typed, being above 32.
  for (uint8_t scan : {72, 75, 77, 80, 59, 63, 84, 85, 71, 28}) Press(0, scan);
  EXPECT_EQ(std::string(PromptText), "ab");
  EXPECT_EQ(PromptLength, 2);
  EXPECT_EQ(EditorClock.promptMode, 1);
}

TEST_F(PromptTest, EscClosesWithoutAFileAndTheNextPromptStartsEmpty) {
  Type("level");
  Press(27);
  EXPECT_EQ(EditorClock.promptMode, 0);
  EXPECT_EQ(PromptLength, -1);
  EXPECT_EQ(PromptText[0], 0);
  EXPECT_EQ(PromptDirty, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/level"));
}

TEST_F(PromptTest, EnterSavesOrLoadsTheTypedNameAndCloses) {
  LevelGrid[3][4] = 9;
  Type("one.lvl");
  Press(13);
  EXPECT_EQ(EditorClock.promptMode, 0);
  EXPECT_EQ(PromptLength, -1);
  EXPECT_EQ(PromptDirty, 1);
  const std::string saved = ReadFile(folder_ + "/one.lvl");
  ASSERT_EQ(saved.size(), 640u);
  // The file is the grid row by row, 20 rows of 32 bytes, so row 3, column 4 is byte 100.
  EXPECT_EQ(saved[3 * 32 + 4], 9);

  // Cleared so that the 9 expected below can only come from the file.
  LevelGrid[3][4] = 0;
  EditorClock.promptMode = 2;
  // Closing left the length at -1, so the reopened prompt needs this poll to start input again.
  PollPrompt();
  Type("one.lvl");
  Press(13);
  EXPECT_EQ(LevelGrid[3][4], 9);
  // Mode 1 redraws the bricks without clearing empty cells, unlike mode 2.
  EXPECT_EQ(EditorClock.redrawMode, 1);
  EXPECT_EQ(EditorClock.promptMode, 0);
}

}  // namespace
