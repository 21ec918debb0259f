// Fuzz target: the bitmap loader on one arbitrary file.
#include <string>

#include "app/app.h"
#include "bmp_maker.h"
#include "brick_fixture.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "palette/palette.h"

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("brick_bitmap");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  const std::string file(reinterpret_cast<const char*>(data), size);
  // Each input overwrites the same file, so nothing of the previous one remains.
  if (!WriteBytes("x.bmp", file)) Fail("cannot write x.bmp", "set-up");
  // Allocates the pixel store that CheckLoadedLibrary frees, so the two calls must stay paired
  // around the load.
  StartLibraryLoad();
  LoadBrickBitmap("x.bmp");
  CheckLoadedLibrary({"x.bmp"});
  return 0;
}
