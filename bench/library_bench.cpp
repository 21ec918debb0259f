// The brick library: loading 128 bricks with 239 colours through LoadBrickList, and the
// colour matching that each of their 65,536 pixels goes through.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench.h"
#include "bricks/bricks.h"
#include "palette/palette.h"
#include "platform/pc_services.h"

namespace {

// Enters the scratch library for the life of a benchmark.
class InLibrary {
 public:
  InLibrary()
      : ok_(getcwd(here_, sizeof here_) != nullptr && chdir(LibraryFolder().c_str()) == 0) {}
  ~InLibrary() {
    if (ok_ && chdir(here_) != 0) std::perror("brickyard-bench: cannot leave the library");
  }
  bool ok() const { return ok_; }

 private:
  char here_[4096];
  bool ok_;
};

// What the editor's start does before the list is read; PixelFill and PixelStoreFull,
// which the program never resets, are set back too so that each load fills the same store,
// and the palette is black again as at program start, so that each load claims its colours.
void LoadLibrary() {
  std::memset(Palette, 0, sizeof Palette);
  InitDefaultPalette();
  BrickCount = 0;
  PixelFill = 0;
  PixelStoreFull = 0;
  LoadBrickList("Bricks.lst");
}

bool Loaded(benchmark::State& state) {
  if (BrickCount == kLibraryBricks && PaletteFill == 16 + kLibraryColours) return true;
  state.SkipWithError(("the library loaded " + std::to_string(BrickCount) +
                       " bricks and filled the palette to " + std::to_string(PaletteFill))
                          .c_str());
  return false;
}

void LoadBricks(benchmark::State& state) {
  InLibrary folder;
  if (!folder.ok()) return state.SkipWithError("cannot enter the library folder");
  StartMachine();
  LoadLibrary();
  if (!Loaded(state)) return;
  for (auto _ : state) LoadLibrary();
  state.counters["bricks"] = BrickCount;
}
BENCHMARK(LoadBricks)->Name("library/load")->Unit(benchmark::kMillisecond);

// The load's floor: the same 128 files opened, read and closed through the same file
// services and in the same steps as the loader reads them (the height byte at offset 22,
// then the pixels from offset 54), with no matching and no tables.
void ReadBricks(benchmark::State& state) {
  InLibrary folder;
  if (!folder.ok()) return state.SkipWithError("cannot enter the library folder");
  StartMachine();
  char names[kLibraryBricks][16];
  for (int brick = 0; brick < kLibraryBricks; ++brick) {
    std::snprintf(names[brick], sizeof names[brick], "brick%03d.bmp", brick);
  }
  static uint8_t pixels[32 * 16 * 3];
  size_t read = 0;
  for (auto _ : state) {
    read = 0;
    for (const char* name : names) {
      FileStream* stream = StreamOpen(name, "rb");
      if (stream == nullptr) break;
      uint8_t height = 0;
      if (StreamSeek(stream, 22) == 0) read += StreamRead(&height, 1, 1, stream);
      if (StreamSeek(stream, 54) == 0) read += StreamRead(pixels, 1, sizeof pixels, stream);
      StreamClose(stream);
    }
    benchmark::ClobberMemory();
    if (read != kLibraryBricks * (1 + sizeof pixels)) {
      state.SkipWithError("the library's bricks do not all open and read whole");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(read);
}
BENCHMARK(ReadBricks)->Name("library/read")->Unit(benchmark::kMillisecond);

// One match against the palette as the library leaves it (239 colours claimed, none left),
// for keys of the library's colours and of colours between them.
void Match(benchmark::State& state) {
  InLibrary folder;
  if (!folder.ok()) return state.SkipWithError("cannot enter the library folder");
  StartMachine();
  LoadLibrary();
  if (!Loaded(state)) return;
  uint16_t key = 1;
  for (auto _ : state) {
    key = static_cast<uint16_t>(key * 25173 + 13849) | 1;  // wanders over the keys
    benchmark::DoNotOptimize(MatchColour(key));
  }
}
BENCHMARK(Match)->Name("palette/match");

}  // namespace
