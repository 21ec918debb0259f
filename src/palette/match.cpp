// Colour matching: the nearest palette entry for a colour, or a newly claimed one.
#include "palette/palette.h"

// The scan keeps distance and index in one value, (distance << 8) | index, and takes its
// minimum: the smaller distance wins, and of equal distances the lower index, exactly as
// a strictly-less comparison in ascending order gives. On x86-64 the scan is also built
// for AVX2, which the loader picks at run time when the processor has it.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__EMSCRIPTEN__)
#define BRICKYARD_SCAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BRICKYARD_SCAN_CLONES
#endif

BRICKYARD_SCAN_CLONES static int32_t NearestEntry(int16_t red, int16_t green, int16_t blue) {
  int32_t best = int32_t{32767} << 8;
  for (int i = 0; i < 256; ++i) {
    const int32_t dr = Palette[i][0] - red;
    const int32_t dg = Palette[i][1] - green;
    const int32_t db = Palette[i][2] - blue;
    const int32_t candidate = ((dr * dr + dg * dg + db * db) << 8) | i;  // at most 3 x 63^2
    best = candidate < best ? candidate : best;
  }
  return best;
}

// Entries PaletteFill..255 take part in the search too; while the library loads they
// are still black, and entry 0 comes first, so none of them is ever the answer.
uint8_t MatchColour(ColourKey key) {
  const int16_t red = static_cast<int16_t>(((key >> 11) & 31) * 2);
  const int16_t green = static_cast<int16_t>(((key >> 6) & 31) * 2);
  const int16_t blue = static_cast<int16_t>(((key >> 1) & 31) * 2);

  const int32_t nearest = NearestEntry(red, green, blue);
  const int16_t best = static_cast<int16_t>(nearest >> 8);
  uint8_t bestIndex = static_cast<uint8_t>(nearest & 0xFF);

  // Entry 255 is never claimed: once PaletteFill reaches it, every colour takes its nearest.
  if (PaletteFill != 255 && best > 4) {
    Palette[PaletteFill][0] = static_cast<uint8_t>(red);
    Palette[PaletteFill][1] = static_cast<uint8_t>(green);
    Palette[PaletteFill][2] = static_cast<uint8_t>(blue);
    bestIndex = PaletteFill;
    ++PaletteFill;
  }
  return bestIndex;
}
