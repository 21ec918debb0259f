// The editor loop run in-process: start-up, frame order, the key table, the bounds, the
// scrolling rule, the prompt state and the message line's timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "editor/editor.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"
#include "support/editor_run.h"
#include "support/machine.h"

namespace {

// Scripts feed the loop one keystroke or Idle step a frame. A Check runs inside the following
// frame, at its keyboard test, so it sees the previous step's frame finished and presented. That
// is why four keys followed by a Check read a frame count of 5, and why a Check placed first
// already runs after start-up.
class EditorLoopTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Starts at 2 so that the 0 expected after a run must come from leaving the editor.
    RunState = 2;
    ASSERT_EQ(chdir(ScratchFolder("editor").c_str()), 0);  // no brick list: no bricks
  }
};

// Three normal bricks, as if the library had loaded them.
void GiveBricks() {
  // Tests call this from a Check, once start-up has run without a brick list. The offsets 0, 512
  // and 1024 are even, and bit 0 of an entry marks a tall brick, so all three are short: 16 rows
  // of 32 pixels, 512 bytes each.
  BrickCount = 3;
  for (uint16_t k = 0; k < 3; ++k) BrickTable[k] = static_cast<uint16_t>(512 * k);
}

// Pixels of colour on the screen's prompt line (x 64..367, y 440..447), or in part of it.
int PromptLinePixels(uint8_t colour, int fromX = 64, int toX = 368) {
  int n = 0;
  for (int y = 440; y < 448; ++y) {
    for (int x = fromX; x < toX; ++x) n += ScreenByte(x, y) == colour;
  }
  return n;
}

TEST_F(EditorLoopTest, StartUpThenEscInTheFirstFrameDrawsNothing) {
  // Stale values from an earlier run: start-up must clear the timer and the clock but leave the
  // message code alone.
  EditorClock.messageCode = 2;
  EditorClock.messageTimer = 9;
  EditorClock.time = 5.0f;
  EditorScript().Run();  // Esc at the first keyboard test
  EXPECT_EQ(RunState, 0);
  EXPECT_EQ(EditorFrames(), 1);
  EXPECT_EQ(EditorClock.time, 0.0f) << "the frame of the Esc does not count";
  EXPECT_EQ(EditorClock.redrawMode, 2) << "the Esc frame ends before its last step";
  EXPECT_EQ(EditorClock.promptMode, 0);
  EXPECT_EQ(EditorClock.messageTimer, 0);
  EXPECT_EQ(EditorClock.messageCode, 2) << "kept from before";
  EXPECT_EQ(DirtyTracking, 0);
  for (int p = 0; p < 32; ++p) EXPECT_EQ(PageDirty[p], 1) << "nothing presented, page " << p;
  EXPECT_EQ(PaletteFill, 16);
  EXPECT_EQ(pc::GetCounters().port3C9, 2u * 768) << "the editor uploads the palette once more";
}

TEST_F(EditorLoopTest, TheFirstFramePresentsTheWholeFrame) {
  EditorScript()
      .Idle()
      .Check([] {
        // A frame of 640 x 480 bytes is 307,200 bytes, or 18.75 pages of 16 KB, so presenting it
        // cleans pages 0 to 18 and leaves the rest marked.
        for (int p = 0; p < 19; ++p) EXPECT_EQ(PageDirty[p], 0) << "page " << p;
        for (int p = 19; p < 32; ++p) EXPECT_EQ(PageDirty[p], 1) << "page " << p;
        EXPECT_EQ(DirtyTracking, 1);
        EXPECT_EQ(EditorClock.time, 1.0f);
        EXPECT_EQ(EditorClock.redrawMode, 0);
        EXPECT_EQ(EditorState.redraw1X, -1);
        EXPECT_EQ(EditorState.redraw2X, -1);
        // The eraser's outline in the middle slot, at x 16 while time is 0.
        EXPECT_EQ(ScreenByte(16, 400), 7);
        // The opposite corner of the 32 x 16 outline that starts at (16, 400).
        EXPECT_EQ(ScreenByte(47, 415), 7);
        EXPECT_EQ(ScreenByte(0, 0), 4) << "the cursor";
      })
      .Run();
  EXPECT_EQ(EditorFrames(), 2);
}

// One key pressed from a given cursor and brush, with the state wanted one frame later. Fields
// that the key must not touch are listed with their starting values, so side effects fail too.
struct KeyCase {
  const char* name;
  int16_t cursorX, cursorY, brush;
  uint8_t character, scanCode;  // character 0: an extended key
  int16_t wantX, wantY, wantBrush;
  uint8_t wantPrompt;
};

