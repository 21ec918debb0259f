// Fuzz target: the bitmap loader on many arbitrary files, named by a list (see bitmap_set.h).
#include <cstdio>

#include "app/app.h"
#include "bitmap_set.h"
#include "bmp_maker.h"
#include "brick_fixture.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "palette/palette.h"

namespace {
// The files the previous input wrote, kept between calls so that the next one can remove them.
std::vector<std::string> Written;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("brick_bitmaps");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  // Without this, a name the new input marks as missing could still be found as an older input's
  // file.
  for (const std::string& name : Written) std::remove(name.c_str());
  Written.clear();
  const BitmapSet set = DecodeBitmapSet(data, size);
  for (const auto& [name, bytes] : set.files) {
    if (!WriteBytes(name, bytes)) Fail("cannot write " + name, "set-up");
    Written.push_back(name);
  }
  if (!WriteBytes("Bricks.lst", MakeBrickList(set.names)))
    Fail("cannot write Bricks.lst", "set-up");
  StartLibraryLoad();
  LoadBrickList("Bricks.lst");
  // Takes the list rather than the files written, because order, repeats and missing names all
  // affect the expected library.
  CheckLoadedLibrary(set.names);
  return 0;
}
