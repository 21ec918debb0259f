// The expanded-memory mapping cache: which requests reach the driver.
#include <gtest/gtest.h>

#include "app/app.h"
#include "display/display.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"

namespace {

// Checks the expanded-memory cache by counting calls rather than by looking at its answers.
// DriverMaps reads the machine's counter of map calls, and each test compares it before and after
// a request: one more means a miss, no change means a hit. The fixture loads the program and sets
// every entry to a handle that matches no request.
uint64_t DriverMaps() { return pc::GetCounters().ems44; }

// The entry's steps up to the frame's allocation, before anything has been mapped.
class FreshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgram();
    PageFrameAddress = EmsGetFrame();
    // The handle must differ from FrameHandle: otherwise an entry whose page number is still 0
    // could pass for a mapping of page 0, and the first test's request would never reach the
    // driver.
    for (uint16_t& handle : EmsState.mappedHandle) handle = 0xF000;
    SetGraphicsMode(0x101);
  }
};

TEST_F(FreshCacheTest, FirstRequestForPageZeroReachesTheDriverOnEveryPhysicalPage) {
  for (uint16_t physical = 0; physical < 4; ++physical) {
    const uint64_t before = DriverMaps();
    EmsMap(physical, 0, FrameHandle);
    EXPECT_EQ(DriverMaps(), before + 1) << "physical page " << physical;
  }
}

TEST_F(FreshCacheTest, RepeatedRequestIsAnsweredByTheCache) {
  EmsMap(0, 5, FrameHandle);
  const uint64_t before = DriverMaps();
  EmsMap(0, 5, FrameHandle);
  EXPECT_EQ(DriverMaps(), before);
}

TEST_F(FreshCacheTest, SamePageOfAnotherHandleIsAMiss) {
  const uint16_t other = EmsAllocate(1);
  ASSERT_NE(other, FrameHandle);
  EmsMap(0, 0, FrameHandle);
  // Counted after the first request, so the one extra call belongs to the second, which differs in
  // its handle alone.
  const uint64_t before = DriverMaps();
  EmsMap(0, 0, other);
  EXPECT_EQ(DriverMaps(), before + 1);
  EXPECT_EQ(EmsState.mappedHandle[0], other);
}

TEST_F(FreshCacheTest, PhysicalPagesZeroAndOneNeverEvictEachOther) {
  EmsMap(0, 3, FrameHandle);
  EmsMap(1, 4, FrameHandle);
  const uint64_t before = DriverMaps();
  for (int i = 0; i < 10; ++i) {
    EmsMap(0, 3, FrameHandle);
    EmsMap(1, 4, FrameHandle);
  }
  EXPECT_EQ(DriverMaps(), before);
}

// Two-page drawing that starts in the last page asks for page 19, which the frame lacks.
TEST_F(FreshCacheTest, RefusedRequestIsCachedAndChangesNothing) {
  EmsMap(1, 7, FrameHandle);
  uint8_t* physicalOne = FarPointer(FrameWindow) + 16384;
  physicalOne[0] = 0x5A;
  const uint64_t before = DriverMaps();
  EmsMap(1, 19, FrameHandle);
  EXPECT_EQ(DriverMaps(), before + 1);
  EXPECT_EQ(pc::GetCounters().emsRefused, 1u);
  // The entry takes the refused number although the window still shows page 7, which is why the
  // repeat below costs no call.
  EXPECT_EQ(EmsState.mappedPage[1], 19);
  EXPECT_EQ(physicalOne[0], 0x5A) << "the physical page keeps showing page 7";
  EmsMap(1, 19, FrameHandle);
  EXPECT_EQ(DriverMaps(), before + 1);
  EXPECT_EQ(pc::EmsLogicalPage(FrameHandle, 7)[0], 0x5A);
}

}  // namespace
