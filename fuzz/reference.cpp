// Second implementations of the brick list scan, the bitmap reading and colour matching.
#include "reference.h"

#include "palette/palette.h"

// Scans brick lists and reads brick bitmaps with simple loops, for comparison with the loaders.
// ReferenceBrick packs each pixel into a 16-bit key and has ReferencePalette::Match turn it into
// an index. Match may claim a palette entry, so the result for a brick depends on the bricks
// matched into that palette before it, and their order matters.
std::vector<std::string> ScanListNames(const std::string& list) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < list.size()) {
    const auto byte = static_cast<uint8_t>(list[at]);
    if (byte == ';') {
      while (at < list.size() && list[at] != '\r') ++at;
    } else if (byte <= 32) {
      ++at;
    } else {
      std::string name;
      while (at < list.size() && name.size() < 32 && static_cast<uint8_t>(list[at]) > 32) {
        name += list[at++];
      }
      // A name cut at 32 bytes skips nothing, since the next byte may start another name.
      if (name.size() < 32 && at < list.size()) ++at;  // the separator that ended it
      names.push_back(name);
    }
  }
  return names;
}

ReferencePalette::ReferencePalette() {
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Entries 8..15 repeat the first eight with 32 added to each component: entry 9 is colour 1
      // made brighter.
      entries[i][c] = static_cast<uint8_t>(DefaultColours[i % 8][c] + (i >= 8 ? 32 : 0));
    }
  }
}

uint8_t ReferencePalette::Match(uint16_t key) {
  // Each five-bit field is doubled to the scale of the entries, so 31 becomes 62; bit 0 of the key
  // is ignored.
  const int wanted[3] = {2 * ((key >> 11) & 31), 2 * ((key >> 6) & 31), 2 * ((key >> 1) & 31)};
  int best = 32767, bestIndex = 0;
  for (int i = 0; i < 256; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += (entries[i][c] - wanted[c]) * (entries[i][c] - wanted[c]);
    // The strict comparison keeps the lowest index on a tie. Entries not claimed yet are zero and
    // take part as well.
    if (d < best) best = d, bestIndex = i;
  }
  // A distance of 4, one component off by 2, still counts as a match. Once fill reaches 255
  // nothing more is claimed, and the nearest entry is used however far off it is.
  if (fill != 255 && best > 4) {
    for (int c = 0; c < 3; ++c) entries[fill][c] = static_cast<uint8_t>(wanted[c]);
    bestIndex = fill++;
  }
  return static_cast<uint8_t>(bestIndex);
}

bool ReferenceBrick(const std::string& file, ReferencePalette& palette, bool* tall,
                    std::vector<uint8_t>* pixels) {
  // The height byte at offset 22 decides how many pixels are needed, so it must be readable before
  // the full length can be checked.
  if (file.size() < 23) return false;
  *tall = static_cast<uint8_t>(file[22]) != 16;
  const size_t count = *tall ? 1024 : 512;
  if (file.size() < 54 + 3 * count) return false;
  pixels->clear();
  for (size_t i = 0; i < count; ++i) {
    const auto blue = static_cast<uint8_t>(file[54 + 3 * i]);
    const auto green = static_cast<uint8_t>(file[55 + 3 * i]);
    const auto red = static_cast<uint8_t>(file[56 + 3 * i]);
    // Pixels are stored blue first, while red takes the top bits of the key. White, 255 in all
    // three, gives 63488 + 1984 + 62 + 1 = 65535.
    const auto key =
        static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 3) << 6) | ((blue >> 3) << 1) | 1);
    pixels->push_back(palette.Match(key));
  }
  return true;
}
