// Fuzz target: the whole editor on an arbitrary keystroke stream (see key_stream.h), the
// prompt, saves and loads included, in a scratch folder with a small library.
#include "editor_fixture.h"
#include "fuzz_support.h"

static bool FixtureTouched = false;  // the last input asked for a save

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("editor_keys");
  InScratchFolder here;
  WriteEditorFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchFolder here;
  if (FixtureTouched) RestoreEditorFixture();
  FixtureTouched = RunKeyStream(data, size);
  return 0;
}
