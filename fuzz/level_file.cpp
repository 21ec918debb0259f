// Fuzz target: the level loader on an arbitrary file of any size. The editor loads it,
// draws it both ways (keeping and clearing empty cells), places the eraser, a short and
// a tall brick down column 0, scrolls to the right end, loads it again over the edits and
// places bricks along a diagonal from the bottom right; the watch checks every key.
#include <string>

#include "bmp_maker.h"
#include "editor_fixture.h"
#include "fuzz_support.h"
#include "key_stream.h"

namespace {

std::string Script() {
  using namespace keys;
  std::string script = std::string(1, kLoad) + Name("f") + kEnter + kIdle + kF5;
  // Down column 0 with the eraser, back up with a short brick, down again with a tall one.
  for (int row = 0; row < 20; ++row) script += std::string(1, kSpace) + kDown;
  script += kPlus;
  for (int row = 0; row < 20; ++row) script += std::string(1, kSpace) + kUp;
  script += std::string(1, kPlus) + kPlus;
  for (int row = 0; row < 20; ++row) script += std::string(1, kSpace) + kDown;
  script += Repeat(kRight, 31) + kF5;                    // the view scrolls to its right end
  script += std::string(1, kLoad) + Name("f") + kEnter;  // loaded again over the edits
  for (int step = 0; step < 10; ++step)
    script += std::string(1, kMinus) + kSpace + kUp + kSpace + kLeft;
  return script;
}

const std::string kScript = Script();

}  // namespace

static bool FixtureTouched = false;  // the last input asked for a save

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("level_file");
  InScratchFolder here;
  WriteEditorFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  if (FixtureTouched) RestoreEditorFixture();
  if (!WriteBytes("f", std::string(reinterpret_cast<const char*>(data), size)))
    Fail("cannot write f", "set-up");
  FixtureTouched = RunKeyStream(reinterpret_cast<const uint8_t*>(kScript.data()), kScript.size());
  return 0;
}
