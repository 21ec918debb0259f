// The sample brick library in samples/: it loads whole, within the palette, and reads
// the same through ImageMagick as through the loader.
#include <unistd.h>

#include <string>

#include "bricks/bricks.h"
#include "palette/palette.h"
#include "support/bmp.h"
#include "support/host_system.h"
#include "support/machine.h"

namespace {

const std::string kSamples = std::string(BRICKYARD_SOURCE_DIR) + "/samples";

class SampleLibrary : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_EQ(chdir(kSamples.c_str()), 0);
    LoadBrickList("Bricks.lst");
  }
  void TearDown() override {
    ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0);
    MachineTest::TearDown();
  }
};

TEST_F(SampleLibrary, LoadsWholeWithinThePalette) {
  int shortBricks = 0, tallBricks = 0;
  for (int k = 0; k < BrickCount; ++k) ++((BrickTable[k] & 1) ? tallBricks : shortBricks);
  EXPECT_GE(shortBricks, 16);
  EXPECT_GE(tallBricks, 4);
  EXPECT_FALSE(PixelStoreFull);
  EXPECT_LT(PaletteFill, 255) << "the samples' colours no longer all get entries of their own";
  RecordProperty("PaletteFill", PaletteFill);

  // Each brick is framed by a ring of black, the colour the cursor paints over it with.
  for (int k = 0; k < BrickCount; ++k) {
    const int rows = (BrickTable[k] & 1) ? 32 : 16;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (x != 0 && x != 31 && y != 0 && y != rows - 1) continue;
        ASSERT_EQ(StoredColour(k, y * 32 + x), 0u) << "brick " << k << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(SampleLibrary, CommentsEndAtCarriageReturns) {
  // Every line ends in CR LF: with a bare LF a comment would swallow the names after it.
  const std::string list = ReadFile("Bricks.lst");
  ASSERT_FALSE(list.empty());
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != '\n') continue;
    ASSERT_TRUE(i > 0 && list[i - 1] == '\r') << "bare LF at byte " << i;
  }
  EXPECT_EQ(list.back(), '\n');
}

TEST_F(SampleLibrary, ReadsAsImageMagickSeesIt) {
  const std::string why = WhyNoImageMagickShell();
  if (!why.empty()) GTEST_SKIP() << why;
  // Brick k is the k-th name of the list; every one is a plain 24-bit BMP.
  const std::string list = ReadFile("Bricks.lst");
  int k = 0;
  size_t at = 0;
  while (at < list.size()) {
    const size_t lineEnd = list.find("\r\n", at);
    const std::string line = list.substr(at, lineEnd - at);
    at = lineEnd == std::string::npos ? list.size() : lineEnd + 2;
    if (line.empty() || line[0] == ';') continue;
    const std::string name = line.substr(0, line.find(' '));
    SCOPED_TRACE(name);
    ASSERT_LT(k, BrickCount);
    const int rows = (BrickTable[k] & 1) ? 32 : 16;
    ExpectPlainBmpHeader(ReadFile(name), rows);
    ExpectBrickMatchesBmp(k, kSamples + "/" + name, rows);
    ++k;
  }
  EXPECT_EQ(k, BrickCount);
}

}  // namespace
