// Fuzz target: PNG to brick bitmap (PngToBrickBitmap, and `brickyard-level brick` around
// it). A picture it takes becomes a bitmap with the loader's header for 32 x 16 or 32 x 32
// pixels, written by the command byte for byte, which the editor's loader loads as one
// short or tall brick, as the reference loader does. A picture it refuses gets one line,
// leaves the bitmap given untouched, and the command writes no file.
#include "png_brick.h"

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

#include "bmp_maker.h"
#include "brick_fixture.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "level_tool.h"

namespace {

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::set<std::string> Listing() {
  std::set<std::string> names;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) names.insert(entry->d_name);
    closedir(folder);
  }
  return names;
}

std::string ReadAll(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return "";
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

void CheckBitmap(const std::vector<uint8_t>& bmp) {
  if (bmp.size() < 54) Fail("a bitmap without its header", "png");
  const uint32_t height = Word(bmp, 22);
  if (height != 16 && height != 32) Fail("height " + std::to_string(height), "png");
  const uint32_t pixels = 32 * height * 3;
  const bool header = bmp[0] == 'B' && bmp[1] == 'M' && Word(bmp, 2) == 54 + pixels &&
                      Word(bmp, 10) == 54 && Word(bmp, 14) == 40 && Word(bmp, 18) == 32 &&
                      (bmp[26] | bmp[27] << 8) == 1 && (bmp[28] | bmp[29] << 8) == 24 &&
                      Word(bmp, 30) == 0 && Word(bmp, 34) == pixels;
  if (!header || bmp.size() != 54 + pixels)
    Fail("a bitmap header the loader does not expect", "png");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("png_brick");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  const std::vector<uint8_t> png(data, data + size);
  const std::vector<uint8_t> untouched = {1, 2, 3};
  std::vector<uint8_t> bmp = untouched;
  std::string error;
  const bool made = PngToBrickBitmap(png, &bmp, &error);
  if (!made) {
    if (error.empty() || error.find('\n') != std::string::npos)
      Fail("a refusal without a reason in one line: " + error, "png");
    if (bmp != untouched) Fail("a refused picture changed the bitmap", "png");
  } else {
    CheckBitmap(bmp);
  }

  if (!WriteBytes("in.png", std::string(png.begin(), png.end())))
    Fail("cannot write in.png", "set-up");
  const std::set<std::string> before = Listing();
  ToolOptions options;
  options.command = "brick";
  options.inputs = {"in.png"};
  options.output = "out.bmp";
  options.quiet = true;  // no "wrote" line for every input
  int status;
  {
    Redirected quiet(2, "/dev/null");
    status = RunBrick(options, &error);
  }
  if (!made) {
    if (status != 2 || Listing() != before)
      Fail("brick wrote a file for a refused picture", "brick");
    return 0;
  }
  if (status != 0 || ReadAll("out.bmp") != std::string(bmp.begin(), bmp.end()))
    Fail("brick did not write the bitmap", "brick");
  StartLibraryLoad();
  LoadBrickBitmap("out.bmp");
  const bool tall = Word(bmp, 22) == 32;
  if (BrickCount != 1 || ((BrickTable[0] & 1) != 0) != tall)
    Fail("the loader does not take the bitmap as one brick of its height", "loader");
  CheckLoadedLibrary({"out.bmp"});
  std::remove("out.bmp");
  return 0;
}
