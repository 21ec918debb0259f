// The editor end to end: brickyard-headless on a copy of the sample library, with scripts
// that place short and tall bricks, scroll, save, load and fail to load. Saved files are
// compared byte for byte, screenshot regions pixel for pixel with a picture painted from
// the library as the program loads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bricks/bricks.h"
#include "editor/editor.h"
#include "machine.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

const std::string kSamples = std::string(BRICKYARD_SOURCE_DIR) + "/samples";

// A key script with the frame clock of every shot: each keystroke and each waited step
// is one editor frame, and a shot shows the frame before it.
class Session {
 public:
  Session& Key(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) text_ += name + " ";
    steps_ += times;
    return *this;
  }
  Session& Type(const std::string& text) {
    text_ += "\"" + text + "\" ";
    steps_ += static_cast<int>(text.size());
    return *this;
  }
  Session& Wait(int steps) {
    text_ += "wait " + std::to_string(steps) + " ";
    steps_ += steps;
    return *this;
  }
  Session& Shot(const std::string& name) {
    text_ += "shot " + name + "\n";
    times_[name] = steps_ - 1;
    return *this;
  }
  const std::string& Text() const { return text_; }
  float TimeOf(const std::string& shot) const { return static_cast<float>(times_.at(shot)); }

 private:
  std::string text_;
  int steps_ = 0;
  std::map<std::string, int> times_;
};

// The screen as the layout paints it, in RGB: bricks from the library as this process
// loads it (the program loads the same files the same way), default colours by index.
class Screen {
 public:
  Screen() : rgb_(640 * 480, 0) {}
  void Fill(int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) Set(x + i, y + j, index);
    }
  }
  void Frame(int x, int y, int w, int h, uint8_t index) {
    for (int i = 0; i < w; ++i) Set(x + i, y, index), Set(x + i, y + h - 1, index);
    for (int j = 0; j < h; ++j) Set(x, y + j, index), Set(x + w - 1, y + j, index);
  }
  void Brick(int code, int x, int y) {
    const uint16_t entry = BrickTable[code - 1];
    const int rows = (entry & 1) ? 32 : 16;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < 32; ++i) Set(x + i, y + j, PixelStore[(entry & 0xFFFE) + 32 * j + i]);
    }
  }
  void Text(int x, int y, const std::string& text, uint8_t index) {
    for (char c : text) {
      const uint8_t* font = FarPointer(kRomFont8x8) + 8 * static_cast<uint8_t>(c);
      for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
          if ((font[j] << i) & 0x80) Set(x + i, y + j, index);
        }
      }
      x += 8;
    }
  }
  // The grid window for a grid and view: bricks, empty cells black, the cursor outline.
  void Window(const uint8_t grid[20][32], int scrollX, int cursorX, int cursorY) {
    Fill(0, 0, 640, 320, 0);
    for (int r = 0; r < 20; ++r) {
      for (int k = 0; k < 20; ++k) {
        if (grid[r][scrollX + k] != 0) Brick(grid[r][scrollX + k], 32 * k, 16 * r);
      }
    }
    Frame(32 * (cursorX - scrollX), 16 * cursorY, 32, 16, 4);
  }
  // The selector and counters for a brush at a clock.
  void Selector(int brush, float time) {
    Fill(0, 368, 58, 96, 0);
    for (int s = -1; s <= 1; ++s) {
      const int v = brush + s;
      if (v < 0 || v > BrickCount) continue;
      const int x = s != 0 ? 16 : static_cast<int>(16.0 + 10.0 * std::sin(0.1 * time));
      if (v == 0) {
        Frame(x, 400 + 32 * s, 32, 16, 7);
      } else {
        Brick(v, x, 400 + 32 * s);
      }
    }
    const std::string number = std::to_string(brush);
    Text(0, 450, number, 5);
    std::string count = "/";  // appended: GCC 12 warns wrongly (-Wrestrict) on "/" + a temporary
    count += std::to_string(BrickCount);
    Text(8 * static_cast<int>(number.size()), 450, count, 13);
  }
  uint32_t At(int x, int y) const {
    const uint8_t* c = Palette[rgb_[640 * y + x]];
    return (uint32_t{pc::Widen6To8(c[0])} << 16) | (uint32_t{pc::Widen6To8(c[1])} << 8) |
           pc::Widen6To8(c[2]);
  }

 private:
  void Set(int x, int y, uint8_t index) { rgb_[640 * y + x] = index; }
  std::vector<uint8_t> rgb_;
};

// The first few pixels of a region where the screenshot and the painted screen differ.
std::string RegionDifferences(const Picture& shot, const Screen& screen, int x0, int y0, int w,
                              int h) {
  if (shot.width != 640 || shot.height != 480) return "no 640 x 480 screenshot";
  std::string report;
  int count = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (shot.At(x, y) == screen.At(x, y)) continue;
      if (++count <= 4) {
        char line[96];
        std::snprintf(line, sizeof line, "(%d, %d) shows %06X, expected %06X; ", x, y,
                      shot.At(x, y), screen.At(x, y));
        report += line;
      }
    }
  }
  if (count > 4) report += std::to_string(count) + " pixels differ";
  return report;
}

