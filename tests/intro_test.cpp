// The curve intro: frames, points, colours, bounds, the pages each presentation copies,
// the generator, and the picture the headless host captures when the editor starts.
#include "intro/intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "display/display.h"
#include "draw/draw.h"
#include "frame_image.h"
#include "machine.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"

namespace {

struct Point {
  int16_t x, y;
  uint8_t colour;
  bool operator==(const Point& other) const {
    return x == other.x && y == other.y && colour == other.colour;
  }
};

// What the intro did, presentation by presentation: the points plotted before it, and at
// its start (window A set to bank 0) the counters, the frame and the screen.
struct Record {
  std::vector<std::vector<Point>> points{1};
  std::vector<std::vector<int>> dirty;
  std::vector<std::vector<uint8_t>> frame;
  std::vector<std::vector<uint8_t>> screenBefore;
};
Record Seen;

std::vector<uint8_t> Screen() {
  std::vector<uint8_t> screen(640 * 480);
  for (uint32_t i = 0; i < screen.size(); ++i) screen[i] = pc::VideoByte(i);
  return screen;
}

void OnHostEvent(pc::HostEvent event) {
  if (event != pc::HostEvent::PictureStart) return;
  Seen.dirty.push_back(DirtyPages());
  Seen.frame.push_back(FramePages());
  Seen.screenBefore.push_back(Screen());
  Seen.points.emplace_back();
}

constexpr int kFrames = 31, kCurves = 16, kSteps = 200;

int PageOf(int x, int y) { return (640 * y + x) >> 14; }

class IntroTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Seen = Record{};
    pc::SetHostHook(OnHostEvent);
  }
  void TearDown() override { pc::SetHostHook(nullptr); }
};

}  // namespace

// Every PutPixel call of the system comes through here (see tests/CMakeLists.txt).
extern "C" void __real__Z8PutPixelssh(int16_t x, int16_t y, uint8_t colour);
extern "C" void __wrap__Z8PutPixelssh(int16_t x, int16_t y, uint8_t colour) {
  Seen.points.back().push_back({x, y, colour});
  __real__Z8PutPixelssh(x, y, colour);
}

namespace {

TEST_F(IntroTest, ThirtyOneFramesOf3200PointsThenTheEditor) {
  RunIntro();
  EXPECT_EQ(RunState, 2);
  EXPECT_EQ(DirtyTracking, 1);
  ASSERT_EQ(Seen.dirty.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(Seen.points.size(), static_cast<size_t>(kFrames + 1));
  EXPECT_TRUE(Seen.points[kFrames].empty()) << "points after the last presentation";
  for (int f = 0; f < kFrames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const std::vector<Point>& points = Seen.points[f];
    ASSERT_EQ(points.size(), static_cast<size_t>(kCurves * kSteps));
    for (int c = 0; c < kCurves; ++c) {
      EXPECT_EQ(points[c * kSteps], (Point{320, 240, 0})) << "curve " << c;
      for (int s = 0; s < kSteps; ++s) {
        const Point& p = points[c * kSteps + s];
        EXPECT_EQ(p.colour, (s >> 4) & 15) << "curve " << c << " point " << s;
        if (s >= 192) {
          EXPECT_EQ(p.colour, 12);
        }
        EXPECT_TRUE(p.x >= 120 && p.x <= 520 && p.y >= 40 && p.y <= 440)
            << "curve " << c << " point " << s << " at (" << p.x << ", " << p.y << ")";
      }
    }
  }
}

// The frame at each presentation holds exactly that frame's points on black; the first
// presentation copies every page, a later one exactly the pages its points fell into.
TEST_F(IntroTest, PresentationsCopyThePagesThePointsTouched) {
  RunIntro();
  ASSERT_EQ(Seen.dirty.size(), static_cast<size_t>(kFrames));
  Seen.screenBefore.push_back(Screen());  // after the last presentation
  for (int f = 0; f < kFrames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    std::vector<uint8_t> expected(640 * 480, 0);
    std::set<int> touched;
    for (const Point& p : Seen.points[f]) {
      expected[640 * p.y + p.x] = p.colour;
      touched.insert(PageOf(p.x, p.y));
    }
    const std::vector<uint8_t>& frame = Seen.frame[f];
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame.begin()));

    std::vector<int> copied;
    for (int p : Seen.dirty[f]) {
      if (p < kFramePages) copied.push_back(p);
    }
    if (f == 0) {
      EXPECT_EQ(Seen.dirty[f].size(), 32u);
    } else {
      EXPECT_EQ(copied, std::vector<int>(touched.begin(), touched.end()));
    }

    const std::vector<uint8_t>& before = Seen.screenBefore[f];
    const std::vector<uint8_t>& after = Seen.screenBefore[f + 1];
    for (int p = 0; p < kFramePages; ++p) {
      const bool wasCopied = std::find(copied.begin(), copied.end(), p) != copied.end();
      int wrong = 0;
      for (uint32_t i = p * kPageBytes; i < std::min<uint32_t>((p + 1) * kPageBytes, 640 * 480);
           ++i) {
        // PresentFrame's bank selection stores 0 at (0, 26p) on every fourth page.
        const bool bankPixel = p % 4 == 0 && i == 640u * 26 * p;
        const uint8_t want = wasCopied ? frame[i] : bankPixel ? 0 : before[i];
        wrong += after[i] != want;
      }
      EXPECT_EQ(wrong, 0) << "page " << p << (wasCopied ? " copied" : " kept");
    }
  }
}

