// The off-screen frame: clearing, dirty counters, presentation bank by bank.
#include <gtest/gtest.h>

#include "display/display.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

// A store into the frame the way drawing makes one, without marking.
void PokeFrame(int x, int y, uint8_t value) {
  // The upper bits of the offset choose the 16 KiB page and the lower 14 the byte in it: (639,
  // 479) is 307199, page 18, byte 12287.
  const uint32_t offset = 640u * y + x;
  // This changes what slot 0 maps, which tests that look at mappedPage[0] have to allow for.
  EmsMap(0, static_cast<uint16_t>(offset >> 14), FrameHandle);
  FarPointer(FrameWindow)[offset & 0x3FFF] = value;
}

// Every pixel gets a value that differs from its neighbours' and from zero.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 255 + 1); }

// No page is marked, so a caller has to mark pages before PresentFrame copies any of this.
void FillFrameWithPattern() {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) PokeFrame(x, y, Pattern(x, y));
  }
}

int ScreenMismatches() {
  int mismatches = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) mismatches += ScreenByte(x, y) != FrameByte(x, y);
  }
  return mismatches;
}

using FrameTest = MachineTest;

TEST_F(FrameTest, StartUpClearsTheFrameAndPresentsNothing) {
  EXPECT_EQ(pc::GetCounters().vesa4F05, 0u);
  EXPECT_TRUE(DirtyPages().empty());
  EXPECT_EQ(DirtyTracking, 0);
  EXPECT_EQ(EmsState.mappedPage[0], 18) << "the clear ends in the last page";
}

TEST_F(FrameTest, AfterMarkAllDirtyOnePresentationCopiesEveryPageAndTheNextNone) {
  FillFrameWithPattern();
  MarkAllDirty();
  PresentFrame();
  EXPECT_EQ(ScreenMismatches(), 0);
  for (int p = 0; p < 19; ++p) EXPECT_EQ(PageDirty[p], 0) << "page " << p;
  // The frame takes up pages 0 to 18; a presentation does not reset the counters beyond them, so
  // they keep the 1 from MarkAllDirty.
  for (int p = 19; p < 32; ++p) EXPECT_EQ(PageDirty[p], 1) << "page " << p;

  // Left unmarked on purpose: the screen must keep the old pixel. The store also maps page 3 into
  // slot 0, yet after a presentation without copies the slot must hold page 18 again.
  PokeFrame(100, 100, 0);
  PresentFrame();
  EXPECT_EQ(ScreenByte(100, 100), Pattern(100, 100));
  EXPECT_EQ(pc::CurrentBank(), 4);
  EXPECT_EQ(EmsState.mappedPage[0], 18);
}

TEST_F(FrameTest, ClearFrameAloneDoesNotChangeTheScreen) {
  FillFrameWithPattern();
  MarkAllDirty();
  PresentFrame();
  ClearFrame();
  PresentFrame();
  EXPECT_EQ(FrameByte(320, 240), 0);
  EXPECT_EQ(ScreenByte(320, 240), Pattern(320, 240));
  // Just the leftovers of MarkAllDirty remain, so ClearFrame marked nothing.
  EXPECT_TRUE(DirtyPages() ==
              std::vector<int>({19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
}

TEST_F(FrameTest, OnlyMarkedPagesReachTheScreen) {
  PokeFrame(639, 479, 9);  // the last byte of page 18
  PokeFrame(0, 200, 8);    // page 7
  PageDirty[18] = 1;
  PresentFrame();
  EXPECT_EQ(ScreenByte(639, 479), 9);
  // An unmarked store is delayed, not lost: it waits in the frame until its page is marked below.
  EXPECT_EQ(ScreenByte(0, 200), 0);
  PageDirty[7] = 1;
  PresentFrame();
  EXPECT_EQ(ScreenByte(0, 200), 8);
}

TEST_F(FrameTest, EveryPresentationStoresZeroAtTheTopOfEachBank) {
  FillFrameWithPattern();
  MarkAllDirty();
  PresentFrame();
  // One pixel in each bank of 65536 bytes: row 104 starts at 66560, in bank 1, and rows 208, 312
  // and 416 start in banks 2, 3 and 4.
  const int rows[] = {0, 104, 208, 312, 416};
  // Every page was dirty, so the copies must have come after the zeros and covered them.
  for (int y : rows) ASSERT_NE(ScreenByte(0, y), 0);
  PageDirty[4] = 1;  // the page of (0, 104) is copied over its zero; the others are not
  PresentFrame();
  for (int y : rows) {
    EXPECT_EQ(ScreenByte(0, y), y == 104 ? Pattern(0, y) : 0) << "row " << y;
  }
}

TEST_F(FrameTest, UnchangedScreenCostsFiveBankSelectionsAndNoCopy) {
  // Taken as a copy, so that the later counts can be compared with it.
  const pc::Counters before = pc::GetCounters();
  PresentFrame();
  const pc::Counters& after = pc::GetCounters();
  // 307200 bytes reach into five banks of 65536, and each is selected even with nothing to copy.
  EXPECT_EQ(after.vesa4F05 - before.vesa4F05, 5u);
  // The frame is still all zero here, so the zeros stored in the banks make no difference.
  EXPECT_EQ(ScreenMismatches(), 0);
}

TEST_F(FrameTest, SelectBankOutsideTheScreenDoesNothing) {
  struct Case {
    int16_t x, y;
  } cases[] = {{640, 0}, {-1, 0}, {0, 480}, {0, -1}};
  for (const Case& c : cases) {
    const uint64_t selections = pc::GetCounters().vesa4F05;
    SelectBank(c.x, c.y, 77);
    EXPECT_EQ(pc::GetCounters().vesa4F05, selections) << c.x << "," << c.y;
  }
  // The whole screen is searched, since a wrongly accepted point could store its 77 at some other
  // pixel.
  for (uint32_t i = 0; i < 640u * 480u; ++i) ASSERT_EQ(pc::VideoByte(i), 0) << i;
}

TEST_F(FrameTest, SelectBankSelectsTheBankOfThePixelAndStoresThere) {
  SelectBank(639, 479, 77);
  EXPECT_EQ(pc::CurrentBank(), 4);
  EXPECT_EQ(ScreenByte(639, 479), 77);
  SelectBank(384, 102, 66);  // offset 65664: the first row of bank 1 begins mid-row 102
  EXPECT_EQ(pc::CurrentBank(), 1);
  EXPECT_EQ(ScreenByte(384, 102), 66);
}

TEST_F(FrameTest, MarkAllDirtySetsAllThirtyTwoCounters) {
  MarkAllDirty();
  EXPECT_EQ(DirtyPages().size(), 32u);
}

}  // namespace