class EditorSession : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    folder_ = ScratchFolder("session");
    CopyFolder(kSamples, folder_);
    // The library as the editor loads it, for the painted screens.
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    InitDefaultPalette();
    ClearLevelGrid();
    LoadBrickList("Bricks.lst");
    ASSERT_EQ(BrickCount, 22);
    ASSERT_FALSE(IsTallCode(18));
    ASSERT_TRUE(IsTallCode(19));
  }
  HeadlessRun Play(const Session& session) {
    WriteFile(folder_ + "/session.keys", session.Text());
    return RunHeadless({"-C", folder_, "--script", folder_ + "/session.keys"});
  }
  Picture Shot(const std::string& name) { return ReadPng(folder_ + "/" + name); }
  std::string folder_;
};

std::string GridBytes(const uint8_t grid[20][32]) {
  return std::string(reinterpret_cast<const char*>(grid), 640);
}

TEST_F(EditorSession, PlaceShortAndTallBricksScrollSaveAndLoad) {
  Session s;
  s.Wait(1).Shot("start.png");
  s.Key("down").Key("plus").Key("space");                         // brick 1 at (0, 1)
  s.Key("right").Key("plus").Key("space");                        // brick 2 at (1, 1)
  s.Key("plus", 17).Key("right", 2).Key("down", 2).Key("space");  // tall 19 at (3, 3)
  s.Key("plus").Key("down").Key("space");  // tall 20 on 19's lower half: 19 goes
  s.Key("right").Key("space");             // tall 20 at (4, 4)
  s.Shot("placed.png");
  s.Key("right", 11).Key("space");                                        // tall 20 at (15, 4)
  s.Key("right", 16).Key("minus", 19).Key("space").Shot("scrolled.png");  // brick 1 at (31, 4)
  s.Key("shift+f1").Wait(1).Type("a.lvl").Shot("prompt.png").Key("enter").Shot("saved.png");
  // A brick the saved level lacks, then the level loaded back over it.
  s.Key("down", 2).Key("left").Key("space");  // brick 1 at (30, 6)
  s.Key("shift+f2").Type("a.lvl").Key("enter").Shot("loaded.png");
  s.Key("f5").Shot("redrawn.png");
  s.Key("shift+f1").Type("b.lvl").Key("enter").Wait(1);
  const HeadlessRun run = Play(s);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Cya...\n");

  uint8_t grid[20][32] = {};
  grid[1][0] = 1;
  grid[1][1] = 2;
  grid[4][3] = 20;
  grid[4][4] = 20;
  grid[4][15] = 20;
  grid[4][31] = 1;
  EXPECT_EQ(ReadFile(folder_ + "/a.lvl"), GridBytes(grid));
  EXPECT_EQ(ReadFile(folder_ + "/b.lvl"), GridBytes(grid)) << "the load gave the saved level back";
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/a.lvl"), 640u);

  {
    SCOPED_TRACE("start.png");
    Screen screen;
    const uint8_t empty[20][32] = {};
    screen.Window(empty, 0, 0, 0);
    screen.Selector(0, s.TimeOf("start.png"));
    const Picture shot = Shot("start.png");
    EXPECT_EQ(RegionDifferences(shot, screen, 0, 0, 640, 480), "") << "the whole first frame";
  }
  {
    SCOPED_TRACE("placed.png");
    const Picture shot = Shot("placed.png");
    uint8_t placed[20][32] = {};  // (15, 4) and (31, 4) are not placed yet
    std::memcpy(placed, grid, sizeof placed);
    placed[4][15] = placed[4][31] = 0;
    Screen exact;
    exact.Window(placed, 0, 4, 4);
    // Bricks the cursor left keep an outline of the grid colour, 0.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {3, 4}}) {
      exact.Frame(32 * x, 16 * y, 32, 16, 0);
    }
    exact.Selector(20, s.TimeOf("placed.png"));
    EXPECT_EQ(RegionDifferences(shot, exact, 0, 0, 640, 320), "") << "grid window";
    EXPECT_EQ(RegionDifferences(shot, exact, 0, 368, 58, 96), "") << "selector and counters";
  }
  {
    SCOPED_TRACE("scrolled.png");
    Screen screen;
    screen.Window(grid, 12, 31, 4);
    screen.Selector(1, s.TimeOf("scrolled.png"));
    const Picture shot = Shot("scrolled.png");
    EXPECT_EQ(RegionDifferences(shot, screen, 0, 0, 640, 320), "") << "grid window";
    EXPECT_EQ(RegionDifferences(shot, screen, 0, 368, 58, 96), "") << "selector and counters";
  }
  {
    SCOPED_TRACE("prompt.png and saved.png");
    Screen screen;
    screen.Fill(64, 440, 304, 8, 0);
    screen.Text(64, 440, "Save:", 12);
    screen.Text(104, 440, "a.lvl", 4);
    EXPECT_EQ(RegionDifferences(Shot("prompt.png"), screen, 64, 440, 304, 8), "");
    Screen blank;
    EXPECT_EQ(RegionDifferences(Shot("saved.png"), blank, 64, 440, 304, 8), "");
  }
  {
    SCOPED_TRACE("loaded.png and redrawn.png");
    // A load redraws without clearing empty cells: brick 1 at (30, 6), screen cell
    // (18, 6), which the loaded level lacks, stays until F5.
    const Picture loaded = Shot("loaded.png");
    Screen kept;
    kept.Window(grid, 12, 30, 6);
    kept.Brick(1, 32 * 18, 96);
    kept.Frame(32 * 18, 96, 32, 16, 4);
    EXPECT_EQ(RegionDifferences(loaded, kept, 0, 0, 640, 320), "");
    Screen redrawn;
    redrawn.Window(grid, 12, 30, 6);
    EXPECT_EQ(RegionDifferences(Shot("redrawn.png"), redrawn, 0, 0, 640, 320), "");
  }
}

