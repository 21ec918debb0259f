// The brick bitmap loader: brick table entries, pixel store contents, colour keys, and
// what becomes of files that are missing, short or too many for the store.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bricks/bricks.h"
#include "palette/palette.h"
#include "support/bmp.h"
#include "support/host_system.h"
#include "support/machine.h"

namespace {

using BrickBitmap = FolderMachineTest;

std::vector<uint32_t> Pixels(int count, uint32_t rgb) {
  return std::vector<uint32_t>(static_cast<size_t>(count), rgb);
}

TEST_F(BrickBitmap, ShortTallShortFillTheTablesInOrder) {
  WriteFile("short.bmp", SolidBmp(16, 0xC02020));
  WriteFile("tall.bmp", SolidBmp(32, 0x20C020));
  LoadBrickBitmap("short.bmp");
  LoadBrickBitmap("tall.bmp");
  LoadBrickBitmap("short.bmp");
  EXPECT_EQ(BrickCount, 3);
  EXPECT_EQ(BrickTable[0], 0);
  EXPECT_EQ(BrickTable[1], 513);
  EXPECT_EQ(BrickTable[2], 1536);
  EXPECT_EQ(PixelFill, 2048);
  EXPECT_EQ(PaletteFill, 18);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(StoredColour(1, i), SixBit(0x20C020)) << "pixel " << i;
  EXPECT_EQ(StoredColour(2, 511), SixBit(0xC02020));
}

TEST_F(BrickBitmap, Byte22DecidesShortOrTall) {
  struct HeightCase {
    int heightByte;
    bool tall;
  };
  for (const HeightCase c :
       {HeightCase{16, false}, HeightCase{32, true}, HeightCase{0, true}, HeightCase{17, true}}) {
    SCOPED_TRACE("byte 22 = " + std::to_string(c.heightByte));
    TearDown();
    SetUp();
    // 1024 pixels in the file whatever the header says; the last one stands out.
    std::vector<uint32_t> pixels = Pixels(1024, 0x4080C0);
    pixels[511] = 0xF0F000;
    pixels[1023] = 0x00F0F0;
    std::string bytes = BmpBytes(32, pixels);
    bytes[22] = static_cast<char>(c.heightByte);
    WriteFile("brick.bmp", bytes);
    LoadBrickBitmap("brick.bmp");
    ASSERT_EQ(BrickCount, 1);
    EXPECT_EQ(BrickTable[0], c.tall ? 1 : 0);
    EXPECT_EQ(PixelFill, c.tall ? 1024 : 512);
    EXPECT_EQ(StoredColour(0, 511), SixBit(0xF0F000));
    if (c.tall) {
      EXPECT_EQ(StoredColour(0, 1023), SixBit(0x00F0F0));
    }
  }
}

TEST_F(BrickBitmap, PixelsAreKeyedFromTheirTopFiveBits) {
  // File order blue, green, red; the low three bits of each component are dropped.
  std::vector<uint32_t> pixels = Pixels(512, 0x070707);
  pixels[1] = 0xFFFFFF;
  pixels[2] = 0xF80000;
  pixels[3] = 0x00F800;
  pixels[4] = 0x0000F8;
  pixels[5] = 0x081020;
  pixels[6] = 0x0F1727;
  WriteFile("keys.bmp", BmpBytes(16, pixels));
  LoadBrickBitmap("keys.bmp");
  EXPECT_EQ(PixelStore[0], 0) << "(7, 7, 7) is the key of black";
  EXPECT_EQ(PixelStore[1], 15) << "(255, 255, 255) is key 0xFFFF";
  EXPECT_EQ(StoredColour(0, 2), 0x3E0000u);
  EXPECT_EQ(StoredColour(0, 3), 0x003E00u);
  EXPECT_EQ(StoredColour(0, 4), 0x00003Eu);
  EXPECT_EQ(StoredColour(0, 5), 0x020408u);
  EXPECT_EQ(PixelStore[6], PixelStore[5]);
  EXPECT_EQ(PaletteFill, 20);
  for (int i = 7; i < 512; ++i) ASSERT_EQ(PixelStore[i], 0) << "pixel " << i;
}

TEST_F(BrickBitmap, PixelsAreStoredInFileOrder) {
  // The first triple is the top-left of the brick as drawn, the 32nd the top-right,
  // the first of the last file row the bottom-left, the last triple the bottom-right.
  std::vector<uint32_t> pixels = Pixels(512, 0x303030);
  pixels[0] = 0xF80000;
  pixels[31] = 0x00F800;
  pixels[480] = 0x0000F8;
  pixels[511] = 0xF8F800;
  WriteFile("corners.bmp", BmpBytes(16, pixels));
  LoadBrickBitmap("corners.bmp");
  for (int i = 0; i < 512; ++i) EXPECT_EQ(StoredColour(0, i), SixBit(pixels[i])) << "pixel " << i;
}

TEST_F(BrickBitmap, AFileThatDoesNotOpenIsABlankShortBrick) {
  WriteFile("red.bmp", SolidBmp(32, 0xE01010));
  ASSERT_TRUE(std::filesystem::create_directory("folder.bmp"));
  std::memset(PixelStore, 0xEE, 65536);
  LoadBrickBitmap("missing.bmp");
  LoadBrickBitmap("folder.bmp");
  LoadBrickBitmap("red.bmp");
  ASSERT_EQ(BrickCount, 3);
  EXPECT_EQ(BrickTable[0], 0);
  EXPECT_EQ(BrickTable[1], 512);
  EXPECT_EQ(BrickTable[2], 1025);
  EXPECT_EQ(PixelFill, 2048);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(PixelStore[i], 0) << "byte " << i;
  EXPECT_EQ(StoredColour(2, 0), SixBit(0xE01010));
  EXPECT_EQ(PaletteFill, 17);
}

TEST_F(BrickBitmap, MissingBytesOfAShortFileReadAsZero) {
  // A short brick with ten pixels, and a file that ends before byte 22 (a tall brick).
  std::string bytes = BmpBytes(16, Pixels(10, 0xA0A0F0));
  WriteFile("ten.bmp", bytes);
  WriteFile("stub.bmp", bytes.substr(0, 22));
  std::memset(PixelStore, 0xEE, 65536);
  LoadBrickBitmap("ten.bmp");
  LoadBrickBitmap("stub.bmp");
  ASSERT_EQ(BrickCount, 2);
  EXPECT_EQ(BrickTable[0], 0);
  EXPECT_EQ(BrickTable[1], 513);
  EXPECT_EQ(PixelFill, 1536);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StoredColour(0, i), SixBit(0xA0A0F0));
  for (int i = 10; i < 1536; ++i) ASSERT_EQ(PixelStore[i], 0) << "byte " << i;
  EXPECT_EQ(PixelStore[1536], 0xEE);
}