// Limits are tried one step inside and at the edge. With three bricks the brush runs from 0, the
// eraser, to 3: plus takes 1 to 2 but leaves 3, and minus takes 1 to 0 but leaves 0. The right
// edge, column 31, is covered by the scrolling test.
const KeyCase kKeys[] = {
    {"up", 4, 5, 1, 0, kScanUp, 4, 4, 1, 0},
    {"up at row 0", 4, 0, 1, 0, kScanUp, 4, 0, 1, 0},
    {"down", 4, 5, 1, 0, kScanDown, 4, 6, 1, 0},
    {"down at row 19", 4, 19, 1, 0, kScanDown, 4, 19, 1, 0},
    {"left", 4, 5, 1, 0, kScanLeft, 3, 5, 1, 0},
    {"left at column 0", 0, 5, 1, 0, kScanLeft, 0, 5, 1, 0},
    {"right", 4, 5, 1, 0, kScanRight, 5, 5, 1, 0},
    {"plus", 4, 5, 1, '+', 0, 4, 5, 2, 0},
    {"plus at the last brick", 4, 5, 3, '+', 0, 4, 5, 3, 0},
    {"minus", 4, 5, 1, '-', 0, 4, 5, 0, 0},
    {"minus at the eraser", 4, 5, 0, '-', 0, 4, 5, 0, 0},
    {"shift+f1 opens the save prompt", 4, 5, 1, 0, kScanShiftF1, 4, 5, 1, 1},
    {"shift+f2 opens the load prompt", 4, 5, 1, 0, kScanShiftF2, 4, 5, 1, 2},
    {"f1 does nothing", 4, 5, 1, 0, kScanF1, 4, 5, 1, 0},
    {"home does nothing", 4, 5, 1, 0, kScanHome, 4, 5, 1, 0},
    {"an unbound character does nothing", 4, 5, 1, 'a', 0, 4, 5, 1, 0},
    {"enter does nothing", 4, 5, 1, 13, 0, 4, 5, 1, 0},
};

TEST_F(EditorLoopTest, KeyTable) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.name);
    EditorScript script;
    // The state is set in a Check because the lambda runs during Run, after start-up. Capturing c
    // by reference is sound since the table outlives the script.
    script.Check([&c] {
      GiveBricks();
      EditorState.cursorX = c.cursorX;
      EditorState.cursorY = c.cursorY;
      EditorState.brush = c.brush;
    });
    if (c.character == 0) {
      script.Extended(c.scanCode);
    } else {
      script.Key(c.character);
    }
    script.Check([&c] {
      EXPECT_EQ(EditorState.cursorX, c.wantX);
      EXPECT_EQ(EditorState.cursorY, c.wantY);
      EXPECT_EQ(EditorState.brush, c.wantBrush);
      EXPECT_EQ(EditorClock.promptMode, c.wantPrompt);
      // No key in the table may write to the grid; placing a brick has its own test.
      for (const auto& row : LevelGrid) {
        for (uint8_t cell : row) EXPECT_EQ(cell, 0);
      }
      // The two shift cases leave a prompt open, and an Esc would then close the prompt instead of
      // leaving the editor.
      EditorClock.promptMode = 0;
    });
    script.Run();
  }
}

TEST_F(EditorLoopTest, PlusStaysAtTheEraserWithNoBricks) {
  // GiveBricks is not called, so the brick count is 0 and the eraser is also the upper limit.
  EditorScript().Key('+').Check([] { EXPECT_EQ(EditorState.brush, 0); }).Run();
}

TEST_F(EditorLoopTest, SpacePlacesTheBrushAtTheCursor) {
  EditorScript()
      .Check([] {
        GiveBricks();
        EditorState.brush = 2;
        EditorState.cursorX = 6;
        EditorState.cursorY = 3;
      })
      .Key(' ')
      .Check([] {
        // The grid is indexed row first, so cursor (6, 3) is cell [3][6].
        EXPECT_EQ(LevelGrid[3][6], 2);
        EXPECT_EQ(EditorState.redraw1X, -1) << "cleared at the start of the next frame";
      })
      .Run();
}

