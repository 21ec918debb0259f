// Pixels, filled rectangles and outlines: the bytes they write, the pages they mark and
// map, and what they leave alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "frame_image.h"
#include "machine.h"
#include "platform/pc/machine.h"

namespace {

// Draws into a 640 by 480 frame of one byte per pixel, stored in 16384-byte pages, and compares
// the whole frame with a painted background. The fixture paints that background and turns page
// marking on; each test then draws, and checks the pixels, the marked pages and often the mapping
// counters. Expected pixels come from a function of x and y that returns a colour, or -1 where the
// background must remain. The table of accepted rectangles serves two tests, one with marking on
// and one with it off.
constexpr uint8_t kColour = 7;

// Both ends are included: Pages(14, 19) gives six pages.
std::vector<int> Pages(int first, int last) {
  std::vector<int> pages;
  for (int p = first; p <= last; ++p) pages.push_back(p);
  return pages;
}

// The base class is set up before anything is painted. Marking is switched on last, so a test that
// wants it off must clear DirtyTracking itself.
class RectTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    PaintBackground();
    DirtyTracking = 1;
  }
};

TEST_F(RectTest, PutPixelWritesOneByteAndMarksOnlyItsPage) {
  struct Case {
    int16_t x, y;
    int page;
  };
  // (383, 25) is the last byte of page 0, (384, 25) the first of page 1.
  const Case cases[] = {{0, 0, 0}, {383, 25, 0}, {384, 25, 1}, {639, 479, 18}, {511, 460, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE("PutPixel(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    // Each case expects exactly one changed pixel and one marked page, so it has to start from a
    // fresh background.
    PaintBackground();
    PutPixel(c.x, c.y, kColour);
    EXPECT_EQ(FrameDifferences([&](int x, int y) { return x == c.x && y == c.y ? kColour : -1; }),
              "");
    EXPECT_EQ(DirtyPages(), std::vector<int>{c.page});
  }
}

TEST_F(RectTest, PutPixelOffTheFrameTouchesNothing) {
  // Each coordinate needs its own check, since the offset alone can look valid: (640, 0) has
  // offset 640, which is the pixel (0, 1). Likewise (0, 480) has offset 307200, still within page
  // 18 but past the last row.
  const int16_t cases[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-32768, 32767}, {32767, 479}};
  const std::vector<uint8_t> memory = MemoryBesideWindow();
  const uint64_t maps = pc::GetCounters().ems44;
  for (const auto& c : cases) PutPixel(c[0], c[1], kColour);
  EXPECT_EQ(FrameDifferences([](int, int) { return -1; }), "");
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
  // An unchanged count shows that the pixel is refused before any page is mapped.
  EXPECT_EQ(pc::GetCounters().ems44, maps);
  EXPECT_TRUE(MemoryBesideWindow() == memory);
}

enum class Shape { Fill, Outline };

struct RectCase {
  const char* name;
  Shape shape;
  int16_t x, y, width, height;
  std::vector<int> dirty;  // with tracking on
};

// Models the expected result independently of the drawing code. The far edges are exclusive, so a
// 32 by 16 outline at (0, 0) has its last column at x = 31 and its last row at y = 15. A zero or
// negative size contains no pixel and yields -1 everywhere.
int RectColour(const RectCase& c, int x, int y) {
  const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
  if (!inside) return -1;
  if (c.shape == Shape::Fill) return kColour;
  const bool edge = y == c.y || y == c.y + c.height - 1 || x == c.x || x == c.x + c.width - 1;
  return edge ? kColour : -1;
}

// Every rectangle here lies in the frame; the counters include the pages that the row
// advance after the last row maps and marks, and counter 19 from page 18's pair.
const std::vector<RectCase>& RectCases() {
  // Pages are marked in pairs, the one holding the current offset and the next. The brush-selector
  // area starts at 368 * 640 = 235520, in page 14; the advance past its last row reaches 464 * 640
  // = 296960, in page 18, whose pair adds 19. An empty rectangle still marks its starting pair,
  // and width 0 still advances through its rows, which is why height 5 adds page 5.
  static const std::vector<RectCase> cases = {
      {"row across pages 0 and 1", Shape::Fill, 370, 25, 32, 1, {0, 1, 2}},
      {"brush-selector area", Shape::Fill, 0, 368, 58, 96, Pages(14, 19)},
      {"whole frame", Shape::Fill, 0, 0, 640, 480, Pages(0, 19)},
      {"last eight bytes", Shape::Fill, 632, 479, 8, 1, {18, 19}},
      {"odd width, trailing single stores", Shape::Fill, 3, 3, 7, 3, {0, 1}},
      {"width 0", Shape::Fill, 100, 100, 0, 5, {3, 4, 5}},
      {"height 0", Shape::Fill, 100, 100, 5, 0, {3, 4}},
      {"negative height", Shape::Fill, 100, 100, 5, -3, {3, 4}},
      {"zero-sized in the corner", Shape::Fill, 640, 480, 0, 0, {18, 19}},
      {"grid cell outline", Shape::Outline, 0, 0, 32, 16, {0, 1}},
      {"outline across pages 0 and 1", Shape::Outline, 370, 20, 32, 10, {0, 1, 2}},
      {"outline of one column", Shape::Outline, 5, 5, 1, 2, {0, 1}},
      {"full-height column at the right edge", Shape::Outline, 639, 0, 1, 480, Pages(0, 19)},
      {"outline of the whole frame", Shape::Outline, 0, 0, 640, 480, Pages(0, 19)},
      {"prompt line", Shape::Outline, 0, 472, 304, 8, {18, 19}},
  };
  return cases;
}

TEST_F(RectTest, RectanglesWriteTheirPixelsAndMarkTheirPages) {
  for (const RectCase& c : RectCases()) {
    SCOPED_TRACE(c.name);
    PaintBackground();
    // Taken after the repaint, so any difference found later comes from the drawing call.
    const std::vector<uint8_t> memory = MemoryBesideWindow();
    if (c.shape == Shape::Fill)
      FillRect(c.x, c.y, c.width, c.height, kColour);
    else
      FrameRect(c.x, c.y, c.width, c.height, kColour);
    EXPECT_EQ(FrameDifferences([&](int x, int y) { return RectColour(c, x, y); }), "");
    EXPECT_EQ(DirtyPages(), c.dirty);
    EXPECT_TRUE(MemoryBesideWindow() == memory);
  }
}

TEST_F(RectTest, WithoutTrackingTheSamePixelsAndNoMarks) {
  DirtyTracking = 0;
  for (const RectCase& c : RectCases()) {
    SCOPED_TRACE(c.name);
    PaintBackground();
    if (c.shape == Shape::Fill)
      FillRect(c.x, c.y, c.width, c.height, kColour);
    else
      FrameRect(c.x, c.y, c.width, c.height, kColour);
    EXPECT_EQ(FrameDifferences([&](int x, int y) { return RectColour(c, x, y); }), "");
    // The table's dirty lists do not apply here: with marking off, even the whole-frame cases must
    // leave the list empty.
    EXPECT_EQ(DirtyPages(), std::vector<int>{});
  }
  PaintBackground();
  PutPixel(639, 479, kColour);
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
}

// Pages 0 and 1 for the row, then 1 and 2 for the row advance: four requests, and the
// row's 32 bytes went through the first mapping alone.
TEST_F(RectTest, PageStraddlingRowMapsEachPairOnce) {
  const uint64_t maps = pc::GetCounters().ems44;
  // The row starts at 25 * 640 + 370 = 16370, so 14 of its bytes lie in page 0 and 18 in page 1.
  FillRect(370, 25, 32, 1, kColour);
  EXPECT_EQ(pc::GetCounters().ems44 - maps, 4u);
  EXPECT_EQ(EmsState.mappedPage[0], 1);
  EXPECT_EQ(EmsState.mappedPage[1], 2);
}

// The page-18 pair names page 19, which the frame lacks: the driver refuses it once and
// the cache keeps the request from being repeated.
TEST_F(RectTest, LastPagePairAsksForPage19Once) {
  const uint64_t refused = pc::GetCounters().emsRefused;
  FillRect(0, 470, 640, 10, kColour);
  // Runs over the same rows to show that the refusal is remembered between calls as well as within
  // one. The second colour tells the outline from the fill beneath it.
  FrameRect(0, 470, 640, 10, kColour + 1);
  EXPECT_EQ(pc::GetCounters().emsRefused - refused, 1u);
  EXPECT_EQ(FrameDifferences([](int x, int y) {
              if (y < 470) return -1;
              return (y == 470 || y == 479 || x == 0 || x == 639) ? kColour + 1 : kColour;
            }),
            "");
}

// Nothing calls these with such values; they are refused whole.
TEST_F(RectTest, RectanglesNotInsideTheFrameAreRefused) {
  struct Case {
    Shape shape;
    int16_t x, y, width, height;
  };
  // The limits are exact: 637 + 4 is one column too many. With 32767 + 100, a 16-bit sum would
  // wrap to -32669 and seem to fit. A fill of width 0 is accepted at x = 640 but not at 641, and a
  // negative height does not excuse y = 481. An outline needs a height of at least 2, though a
  // width of 1 is accepted.
  const Case cases[] = {
      {Shape::Fill, -1, 0, 4, 4},
      {Shape::Fill, 637, 0, 4, 1},
      {Shape::Fill, 0, 478, 1, 3},
      {Shape::Fill, 0, 0, -1, 1},
      {Shape::Fill, 0, -5, 10, 10},
      {Shape::Fill, 32767, 32767, 100, 100},
      {Shape::Fill, -32768, -32768, 32767, 32767},
      {Shape::Fill, 641, 0, 0, 1},
      {Shape::Fill, 0, 481, 1, -1},
      {Shape::Fill, 0, 0, 32767, 1},
      {Shape::Fill, 0, 0, 1, 481},
      {Shape::Fill, 0, 0, 1, 32767},
      {Shape::Outline, 0, 0, 0, 2},
      {Shape::Outline, 0, 0, 5, 1},
      {Shape::Outline, 0, 0, -3, 5},
      {Shape::Outline, 630, 0, 11, 2},
      {Shape::Outline, 0, 470, 10, 11},
      {Shape::Outline, -1, -1, 3, 3},
      {Shape::Outline, 32767, 0, 2, 2},
  };
  const std::vector<uint8_t> memory = MemoryBesideWindow();
  const uint64_t maps = pc::GetCounters().ems44;
  for (const Case& c : cases) {
    if (c.shape == Shape::Fill)
      FillRect(c.x, c.y, c.width, c.height, kColour);
    else
      FrameRect(c.x, c.y, c.width, c.height, kColour);
  }
  // The frame is not repainted between cases, so one check covers them all, but a failure does not
  // tell which case drew.
  EXPECT_EQ(FrameDifferences([](int, int) { return -1; }), "");
  EXPECT_EQ(DirtyPages(), std::vector<int>{});
  EXPECT_EQ(pc::GetCounters().ems44, maps);
  EXPECT_TRUE(MemoryBesideWindow() == memory);
}

// A marked page reaches the screen at the next presentation.
TEST_F(RectTest, DrawnPixelsReachTheScreen) {
  PutPixel(639, 479, kColour);
  // Covers x from 370 to 401, with its two ends on different pages, so both pages must be
  // presented. The pixel at 402 is the first one beyond it and must still show the background.
  FillRect(370, 25, 32, 1, kColour);
  PresentFrame();
  EXPECT_EQ(ScreenByte(639, 479), kColour);
  EXPECT_EQ(ScreenByte(370, 25), kColour);
  EXPECT_EQ(ScreenByte(401, 25), kColour);
  EXPECT_EQ(ScreenByte(402, 25), Background(402, 25));
}

}  // namespace