TEST_F(BrickBitmap, TheStoreTakes128ShortBricksAndNoMore) {
  WriteFile("first.bmp", SolidBmp(16, 0xE02020));
  WriteFile("other.bmp", SolidBmp(16, 0x2020E0));
  LoadBrickBitmap("first.bmp");
  for (int k = 1; k < 140; ++k) LoadBrickBitmap("other.bmp");
  EXPECT_EQ(BrickCount, 128);
  EXPECT_EQ(BrickTable[127], 65024);
  EXPECT_EQ(PixelStoreFull, 1);
  EXPECT_NE(PixelFill, 0) << "the fill offset wrapped round";
  for (int i = 0; i < 512; ++i) ASSERT_EQ(StoredColour(0, i), SixBit(0xE02020)) << "pixel " << i;
  for (int k = 128; k < 256; ++k) ASSERT_EQ(BrickTable[k], 0) << "entry " << k;
}

TEST_F(BrickBitmap, NoBrickLoadsAfterOneThatDidNotFit) {
  WriteFile("short.bmp", SolidBmp(16, 0xE02020));
  WriteFile("tall.bmp", SolidBmp(32, 0x20E020));
  std::memset(PixelStore, 0xEE, 65536);
  for (int k = 0; k < 127; ++k) LoadBrickBitmap("short.bmp");
  ASSERT_EQ(PixelFill, 65024);
  const uint8_t paletteFill = PaletteFill;
  LoadBrickBitmap("tall.bmp");   // needs 1024 bytes, 512 are left
  LoadBrickBitmap("short.bmp");  // would fit, but would take the tall brick's code
  LoadBrickBitmap("missing.bmp");
  EXPECT_EQ(BrickCount, 127);
  EXPECT_EQ(PixelFill, 65024);
  EXPECT_EQ(PaletteFill, paletteFill) << "a refused brick claimed colours";
  EXPECT_EQ(BrickTable[127], 0);
  for (int i = 65024; i < 65536; ++i) ASSERT_EQ(PixelStore[i], 0xEE) << "byte " << i;
}

