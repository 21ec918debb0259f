// The window's scale from the display's room: 2 at 100 %, more on denser displays, as much
// as fits the usable area with the window's frame.
#include "window_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowScale, FromUsableAreaFrameAndDpi) {
  // The lower of two limits wins, the DPI's wish and the room left inside the frame: 3840 x 2100
  // less 22 x 51 leaves height for 4 times 480, yet 144 DPI asks for only 2 * 144 / 96 = 3.
  struct Case {
    const char* what;
    // Usable width and height, the frame's width and height, then the DPI, where 96 is 100 %.
    DisplayRoom room;
    int scale;
  } cases[] = {
      {"1920 x 1080 at 100 %", {1920, 1040, 16, 39, 96}, 2},
      {"1366 x 768 laptop at 100 %", {1366, 728, 16, 39, 96}, 1},
      {"1366 x 768 with no frame or taskbar", {1366, 768, 0, 0, 96}, 1},
      {"1920 x 1080 at 150 %: 3 does not fit", {1920, 1032, 22, 51, 144}, 2},
      {"1920 x 1080 at 125 %", {1920, 1032, 20, 45, 120}, 2},
      {"2560 x 1440 at 150 %", {2560, 1392, 22, 51, 144}, 2},
      {"3840 x 2160 at 150 %", {3840, 2100, 22, 51, 144}, 3},
      {"3840 x 2160 at 200 %", {3840, 2080, 30, 66, 192}, 4},
      {"2560 x 1600 at 100 %: 2 wanted, not 3", {2560, 1560, 16, 39, 96}, 2},
      {"exactly 1280 x 960 with its frame", {1296, 999, 16, 39, 96}, 2},
      {"one pixel short", {1295, 999, 16, 39, 96}, 1},
      {"a screen smaller than the picture", {600, 400, 0, 0, 96}, 1},
      {"a DPI the display did not tell", {1920, 1040, 16, 39, 0}, 2},
      {"an absurd DPI", {8000, 8000, 0, 0, 100000}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowScale(c.room), c.scale) << c.what;
}

// The tighter side decides: 1920 x 1080 holds 640 three times across but 480 only twice down, so
// 2. Unlike WindowScale, which still gives 1 on a screen too small, this reports 0.
TEST(WindowScale, WholeScalesWithinAnArea) {
  EXPECT_EQ(WholeScaleWithin(640, 480), 1);
  EXPECT_EQ(WholeScaleWithin(639, 480), 0);
  EXPECT_EQ(WholeScaleWithin(1366, 768), 1);
  EXPECT_EQ(WholeScaleWithin(1920, 1080), 2);
  EXPECT_EQ(WholeScaleWithin(3840, 2160), 4);
  EXPECT_EQ(WholeScaleWithin(-5, 480), 0);
}

}  // namespace