TEST_F(EditorLoopTest, ScanCodesOfUnboundKeysAreNotTakenForCharacters) {
  // Scan codes 32, 43 and 45 are the character codes of space, "+" and "-".
  EditorScript()
      .Check([] {
        GiveBricks();
        EditorState.brush = 1;
      })
      .Extended(32)
      .Extended(43)
      .Extended(45)
      .Extended(27)
      .Check([] {
        EXPECT_EQ(EditorState.brush, 1);
        // The cursor is at (0, 0) and the brush is 1, so a scan code 32 taken for space would have
        // left a 1 here.
        EXPECT_EQ(LevelGrid[0][0], 0);
        EXPECT_EQ(EditorFrames(), 5) << "ext 27 did not leave";
      })
      .Run();
}

TEST_F(EditorLoopTest, F5RedrawsTheWindowAndClearsEmptyCells) {
  EditorScript()
      .Idle()
      .Check([] { FillRect(100, 100, 4, 4, 9); })  // a stray mark in an empty cell
      .Idle()
      .Check([] { EXPECT_EQ(ScreenByte(101, 101), 9) << "an ordinary frame leaves it"; })
      .Extended(kScanF5)
      .Check([] { EXPECT_EQ(ScreenByte(101, 101), 0); })
      .Run();
}

// The window shows 20 of the 32 columns, so the scroll runs from 0 to 12 and moves only when the
// cursor would leave the window. The same cursor column can therefore have two scroll values:
// column 15 shows scroll 0 on the way right and 12 on the way back.
TEST_F(EditorLoopTest, ScrollingFollowsTheCursorOneColumnAFrame) {
  EditorScript script;
  for (int x = 1; x <= 31; ++x) {
    script.Extended(kScanRight).Check([x] {
      EXPECT_EQ(EditorState.cursorX, x);
      // Column 19 is the last one visible at scroll 0; column 20 gives scroll 1 and column 31
      // gives 12.
      EXPECT_EQ(EditorState.scrollX, x <= 19 ? 0 : x - 19) << "cursor " << x;
    });
  }
  // One more step right at the last column changes neither the cursor nor the scroll.
  script.Extended(kScanRight).Check([] {
    EXPECT_EQ(EditorState.cursorX, 31);
    EXPECT_EQ(EditorState.scrollX, 12);
  });
  for (int x = 30; x >= 0; --x) {
    script.Extended(kScanLeft).Check([x] {
      EXPECT_EQ(EditorState.cursorX, x);
      // Going left, the view holds at 12 until the cursor passes its left edge: column 12 keeps
      // 12, column 11 gives 11.
      EXPECT_EQ(EditorState.scrollX, x >= 12 ? 12 : x) << "cursor " << x;
    });
  }
  script.Run();
}

TEST_F(EditorLoopTest, AScrollStepRedrawsTheWholeWindow) {
  EditorScript()
      .Check([] { EditorState.cursorX = 19; })
      .Idle()
      .Check([] { FillRect(200, 200, 4, 4, 9); })
      .Idle()
      .Extended(kScanRight)
      .Check([] {
        EXPECT_EQ(EditorState.scrollX, 1);
        EXPECT_EQ(ScreenByte(201, 201), 0) << "the window was redrawn, empty cells cleared";
      })
      .Run();
}

TEST_F(EditorLoopTest, WhileAPromptIsOpenKeysGoToIt) {
  EditorScript()
      .Check([] {
        GiveBricks();
        EditorState.brush = 1;
        EditorState.cursorX = 3;
        EditorState.cursorY = 3;
      })
      .Extended(kScanShiftF1)
      .Extended(kScanRight)
      .Extended(kScanDown)
      .Key(' ')
      .Key('+')
      .Key('-')
      .Extended(kScanF5)
      .Extended(kScanShiftF2)
      .Check([] {
        EXPECT_EQ(EditorState.cursorX, 3);
        EXPECT_EQ(EditorState.cursorY, 3);
        EXPECT_EQ(EditorState.brush, 1);
        EXPECT_EQ(LevelGrid[3][3], 0);
        // Shift+F2 did not turn the open save prompt into a load prompt.
        EXPECT_EQ(EditorClock.promptMode, 1);
        EXPECT_EQ(std::string(PromptText), "+-") << "only the characters above 32 are typed";
      })
      .Key(27)
      .Check([] {
        EXPECT_EQ(EditorClock.promptMode, 0) << "Esc closed the prompt";
        EXPECT_EQ(PromptLength, -1);
      })
      .Extended(kScanRight)
      .Check([] { EXPECT_EQ(EditorState.cursorX, 4) << "the editor goes on"; })
      .Run();
}