TEST_F(BrickBitmap, TallAndShortMixFillTheStoreExactly) {
  WriteFile("short.bmp", SolidBmp(16, 0xE02020));
  WriteFile("tall.bmp", SolidBmp(32, 0x20E020));
  for (int k = 0; k < 63; ++k) LoadBrickBitmap("tall.bmp");
  LoadBrickBitmap("short.bmp");
  LoadBrickBitmap("short.bmp");
  LoadBrickBitmap("short.bmp");
  EXPECT_EQ(BrickCount, 65);
  EXPECT_EQ(BrickTable[62], 63488 | 1);
  EXPECT_EQ(BrickTable[64], 65024);
  for (int k = 0; k < BrickCount; ++k) {
    const uint32_t size = (BrickTable[k] & 1) ? 1024 : 512;
    EXPECT_LE((BrickTable[k] & 0xFFFEu) + size, 65536u) << "entry " << k;
  }
}

TEST_F(BrickBitmap, NothingIsWrittenPastTableEntry255) {
  // The store runs out long before the table; a brick count left high shows the table's end.
  WriteFile("short.bmp", SolidBmp(16, 0xE02020));
  BrickCount = 255;
  LoadBrickBitmap("short.bmp");
  LoadBrickBitmap("short.bmp");
  EXPECT_EQ(BrickCount, 256);
  EXPECT_EQ(BrickTable[255], 0);
  EXPECT_EQ(PixelFill, 512);
}

// Bitmaps written by ImageMagick and read back by it as plain RGB rows.
class ImageMagickBitmap : public BrickBitmap {
 protected:
  static std::string Shell(const std::string& command) { return command + " >/dev/null 2>&1"; }
};

TEST_F(ImageMagickBitmap, ReadsWhatConvertWrites) {
  const std::string why = WhyNoImageMagickShell();
  if (!why.empty()) GTEST_SKIP() << why;
  // A short brick with four marked corners, and a tall vertical gradient with two.
  const std::string shortBmp = folder_ + "/im_short.bmp", tallBmp = folder_ + "/im_tall.bmp";
  const std::string makeShort =
      "convert -size 32x16 xc:'#3060c0' -fill '#ff0000' -draw 'point 0,0' -fill '#00ff00'"
      " -draw 'point 31,0' -fill '#ffff00' -draw 'point 0,15' -fill '#8000ff'"
      " -draw 'point 31,15' -type TrueColor BMP3:" +
      shortBmp;
  const std::string makeTall =
      "convert -size 32x32 gradient:'#ff8000-#0040ff' -fill '#ff00ff' -draw 'point 0,31'"
      " -fill '#00ffff' -draw 'point 31,0' -type TrueColor BMP3:" +
      tallBmp;
  ASSERT_EQ(std::system(Shell(makeShort).c_str()), 0)
      << "ImageMagick's convert is needed (scripts/install-deps installs it)";
  ASSERT_EQ(std::system(Shell(makeTall).c_str()), 0);
  ExpectPlainBmpHeader(ReadFile(shortBmp), 16);
  ExpectPlainBmpHeader(ReadFile(tallBmp), 32);

  LoadBrickBitmap("im_short.bmp");
  LoadBrickBitmap("im_tall.bmp");
  ASSERT_EQ(BrickCount, 2);
  EXPECT_EQ(BrickTable[0], 0);
  EXPECT_EQ(BrickTable[1], 513);
  ExpectBrickMatchesBmp(0, shortBmp, 16);
  ExpectBrickMatchesBmp(1, tallBmp, 32);

  // The picture's bottom-left is the brick's top-left, and so on round the corners.
  EXPECT_EQ(StoredColour(0, 0), 0x3E3E00u) << "yellow, bottom-left in a viewer";
  EXPECT_EQ(StoredColour(0, 31), 0x20003Eu) << "violet, bottom-right in a viewer";
  EXPECT_EQ(StoredColour(0, 480), 0x3E0000u) << "red, top-left in a viewer";
  EXPECT_EQ(StoredColour(0, 511), 0x003E00u) << "green, top-right in a viewer";
  EXPECT_EQ(StoredColour(1, 0), 0x3E003Eu) << "magenta, bottom-left in a viewer";
  EXPECT_EQ(StoredColour(1, 1023), 0x003E3Eu) << "cyan, top-right in a viewer";
  EXPECT_LT(PaletteFill, 255);
}

}  // namespace
