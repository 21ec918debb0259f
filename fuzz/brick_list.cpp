// Fuzz target: the brick list reader on arbitrary bytes, over a folder of fixture bricks.
#include <string>

#include "app/app.h"
#include "bmp_maker.h"
#include "brick_fixture.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "palette/palette.h"
#include "reference.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("brick_list");
  InScratchFolder here;
  // Written once for the whole run; each input then replaces only Bricks.lst.
  WriteFixtureBricks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  const std::string list(reinterpret_cast<const char*>(data), size);
  if (!WriteBytes("Bricks.lst", list)) Fail("cannot write Bricks.lst", "set-up");
  // Has to precede the load, which needs the pixel store readied here; CheckLoadedLibrary gives it
  // back.
  StartLibraryLoad();
  LoadBrickList("Bricks.lst");
  // Taken from the raw bytes, not from what the program loaded.
  const std::vector<std::string> names = ScanListNames(list);
  CheckLoadedLibrary(names);
  return 0;
}
