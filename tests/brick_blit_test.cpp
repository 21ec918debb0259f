// The brick blit: bytes copied from the pixel store, rows for short and tall bricks,
// pages marked, and bricks that would leave the frame or the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "frame_image.h"
#include "machine.h"
#include "platform/pc/machine.h"

namespace {

uint8_t StoreByte(uint32_t i) { return static_cast<uint8_t>(i * 7 + 1 + i / 251); }

class BrickBlitTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    for (uint32_t i = 0; i < 65536; ++i) PixelStore[i] = StoreByte(i);
    std::memset(PixelStore + 4096, 0, 512);  // an all-black brick
    BrickTable[0] = 0;                       // short, at 0
    BrickTable[1] = 512 | 1;                 // tall, at 512
    BrickTable[2] = 512;                     // short, at the tall one's offset
    BrickTable[3] = 4096;                    // short and all colour 0
    BrickTable[4] = 65024;                   // short, the store's last 512 bytes
    BrickTable[5] = 64512 | 1;               // tall, the store's last 1024 bytes
    BrickCount = 6;
    PaintBackground();
    DirtyTracking = 1;
  }
};

struct BrickCase {
  const char* name;
  uint16_t brick;
  int32_t x, y;
  int rows;
  uint32_t source;
  std::vector<int> dirty;
};

TEST_F(BrickBlitTest, BricksCopyTheirBytesAndMarkTheirPages) {
  const BrickCase cases[] = {
      {"short brick at the origin", 0, 0, 0, 16, 0, {0, 1}},
      // Page 16 to 17 after the 4th row, 17 to 18 after the 29th.
      {"tall brick in the selector", 1, 16, 432, 32, 512, {16, 17, 18, 19}},
      {"same offset without the tall bit", 2, 16, 432, 16, 512, {16, 17, 18}},
      {"all-black brick", 3, 96, 0, 16, 4096, {0, 1}},
      {"straddling pages 0 and 1", 0, 370, 20, 16, 0, {0, 1, 2}},
      {"bottom-right cell", 4, 608, 464, 16, 65024, {18, 19}},
      {"tall brick at the bottom edge", 5, 0, 448, 32, 64512, {17, 18, 19}},
      {"an entry the loader never filled", 200, 64, 32, 16, 0, {1, 2}},
  };
  for (const BrickCase& c : cases) {
    SCOPED_TRACE(c.name);
    PaintBackground();
    const std::vector<uint8_t> memory = MemoryBesideWindow();
    DrawBrick(c.brick, c.x, c.y);
    EXPECT_EQ(FrameDifferences([&](int x, int y) {
                if (x < c.x || x >= c.x + 32 || y < c.y || y >= c.y + c.rows) return -1;
                return static_cast<int>(PixelStore[c.source + 32 * (y - c.y) + (x - c.x)]);
              }),
              "");
    EXPECT_EQ(DirtyPages(), c.dirty);
    EXPECT_TRUE(MemoryBesideWindow() == memory);
  }
}

TEST_F(BrickBlitTest, TallBrickSwitchesPagesAfterRows4And29) {
  const uint64_t refused = pc::GetCounters().emsRefused;
  DrawBrick(1, 16, 432);
  // The advance after row 435 leaves page 16; the one after row 460 leaves page 17.
  EXPECT_EQ(EmsState.mappedPage[0], 18);
  EXPECT_EQ(EmsState.mappedPage[1], 19);
  EXPECT_EQ(pc::GetCounters().emsRefused - refused, 1u);  // page 19, asked for once
  EXPECT_EQ(FrameByte(16, 432), PixelStore[512]);
  EXPECT_EQ(FrameByte(47, 463), PixelStore[512 + 1023]);
}

TEST_F(BrickBlitTest, WithoutTrackingNothingIsMarked) {
  DirtyTracking = 0;
  DrawBrick(1, 16, 432);
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
  EXPECT_EQ(FrameByte(47, 463), PixelStore[512 + 1023]);
}

// Nothing calls DrawBrick with these; they are refused whole.
TEST_F(BrickBlitTest, BricksOutsideTheFrameOrTheStoreAreRefused) {
  BrickTable[6] = 65024 | 1;  // a tall brick would run past the store's end
  struct Case {
    uint16_t brick;
    int32_t x, y;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const Case cases[] = {{0, -1, 0},  {0, 609, 0},     {0, 0, 465},     {1, 0, 449},
                        {0, 0, -16}, {0, kMax, kMax}, {0, kMin, kMin}, {0, kMax - 20, 0},
                        {256, 0, 0}, {65535, 0, 0},   {6, 0, 0}};
  const std::vector<uint8_t> memory = MemoryBesideWindow();
  const uint64_t maps = pc::GetCounters().ems44;
  for (const Case& c : cases) DrawBrick(c.brick, c.x, c.y);
  EXPECT_EQ(FrameDifferences([](int, int) { return -1; }), "");
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
  EXPECT_EQ(pc::GetCounters().ems44, maps);
  EXPECT_TRUE(MemoryBesideWindow() == memory);
}

}  // namespace
