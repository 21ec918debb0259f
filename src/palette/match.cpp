// Colour matching: the nearest palette entry for a colour, or a newly claimed one.
#include "palette/palette.h"

// Entries PaletteFill..255 take part in the search too; while the library loads they
// are still black, and entry 0 comes first, so none of them is ever the answer.
uint8_t MatchColour(ColourKey key) {
  const int16_t red = static_cast<int16_t>(((key >> 11) & 31) * 2);
  const int16_t green = static_cast<int16_t>(((key >> 6) & 31) * 2);
  const int16_t blue = static_cast<int16_t>(((key >> 1) & 31) * 2);

  int16_t best = 32767;
  uint8_t bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    const int16_t dr = static_cast<int16_t>(Palette[i][0] - red);
    const int16_t dg = static_cast<int16_t>(Palette[i][1] - green);
    const int16_t db = static_cast<int16_t>(Palette[i][2] - blue);
    const int16_t distance = static_cast<int16_t>(dr * dr + dg * dg + db * db);  // at most 3 x 63^2
    if (distance < best) {
      best = distance;
      bestIndex = static_cast<uint8_t>(i);
    }
  }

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
