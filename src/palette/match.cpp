// Colour matching: the nearest palette entry for a colour, or a newly claimed one.
#include <cstring>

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

static int32_t Distance(int i, int16_t red, int16_t green, int16_t blue) {
  const int32_t dr = Palette[i][0] - red;
  const int32_t dg = Palette[i][1] - green;
  const int32_t db = Palette[i][2] - blue;
  return ((dr * dr + dg * dg + db * db) << 8) | i;  // at most 3 x 63^2 before the shift
}

BRICKYARD_SCAN_CLONES static int32_t NearestEntry(int16_t red, int16_t green, int16_t blue) {
  int32_t best = int32_t{32767} << 8;
  for (int i = 0; i < 256; ++i) {
    const int32_t candidate = Distance(i, red, green, blue);
    best = candidate < best ? candidate : best;
  }
  return best;
}

// A library repeats its colours, so each colour's scan result is kept with the PaletteFill
// it was taken at. While only MatchColour's own claims change the palette, the entries
// written since are exactly those from that fill up to today's: scanning them alone brings
// the result up to date, unless its own entry is among them (a colour found above the fill,
// since overwritten by a claim), which takes a full scan. Any other change of the palette
// (InitDefaultPalette, a direct write) shows against MatchedPalette, the palette as
// MatchColour last left it, and starts a new round, in which no earlier result counts.
// So every answer and every claim is the one a full scan gives.
struct MatchRecord {
  int32_t nearest;  // (distance << 8) | index, as NearestEntry returns it
  uint16_t round;   // MatchRound when taken; 0: never
  uint8_t fill;     // PaletteFill when taken
};
static MatchRecord MatchRecords[1 << 15];  // by key >> 1: bit 0 carries no colour
static uint16_t MatchRound = 1;
static uint8_t MatchedPalette[256][3];
static uint8_t MatchedFill;

static void StartMatchRound() {
  std::memcpy(MatchedPalette, Palette, sizeof MatchedPalette);
  MatchedFill = PaletteFill;
  if (++MatchRound == 0) {  // after 65,535 rounds: forget the old rounds' numbers as well
    std::memset(MatchRecords, 0, sizeof MatchRecords);
    MatchRound = 1;
  }
}

// Entries PaletteFill..255 take part in the search too; while the library loads they
// are still black, and entry 0 comes first, so none of them is ever the answer.
uint8_t MatchColour(ColourKey key) {
  const int16_t red = static_cast<int16_t>(((key >> 11) & 31) * 2);
  const int16_t green = static_cast<int16_t>(((key >> 6) & 31) * 2);
  const int16_t blue = static_cast<int16_t>(((key >> 1) & 31) * 2);

  MatchRecord& record = MatchRecords[key >> 1];
  const int found = record.nearest & 0xFF;
  // An exact match found below the fill of its time stands while the entries up to its own
  // are as they were: no entry comes nearer than 0, nor ties it from a lower index, and
  // nothing is claimed. So only those entries need comparing.
  if (record.round == MatchRound && record.nearest >> 8 == 0 && found < record.fill &&
      std::memcmp(Palette, MatchedPalette, 3 * (found + 1)) == 0) {
    return static_cast<uint8_t>(found);
  }

  if (PaletteFill != MatchedFill || std::memcmp(Palette, MatchedPalette, sizeof Palette) != 0) {
    StartMatchRound();
  }
  int32_t nearest;
  if (record.round == MatchRound && (found < record.fill || found >= PaletteFill)) {
    nearest = record.nearest;
    for (int i = record.fill; i < PaletteFill; ++i) {
      const int32_t candidate = Distance(i, red, green, blue);
      nearest = candidate < nearest ? candidate : nearest;
    }
  } else {
    nearest = NearestEntry(red, green, blue);
  }

  // Entry 255 is never claimed: once PaletteFill reaches it, every colour takes its nearest.
  if (PaletteFill != 255 && (nearest >> 8) > kClaimDistance) {
    Palette[PaletteFill][0] = MatchedPalette[PaletteFill][0] = static_cast<uint8_t>(red);
    Palette[PaletteFill][1] = MatchedPalette[PaletteFill][1] = static_cast<uint8_t>(green);
    Palette[PaletteFill][2] = MatchedPalette[PaletteFill][2] = static_cast<uint8_t>(blue);
    nearest = PaletteFill;  // distance 0: every other entry is farther than kClaimDistance
    MatchedFill = ++PaletteFill;
  }
  record = {nearest, MatchRound, PaletteFill};
  return static_cast<uint8_t>(nearest & 0xFF);
}
