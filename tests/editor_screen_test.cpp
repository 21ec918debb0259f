// The editor screen: recorded cells, the full redraw in its two modes, the brush selector
// with its swaying middle slot, the counters, and the cursor, compared pixel by pixel
// with a picture painted from the layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "frame_image.h"
#include "machine.h"
#include "platform/pc_services.h"

namespace {

// The picture the frame should hold: -1 where the painted background should show.
class Picture640 {
 public:
  Picture640() : pixels_(640 * 480, -1) {}
  void Fill(int x, int y, int w, int h, int colour) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) Set(x + i, y + j, colour);
    }
  }
  void Frame(int x, int y, int w, int h, int colour) {
    for (int i = 0; i < w; ++i) Set(x + i, y, colour), Set(x + i, y + h - 1, colour);
    for (int j = 0; j < h; ++j) Set(x, y + j, colour), Set(x + w - 1, y + j, colour);
  }
  void Brick(int code, int x, int y) {
    const uint16_t entry = BrickTable[code - 1];
    const int rows = (entry & 1) ? 32 : 16;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < 32; ++i) Set(x + i, y + j, PixelStore[(entry & 0xFFFE) + 32 * j + i]);
    }
  }
  void Glyph(int x, int y, char character, int colour) {
    const uint8_t* font = FarPointer(kRomFont8x8) + 8 * static_cast<uint8_t>(character);
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) {
        if ((font[j] << i) & 0x80) Set(x + i, y + j, colour);
      }
    }
  }
  void Text(int x, int y, const std::string& text, int colour) {
    for (char c : text) Glyph(x, y, c, colour), x += 8;
  }
  int At(int x, int y) const { return pixels_[640 * y + x]; }

 private:
  void Set(int x, int y, int colour) { pixels_[640 * y + x] = colour; }
  std::vector<int> pixels_;
};

// Bricks 1 and 3 are short, 2 and 4 tall. Each pixel's colour tells its brick, row and
// column, so an image drawn upside down, shifted or from the wrong brick shows.
class ScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    const uint16_t entries[] = {0, 512 | 1, 1536, 2048 | 1};
    for (int k = 0; k < 4; ++k) {
      BrickTable[k] = entries[k];
      const int rows = (entries[k] & 1) ? 32 : 16;
      for (int i = 0; i < 32 * rows; ++i) {
        PixelStore[(entries[k] & 0xFFFE) + i] =
            static_cast<uint8_t>(16 + 50 * k + (i / 32) + (i % 7));
      }
    }
    BrickCount = 4;
    ResetEditorState();
    EditorState.redraw1X = EditorState.redraw2X = -1;
    PaintBackground();
    DirtyTracking = 1;
  }
  // The selector and counters as ComposeEditorScreen draws them for the state.
  void PaintSelector(Picture640& p, int middleX) {
    p.Fill(0, 368, 58, 96, 0);
    for (int s = -1; s <= 1; ++s) {
      const int v = EditorState.brush + s;
      if (v < 0 || v > BrickCount) continue;
      const int x = s == 0 ? middleX : 16;
      if (v == 0) {
        p.Frame(x, 400 + 32 * s, 32, 16, 7);
      } else {
        p.Brick(v, x, 400 + 32 * s);
      }
    }
    const std::string brush = std::to_string(EditorState.brush);
    p.Text(0, 450, brush, 5);
    std::string count = "/";  // appended: GCC 12 warns wrongly (-Wrestrict) on "/" + a temporary
    count += std::to_string(BrickCount);
    p.Text(8 * static_cast<int>(brush.size()), 450, count, 13);
  }
  void ExpectFrame(const Picture640& p) {
    EXPECT_EQ(FrameDifferences([&p](int x, int y) { return p.At(x, y); }), "");
  }
};

TEST_F(ScreenTest, AnOrdinaryFrameDrawsOnlySelectorCountersAndCursor) {
  EditorClock.redrawMode = 0;
  ComposeEditorScreen();
  DrawCursor();
  Picture640 p;
  PaintSelector(p, 16);
  p.Frame(0, 0, 32, 16, 4);
  ExpectFrame(p);
  // The selector's pages (and the one after its last row), the cursor's pair.
  EXPECT_EQ(DirtyPages(), (std::vector<int>{0, 1, 14, 15, 16, 17, 18, 19}));
}

TEST_F(ScreenTest, SelectorSlotsAroundTheBrush) {
  const struct {
    int16_t brush;
    uint16_t count;
  } cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {0, 0}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("brush " + std::to_string(c.brush) + " of " + std::to_string(c.count));
    PaintBackground();
    EditorState.brush = c.brush;
    BrickCount = c.count;
    ComposeEditorScreen();
    Picture640 p;
    PaintSelector(p, 16);
    ExpectFrame(p);
  }
}

TEST_F(ScreenTest, BrushSevenOfTwelveCounters) {
  BrickCount = 12;
  EditorState.brush = 7;
  for (int k = 4; k < 12; ++k) BrickTable[k] = 0;
  ComposeEditorScreen();
  Picture640 p;
  PaintSelector(p, 16);
  p.Glyph(0, 450, '7', 5);
  p.Glyph(8, 450, '/', 13);
  p.Glyph(16, 450, '1', 13);
  p.Glyph(24, 450, '2', 13);
  ExpectFrame(p);
}