TEST_F(EditorSession, FailedLoadsAndSavesShowTheirMessageAndChangeNothing) {
  WriteFile(folder_ + "/short.lvl", std::string(639, '\x01'));
  std::filesystem::create_directory(folder_ + "/dir.lvl");
  std::string keep(640, '\0');
  keep[5] = 3;
  WriteFile(folder_ + "/keep.lvl", keep);
  Session s;
  s.Key("plus").Key("space").Wait(1);  // brick 1 at (0, 0)
  s.Key("shift+f2").Type("missing.lvl").Key("enter").Shot("missing.png");
  s.Wait(27).Shot("missing-last.png").Wait(1).Shot("missing-gone.png");
  s.Key("shift+f2").Type("short.lvl").Key("enter").Shot("short.png");
  s.Key("shift+f2").Type("dir.lvl").Key("enter").Shot("dir-load.png");
  s.Key("shift+f1").Type("dir.lvl").Key("enter").Shot("dir-save.png");
  s.Key("f5").Shot("after.png");
  const HeadlessRun run = Play(s);
  ASSERT_EQ(run.status, 0) << run.errors;

  const struct {
    const char* shot;
    const char* text;  // nullptr: the line is blank
  } lines[] = {
      {"missing.png", "File Doesn't Exist"},  {"missing-last.png", "File Doesn't Exist"},
      {"missing-gone.png", nullptr},          {"short.png", "Wrong Format"},
      {"dir-load.png", "File Doesn't Exist"}, {"dir-save.png", "Save Failed"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.shot);
    Screen screen;
    if (line.text != nullptr) screen.Text(64, 440, line.text, 3);
    EXPECT_EQ(RegionDifferences(Shot(line.shot), screen, 64, 440, 304, 8), "");
  }
  // Nothing failed changed the grid: brick 1 alone, at (0, 0), under the cursor.
  uint8_t grid[20][32] = {};
  grid[0][0] = 1;
  Screen screen;
  screen.Window(grid, 0, 0, 0);
  EXPECT_EQ(RegionDifferences(Shot("after.png"), screen, 0, 0, 640, 320), "");
  EXPECT_EQ(ReadFile(folder_ + "/short.lvl"), std::string(639, '\x01'));
  EXPECT_EQ(ReadFile(folder_ + "/keep.lvl"), keep);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/dir.lvl"));
  EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/dir.lvl"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/dir.lvl ~save")) << "no temporary left";
}

TEST_F(EditorSession, ALoadedLevelIsTakenAsItIs) {
  // A tall brick on row 19, whose lower half goes below the grid window, a code under a
  // tall brick, and a code beyond the library.
  uint8_t grid[20][32] = {};
  grid[19][2] = 21;
  grid[5][1] = 19;
  grid[6][1] = 3;
  grid[8][6] = 200;
  WriteFile(folder_ + "/odd.lvl", GridBytes(grid));
  Session s;
  s.Key("shift+f2").Type("odd.lvl").Key("enter").Shot("odd.png");
  s.Key("shift+f1").Type("copy.lvl").Key("enter").Wait(1);
  const HeadlessRun run = Play(s);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadFile(folder_ + "/copy.lvl"), GridBytes(grid));

  Screen screen;
  screen.Window(grid, 0, 0, 0);  // the code above the library draws brick 0's table entry
  screen.Brick(21, 64, 304);     // its lower half on y 320..335
  const Picture shot = Shot("odd.png");
  // The code under the tall brick is drawn over the brick's lower half.
  EXPECT_EQ(RegionDifferences(shot, screen, 0, 0, 640, 336), "");
}

}  // namespace
