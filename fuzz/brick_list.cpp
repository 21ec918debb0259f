// Fuzz target: the brick list reader on arbitrary bytes, over a folder of fixture bricks.
#include <map>
#include <string>

#include "app/app.h"
#include "bmp_maker.h"
#include "brick_fixture.h"
#include "bricks/bricks.h"
#include "fuzz_support.h"
#include "invariants.h"
#include "palette/palette.h"
#include "reference.h"

namespace {
std::map<std::string, std::string> Files;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("brick_list");
  InScratchFolder here;
  Files = WriteFixtureBricks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  const std::string list(reinterpret_cast<const char*>(data), size);
  if (!WriteBytes("Bricks.lst", list)) Fail("cannot write Bricks.lst", "set-up");
  LoadFreshProgram();
  AllocatePixelStore();
  InitDefaultPalette();
  LoadBrickList("Bricks.lst");
  Require(CheckBrickLibrary(true), "brick library");
  Require(CheckPalette(true), "palette");
  const std::vector<std::string> names = ScanListNames(list);
  if (BrickCount > names.size()) Fail("more bricks loaded than the list names", "brick count");
  if (size <= 4096) Require(CompareLoadedPrefix(names, Files), "reference loader");
  FreePixelStore();
  return 0;
}