TEST_F(ScreenTest, TheMiddleSlotSwaysWithTheClock) {
  // x = 16 + 10 sin(0.1 t), truncated: 20.79 at t 5 gives 20, not 21.
  const struct {
    float time;
    int x;
  } cases[] = {{0, 16}, {5, 20}, {16, 25}, {31, 16}, {32, 15}, {47, 6}, {63, 16}, {79, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE("time " + std::to_string(c.time));
    PaintBackground();
    EditorState.brush = 0;
    EditorClock.time = c.time;
    ComposeEditorScreen();
    Picture640 p;
    PaintSelector(p, c.x);
    ExpectFrame(p);
  }
}

TEST_F(ScreenTest, ATallBrickInASlotReachesIntoTheNext) {
  EditorState.brush = 3;  // top slot: tall brick 2 over y 368..399, reaching the middle
  EditorClock.time = 16;  // middle slot at x 25, drawn over the tall brick's lower rows
  ComposeEditorScreen();
  Picture640 p;
  PaintSelector(p, 25);
  ExpectFrame(p);
  EXPECT_EQ(FrameByte(16, 399), PixelStore[512 + 31 * 32]) << "the tall brick's last row";
}

TEST_F(ScreenTest, FullRedrawClearsEmptyCellsButNotUnderATallBrick) {
  LevelGrid[2][3] = 2;  // tall on rows 2..3
  LevelGrid[5][0] = 1;
  LevelGrid[6][4] = 4;  // tall on rows 6..7, and a code under it that a load put there
  LevelGrid[7][4] = 3;
  LevelGrid[19][8] = 2;  // tall on row 19: its lower half goes below the window
  LevelGrid[0][25] = 1;  // outside the window
  for (uint8_t mode : {2, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    PaintBackground();
    EditorClock.redrawMode = mode;
    ComposeEditorScreen();
    Picture640 p;
    for (int r = 0; r < 20; ++r) {
      for (int k = 0; k < 20; ++k) {
        const uint8_t code = LevelGrid[r][k];
        const bool underTall = r > 0 && IsTallCode(LevelGrid[r - 1][k]);
        if (code != 0)
          p.Brick(code, 32 * k, 16 * r);
        else if (mode == 2 && !underTall)
          p.Fill(32 * k, 16 * r, 32, 16, 0);
      }
    }
    PaintSelector(p, 16);
    ExpectFrame(p);
    EXPECT_EQ(FrameByte(256, 320), PixelStore[512 + 16 * 32]) << "row 19's tall brick, below";
    EXPECT_EQ(FrameByte(3 * 32 + 5, 3 * 16 + 5), PixelStore[512 + (16 + 5) * 32 + 5]);
  }
}

TEST_F(ScreenTest, AGridColourOutlinesEmptyCellsAndLowerHalves) {
  EditorState.gridColour = 9;
  LevelGrid[2][3] = 2;
  LevelGrid[4][1] = 1;
  EditorClock.redrawMode = 2;
  ComposeEditorScreen();
  Picture640 p;
  for (int r = 0; r < 20; ++r) {
    for (int k = 0; k < 20; ++k) {
      if (LevelGrid[r][k] != 0) {
        p.Brick(LevelGrid[r][k], 32 * k, 16 * r);
        continue;
      }
      if (!(r > 0 && IsTallCode(LevelGrid[r - 1][k]))) p.Fill(32 * k, 16 * r, 32, 16, 0);
      p.Frame(32 * k, 16 * r, 32, 16, 9);
    }
  }
  PaintSelector(p, 16);
  ExpectFrame(p);
}

TEST_F(ScreenTest, RecordedCellsAreRedrawnAtTheirScreenCell) {
  EditorState.scrollX = 5;
  LevelGrid[4][9] = 1;
  LevelGrid[10][24] = 2;
  EditorState.redraw1X = 9;
  EditorState.redraw1Y = 4;
  EditorState.redraw2X = 24;
  EditorState.redraw2Y = 10;
  EditorClock.redrawMode = 0;
  ComposeEditorScreen();
  Picture640 p;
  p.Brick(1, 32 * 4, 16 * 4);
  p.Brick(2, 32 * 19, 16 * 10);
  PaintSelector(p, 16);
  ExpectFrame(p);

  PaintBackground();
  LevelGrid[4][9] = 0;
  EditorState.redraw2X = -1;
  EditorState.redraw2Y = 10;  // a Y with no X records nothing
  EditorState.gridColour = 9;
  ComposeEditorScreen();
  Picture640 q;
  q.Fill(32 * 4, 16 * 4, 32, 16, 0);
  q.Frame(32 * 4, 16 * 4, 32, 16, 9);
  PaintSelector(q, 16);
  ExpectFrame(q);
}

TEST_F(ScreenTest, TheCursorPaintsOverItsOldOutlineInTheGridColour) {
  DrawCursor();  // at (0, 0), where ResetEditorState says it was: nothing painted over
  Picture640 p;
  p.Frame(0, 0, 32, 16, 4);
  ExpectFrame(p);

  EditorState.cursorX = 1;
  DrawCursor();
  p.Frame(0, 0, 32, 16, 0);
  p.Frame(32, 0, 32, 16, 4);
  ExpectFrame(p);
  EXPECT_EQ(EditorState.oldCursorX, 1);

  // A scroll step keeps the cursor's screen cell: nothing is painted over.
  EditorState.cursorX = 21;
  EditorState.scrollX = 20;
  EditorState.gridColour = 9;
  DrawCursor();
  ExpectFrame(p);

  EditorState.cursorY = 19;
  DrawCursor();
  p.Frame(32, 0, 32, 16, 9);
  p.Frame(32, 304, 32, 16, 4);
  ExpectFrame(p);
  EXPECT_EQ(EditorState.oldCursorY, 19);
}

}  // namespace