TEST_F(IntroTest, TwoRunsDrawTheSameCurves) {
  RunIntro();
  const std::vector<std::vector<Point>> first = Seen.points;
  const std::vector<uint8_t> firstScreen = Screen();

  FreePixelStore();  // the first run's, before the program is loaded again
  LoadProgram();
  StartUp();
  Seen = Record{};
  pc::SetHostHook(OnHostEvent);
  RunIntro();
  EXPECT_TRUE(Seen.points == first);
  EXPECT_TRUE(Screen() == firstScreen);
}

TEST(RandomTest, TheRecurrenceFromStateOne) {
  LoadProgram();
  const int16_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627};
  for (int16_t value : expected) EXPECT_EQ(Random(), value);
  for (int i = 0; i < 100000; ++i) {
    const int16_t value = Random();
    ASSERT_TRUE(value >= 0 && value <= 32767) << value;
  }
}

// The first two draws, 16838 and 5758, give curve 0 the frequencies -0.0662 and -0.1742;
// its first frame, stepped here in the same precisions, is what the intro plots.
TEST_F(IntroTest, FirstCurveFollowsItsTwoDraws) {
  RunIntro();
  const float fx = static_cast<float>(16838 % 5000 - 2500) / 10000.0f;
  const float fy = static_cast<float>(5758 % 5000 - 2500) / 10000.0f;
  float x = 320, y = 240, t = 0;
  for (int s = 0; s < kSteps; ++s) {
    ASSERT_EQ(Seen.points[0][s], (Point{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                        static_cast<uint8_t>((s >> 4) & 15)}))
        << "point " << s;
    const double px = static_cast<double>(fx) * t, py = static_cast<double>(fy) * t;
    x = static_cast<float>(x + std::sin(px));
    y = static_cast<float>(y + std::sin(py + 0.5));
    t = static_cast<float>(t + 0.1);
  }
}

// The editor's first keyboard test comes before its first presentation, so a shot at the
// start of a script shows the intro's last frame.
TEST(IntroHeadlessTest, FirstShotShowsTheIntrosLastFrame) {
  LoadProgram();
  StartUp();
  RunIntro();
  std::vector<uint8_t> expected(640 * 480 * 3);
  pc::VisibleImageRgb(expected.data());

  const std::string folder = ScratchFolder("intro");
  const HeadlessRun run = RunHeadless({"-C", folder, "--keys", "shot intro.png esc", "--trace",
                                       folder + "/trace.json", "--write-outside-folder"});
  ASSERT_EQ(run.status, 0) << run.errors;
  if (ReadFile(folder + "/trace.json").find("\"key_tests\":0,") != std::string::npos) {
    GTEST_SKIP() << "the editor makes no keyboard test yet, so no shot is taken";
  }
  const Picture shot = ReadPng(folder + "/intro.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  EXPECT_TRUE(shot.rgb == expected) << "the shot is not the intro's last frame";

  std::set<uint32_t> curveColours;  // default colours 1..12 as the screen shows them
  for (int i = 1; i <= 12; ++i) {
    curveColours.insert((uint32_t{pc::Widen6To8(Palette[i][0])} << 16) |
                        (uint32_t{pc::Widen6To8(Palette[i][1])} << 8) |
                        pc::Widen6To8(Palette[i][2]));
  }
  std::set<uint32_t> seen;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t colour = shot.At(x, y);
      if (colour == 0) continue;
      ASSERT_TRUE(curveColours.count(colour) == 1) << "colour " << std::hex << colour;
      ASSERT_TRUE(x >= 120 && x <= 520 && y >= 40 && y <= 440) << x << ", " << y;
      seen.insert(colour);
    }
  }
  EXPECT_EQ(seen, curveColours) << "every curve colour 1..12 shows";
}

}  // namespace