TEST_F(EditorLoopTest, PromptLabelAppearsInTheFrameAfterItOpened) {
  EditorScript()
      .Extended(kScanShiftF2)
      .Check([] {
        EXPECT_EQ(EditorClock.promptMode, 2);
        EXPECT_EQ(PromptLinePixels(12), 0) << "opened, not started";
      })
      .Idle()
      .Check([] { EXPECT_GT(PromptLinePixels(12), 0) << "the label Load:"; })
      .Text("ab")
      .Check([] {
        // The label's five characters take x 64..103; the text follows from 104.
        EXPECT_EQ(PromptLinePixels(12), PromptLinePixels(12, 64, 104));
        EXPECT_GT(PromptLinePixels(4, 104, 120), 0);
        // Equal counts mean that no typed pixel lies outside the two characters' 16 columns. The
        // cursor has the same colour, but its rows are above the prompt line.
        EXPECT_EQ(PromptLinePixels(4), PromptLinePixels(4, 104, 120));
      })
      .Key(27)
      .Check([] {
        EXPECT_EQ(PromptLinePixels(12), 0) << "closing blanks the line in the same frame";
        EXPECT_EQ(PromptLinePixels(4), 0);
      })
      .Run();
}

// The timer reads 29 after the Enter frame and drops by one a frame. The message shows from 29
// down to 2, which is 28 frames, and the line is blanked at 1.
TEST_F(EditorLoopTest, AFailedLoadShowsItsMessageFor28FramesThenBlanksTheLine) {
  std::vector<int> shown;  // per frame from the Enter on: message pixels on screen
  std::vector<int16_t> timers;
  EditorScript script;
  script.Extended(kScanShiftF2).Text("missing.lvl").Key(13);
  for (int frame = 0; frame < 31; ++frame) {
    // Check comes before Idle, so entry 0 describes the Enter frame itself. The vectors are
    // captured by reference and filled during Run.
    script.Check([&] {
      shown.push_back(PromptLinePixels(3));
      timers.push_back(EditorClock.messageTimer);
    });
    script.Idle();
  }
  script.Run();
  ASSERT_EQ(shown.size(), 31u);
  for (int frame = 0; frame < 28; ++frame) {
    EXPECT_GT(shown[frame], 0) << "frame " << frame;
    EXPECT_EQ(timers[frame], 29 - frame);
  }
  EXPECT_EQ(shown[28], 0) << "blanked when the timer reaches 1";
  EXPECT_EQ(timers[28], 1);
  EXPECT_EQ(shown[29], 0);
  EXPECT_EQ(timers[29], 0);
  // The code outlives its message; the timer alone decides whether anything is shown.
  EXPECT_EQ(EditorClock.messageCode, kMessageFileMissing);
}

TEST_F(EditorLoopTest, APromptOpenedUnderAMessageIsBlankedWithItAndComesBack) {
  std::vector<int> labels;
  EditorScript script;
  script.Extended(kScanShiftF2).Text("nope").Key(13).Idle(20).Extended(kScanShiftF1);
  for (int frame = 0; frame < 10; ++frame) {
    script.Check([&] { labels.push_back(PromptLinePixels(12)); }).Idle();
  }
  script.Run();
  // The message's timer is 29 in the Enter frame: 21 frames later it is 8, the prompt
  // opens with it; blanking comes at timer 1, seven frames on.
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_EQ(labels[0], 0) << "opened, not started";
  // These are the frames with the timer at 7 down to 2.
  for (int frame = 1; frame < 7; ++frame) EXPECT_GT(labels[frame], 0) << frame;
  EXPECT_EQ(labels[7], 0) << "the message's blanking takes the prompt too";
  EXPECT_GT(labels[8], 0) << "and the prompt is drawn again";
}

TEST_F(EditorLoopTest, TheClockStopsAtTwoToTheTwentyFour) {
  // The clock is a float that grows by 1 a frame. From 16777214 it reaches 16777215, then
  // 16777216; the next sum, 16777217, has no float of its own and rounds back to 16777216, so the
  // third frame changes nothing.
  EditorScript()
      .Check([] { EditorClock.time = 16777214.0f; })
      .Idle(3)
      .Check([] { EXPECT_EQ(EditorClock.time, 16777216.0f); })
      .Run();
}

TEST_F(EditorLoopTest, EscOutsideAPromptLeavesWithoutSaving) {
  EditorScript().Check([] { GiveBricks(); }).Key('+').Key(' ').Key(27).Idle().Run();
  // The Esc ends the run in the third frame, so the Idle after it adds none.
  EXPECT_EQ(EditorFrames(), 3);
  EXPECT_EQ(LevelGrid[0][0], 1);
  EXPECT_EQ(RunState, 0);
}

}  // namespace
