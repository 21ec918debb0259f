// Fixture bricks and the comparison of a loaded library with the reference loader.
#include "brick_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "bmp_maker.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "palette/palette.h"
#include "reference.h"

void WriteFixtureBricks() {
  WriteBytes("a", MakeBrickBmp(16, 1, 3));
  WriteBytes("b", MakeBrickBmp(16, 2, 40));
  WriteBytes("t", MakeBrickBmp(32, 3, 5));
  WriteBytes("u", MakeBrickBmp(32, 4, 60));
  // The header and 300 of the 1536 pixel bytes, so the file ends inside its pixels.
  WriteBytes("s", MakeBrickBmp(16, 5, 4).substr(0, 54 + 300));
  WriteBytes("e", "");
  std::string half = MakeBrickBmp(16, 6, 8);
  // Offset 22 holds the low byte of a BMP's height, so 16 becomes 0 while the 16 rows of pixels
  // stay.
  half[22] = 0;
  WriteBytes("h", half);
  mkdir("d", 0755);
}

namespace {

// The file's bytes, or false when it is not a regular file that opens.
bool ReadRegularFile(const std::string& name, std::string* bytes) {
  struct stat info;
  // Asked before opening, because on POSIX an ifstream that opens does not rule out a folder.
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// Replays the load name by name, reading the files again, and returns the first difference found.
// The files must still be as they were when the library was loaded.
std::string CompareWithReference(const std::vector<std::string>& names) {
  ReferencePalette palette;
  uint32_t fill = 0;
  size_t loaded = 0;
  char text[240];
  for (const std::string& name : names) {
    if (loaded == 256) break;
    std::string file;
    bool tall = false;
    // 512 zeros are a blank 32 x 16 brick, which stands as it is for a name that cannot be read.
    std::vector<uint8_t> pixels(512, 0);
    // The brick claims its colours in a copy, which replaces palette only once the brick has
    // fitted. Otherwise a brick left out would still raise the expected PaletteFill.
    ReferencePalette next = palette;
    if (ReadRegularFile(name, &file)) {
      // Padded to the header and 1024 pixels of three bytes, a full 32 x 32 brick, so that a file
      // cut short reads as zeros.
      file.resize(std::max(file.size(), size_t{54 + 3 * 1024}), '\0');
      ReferenceBrick(file, next, &tall, &pixels);
    }
    // Loading ends here for good; a smaller brick later in the list is not tried. At fill 65024 a
    // brick of 512 pixels still fits exactly, one of 1024 does not.
    if (fill + pixels.size() > 65536) break;
    const size_t k = loaded++;
    // Tested before BrickTable[k] and its pixels are read, so that only entries the system counts
    // as loaded are compared.
    if (k >= BrickCount) {
      std::snprintf(text, sizeof text, "brick %zu (%s) not loaded: BrickCount %u", k, name.c_str(),
                    BrickCount);
      return text;
    }
    // The offset in the pixel store with the tall flag in bit 0, which even offsets leave free: a
    // tall brick at 1536 has entry 1537.
    const auto entry = static_cast<uint16_t>(fill | (tall ? 1 : 0));
    if (BrickTable[k] != entry) {
      std::snprintf(text, sizeof text, "BrickTable[%zu] (%s) is %u, the reference says %u", k,
                    name.c_str(), BrickTable[k], entry);
      return text;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (PixelStore[fill + i] != pixels[i]) {
        std::snprintf(text, sizeof text, "brick %zu (%s) pixel %zu is %u, the reference says %u", k,
                      name.c_str(), i, PixelStore[fill + i], pixels[i]);
        return text;
      }
    }
    palette = next;
    fill += static_cast<uint32_t>(pixels.size());
  }
  // Too few bricks were caught in the loop, so a difference here means that the system loaded more
  // than the reference.
  if (BrickCount != loaded) {
    std::snprintf(text, sizeof text, "BrickCount %u, the reference loaded %zu", BrickCount, loaded);
    return text;
  }
  if (PaletteFill != palette.fill) {
    std::snprintf(text, sizeof text, "PaletteFill %u, the reference's is %d", PaletteFill,
                  palette.fill);
    return text;
  }
  // The first 16 entries are not compared here.
  for (int i = 16; i < palette.fill; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (Palette[i][c] != palette.entries[i][c]) {
        std::snprintf(text, sizeof text,
                      "palette entry %d component %d is %u, the reference says %u", i, c,
                      Palette[i][c], palette.entries[i][c]);
        return text;
      }
    }
  }
  return "";
}

// The caller loads its bricks between this and CheckLoadedLibrary, which gives back the pixel
// store allocated here.
void StartLibraryLoad() {
  LoadFreshProgram();
  AllocatePixelStore();
  InitDefaultPalette();
}

// names must be the loaded list in its order. The store is freed last because the comparison reads
// PixelStore.
void CheckLoadedLibrary(const std::vector<std::string>& names) {
  Require(CheckBrickLibrary(true), "brick library");
  Require(CheckPalette(true), "palette");
  Require(CompareWithReference(names), "reference loader");
  FreePixelStore();
}
