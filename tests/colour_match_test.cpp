// Colour matching against the plain full scan (the fuzz targets' reference): the same entry
// for every colour, the same claims in the same order, the same palette after them, over
// random libraries, their pixels in other orders, reloads over old claims, full palettes and
// palettes written between matches.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "bricks/bricks.h"
#include "palette/palette.h"
#include "reference.h"
#include "support/bmp.h"
#include "support/machine.h"

namespace {

struct Random {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

ColourKey Key(int r, int g, int b) {
  return static_cast<ColourKey>((r << 11) | (g << 6) | (b << 1) | 1);
}

int Clamp31(int v) { return std::min(31, std::max(0, v)); }

// The pixels of one brick as keys, in file order. Libraries repeat a few colours, shade
// them in steps of one (which keeps neighbours within matching distance, so they share an
// entry or tie between two), or scatter over the whole cube.
enum class Look { Bands, Shades, Scatter, Mixed };

std::vector<ColourKey> BrickKeys(Random& random, Look look, int pixels) {
  std::vector<ColourKey> keys;
  int base[4][3];
  for (auto& colour : base) {
    for (int& c : colour) c = random.Below(32);
  }
  for (int i = 0; i < pixels; ++i) {
    const int* c = base[(i % 32) / 8];
    switch (look == Look::Mixed ? static_cast<Look>(random.Below(3)) : look) {
      case Look::Bands:
        keys.push_back(Key(c[0], c[1], c[2]));
        break;
      case Look::Shades:
        keys.push_back(Key(Clamp31(c[0] + (i % 32) / 3 - 5), Clamp31(c[1] + random.Below(3) - 1),
                           Clamp31(c[2] + i / 96)));
        break;
      default:
        keys.push_back(Key(random.Below(32), random.Below(32), random.Below(32)));
        break;
    }
  }
  // Bit 0 carries no colour; the loader always sets it, a caller might not.
  if (random.Below(4) == 0) keys[random.Below(pixels)] &= 0xFFFE;
  return keys;
}

std::vector<ColourKey> LibraryKeys(Random& random, Look look, int bricks) {
  std::vector<ColourKey> keys;
  for (int k = 0; k < bricks; ++k) {
    const std::vector<ColourKey> brick = BrickKeys(random, look, random.Below(2) ? 512 : 1024);
    keys.insert(keys.end(), brick.begin(), brick.end());
  }
  return keys;
}

// The reference takes over the palette as the system holds it now.
void Adopt(ReferencePalette* reference) {
  std::memcpy(reference->entries, Palette, sizeof Palette);
  reference->fill = PaletteFill;
}

// Every key through both; the first difference fails, naming the call.
void ExpectSameMatches(const std::vector<ColourKey>& keys, ReferencePalette* reference,
                       const char* what) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint8_t expected = reference->Match(keys[i]);
    ASSERT_EQ(MatchColour(keys[i]), expected) << what << ": call " << i << ", key " << keys[i];
    ASSERT_EQ(PaletteFill, reference->fill) << what << ": call " << i;
  }
  ASSERT_EQ(std::memcmp(Palette, reference->entries, sizeof Palette), 0) << what;
}

// Libraries loaded into a fresh program, their pixels in file order, shuffled and reversed;
// then loaded again without a fresh program, over the claims of the load before, as a
// second library load at editor start would.
TEST(ColourMatch, LibrariesInAnyOrderAgreeWithThePlainScan) {
  Random random{2463534242u};
  const Look looks[] = {Look::Bands, Look::Shades, Look::Scatter, Look::Mixed};
  for (Look look : looks) {
    std::vector<ColourKey> keys = LibraryKeys(random, look, 6 + random.Below(8));
    for (int order = 0; order < 3; ++order) {
      char what[48];
      if (order == 1) {
        for (size_t i = keys.size() - 1; i > 0; --i) {
          std::swap(keys[i], keys[static_cast<size_t>(random.Below(static_cast<int>(i + 1)))]);
        }
      }
      if (order == 2) std::reverse(keys.begin(), keys.end());
      LoadProgram();
      InitDefaultPalette();
      ReferencePalette reference;
      std::snprintf(what, sizeof what, "look %d, order %d, fresh", static_cast<int>(look), order);
      ExpectSameMatches(keys, &reference, what);

      InitDefaultPalette();
      Adopt(&reference);
      std::snprintf(what, sizeof what, "look %d, order %d, reloaded", static_cast<int>(look),
                    order);
      ExpectSameMatches(LibraryKeys(random, look, 4), &reference, what);
    }
  }
}

// Palettes set from outside: every entry random (from few values, so that ties abound),
// the fill anywhere up to 255, and entries and the fill written again between matches,
// an entry that is some colour's answer among them. Enough rewrites to outlast any count
// the matching might keep of them.
TEST(ColourMatch, PalettesWrittenBetweenMatchesAgreeWithThePlainScan) {
  Random random{88172645u};
  LoadProgram();
  ReferencePalette reference;
  for (int round = 0; round < 12; ++round) {
    const int values = round % 2 == 0 ? 64 : 4;
    for (auto& entry : Palette) {
      for (uint8_t& c : entry) c = static_cast<uint8_t>(random.Below(values) * (64 / values));
    }
    PaletteFill = static_cast<uint8_t>(round % 3 == 0 ? 255 : 16 + random.Below(240));
    Adopt(&reference);
    char what[16];
    std::snprintf(what, sizeof what, "round %d", round);
    ExpectSameMatches(LibraryKeys(random, Look::Mixed, 2), &reference, what);
  }
  std::vector<ColourKey> keys = LibraryKeys(random, Look::Bands, 1);
  for (int write = 0; write < 70000; ++write) {
    const ColourKey key = keys[static_cast<size_t>(random.Below(static_cast<int>(keys.size())))];
    if (random.Below(8) == 0) {
      PaletteFill = static_cast<uint8_t>(random.Below(256));
    } else {
      const int entry = random.Below(8) == 0 ? reference.Match(key) : random.Below(256);
      Palette[entry][random.Below(3)] = static_cast<uint8_t>(random.Below(64));
    }
    Adopt(&reference);
    const uint8_t expected = reference.Match(key);
    ASSERT_EQ(MatchColour(key), expected) << "after write " << write;
    ASSERT_EQ(PaletteFill, reference.fill) << "after write " << write;
  }
  ASSERT_EQ(std::memcmp(Palette, reference.entries, sizeof Palette), 0);
}

// A colour found above the fill, in an entry left from an earlier load, whose entry a later
// claim takes over: its next match must not answer with the entry's new colour.
TEST(ColourMatch, AnAnswerAboveTheFillThatAClaimOverwrites) {
  const ColourKey red = Key(31, 0, 0), far = Key(10, 20, 5), green = Key(0, 31, 0),
                  blue = Key(0, 0, 31);
  LoadProgram();
  InitDefaultPalette();
  EXPECT_EQ(MatchColour(red), 16);
  EXPECT_EQ(MatchColour(green), 17);
  InitDefaultPalette();               // entries 16 and 17 still hold red and green
  EXPECT_EQ(MatchColour(green), 17);  // found above the fill, nothing claimed
  EXPECT_EQ(MatchColour(far), 16);    // claims entry 16 over the old red
  EXPECT_EQ(MatchColour(green), 17);  // still there
  EXPECT_EQ(MatchColour(blue), 17);   // claims entry 17 over the old green
  EXPECT_EQ(MatchColour(green), 18);  // gone: a claim of its own
  EXPECT_EQ(PaletteFill, 19);
}

// Exact matches written around from outside: an equal colour below wins the tie, one above
// does not, and the old answer comes back with the entry below restored.
TEST(ColourMatch, AnExactMatchAndEqualColoursWrittenAroundIt) {
  const ColourKey red = Key(31, 0, 0), green = Key(0, 31, 0);
  LoadProgram();
  InitDefaultPalette();
  EXPECT_EQ(MatchColour(red), 16);
  EXPECT_EQ(MatchColour(green), 17);
  const uint8_t saved[3] = {Palette[10][0], Palette[10][1], Palette[10][2]};
  Palette[10][0] = 0, Palette[10][1] = 62, Palette[10][2] = 0;
  Palette[200][0] = 62, Palette[200][1] = 0, Palette[200][2] = 0;
  EXPECT_EQ(MatchColour(green), 10);
  EXPECT_EQ(MatchColour(red), 16);
  std::memcpy(Palette[10], saved, 3);
  EXPECT_EQ(MatchColour(green), 17);
  EXPECT_EQ(PaletteFill, 18);
}

// A remembered answer and the round it was taken in: after exactly as many rounds as the
// round number has values, the number comes round again, and by then the old answer must be
// forgotten. Each write of entry 250 below starts one round at the next match; the colour's
// entry moves in the last one, so an answer remembered from the first would be wrong.
TEST(ColourMatch, AnAnswerFromBeforeTheRoundNumberCameRoundIsForgotten) {
  const ColourKey colour = Key(10, 20, 30), other = Key(1, 0, 0);  // other: 4 from black
  LoadProgram();
  InitDefaultPalette();
  const uint8_t at5[3] = {20, 40, 60};
  std::memcpy(Palette[5], at5, 3);
  ASSERT_EQ(MatchColour(colour), 5);
  for (int round = 1; round < 65535; ++round) {
    Palette[250][2] = static_cast<uint8_t>(40 + round % 2);
    ASSERT_EQ(MatchColour(other), 0) << "round " << round;
  }
  const uint8_t far[3] = {63, 0, 0};
  std::memcpy(Palette[5], far, 3);
  std::memcpy(Palette[7], at5, 3);
  EXPECT_EQ(MatchColour(colour), 7);
  EXPECT_EQ(PaletteFill, 16);
}

// Random libraries of brick files through LoadBrickList: every stored pixel as the reference
// loader reads and matches it.
class ColourMatchLibrary : public FolderMachineTest {};

TEST_F(ColourMatchLibrary, LoadedLibrariesAgreeWithTheReferenceLoader) {
  Random random{1234567u};
  for (int library = 0; library < 3; ++library) {
    std::string list;
    std::vector<std::string> files;
    for (int k = 0; k < 40; ++k) {
      const int height = random.Below(3) == 0 ? 32 : 16;
      const std::vector<ColourKey> keys =
          BrickKeys(random, static_cast<Look>(random.Below(4)), 32 * height);
      std::vector<uint32_t> pixels;
      for (ColourKey key : keys) {
        // Any of the eight 8-bit values whose top five bits make the key's component.
        auto eight = [&](int five) { return static_cast<uint32_t>((five << 3) | random.Below(8)); };
        pixels.push_back(eight((key >> 11) & 31) << 16 | eight((key >> 6) & 31) << 8 |
                         eight((key >> 1) & 31));
      }
      char name[32];
      std::snprintf(name, sizeof name, "l%db%d.bmp", library, k);
      files.push_back(BmpBytes(height, pixels));
      WriteFile(name, files.back());
      list += name;
      list += "\r\n";
    }
    WriteFile("Bricks.lst", list);
    BrickCount = 0;
    PixelFill = 0;
    PixelStoreFull = 0;
    std::memset(Palette, 0, sizeof Palette);
    InitDefaultPalette();
    LoadBrickList("Bricks.lst");
    ASSERT_EQ(BrickCount, files.size());

    ReferencePalette reference;
    for (size_t k = 0; k < files.size(); ++k) {
      bool tall = false;
      std::vector<uint8_t> pixels;
      ASSERT_TRUE(ReferenceBrick(files[k], reference, &tall, &pixels));
      const uint16_t offset = BrickTable[k] & 0xFFFE;
      ASSERT_EQ(std::memcmp(PixelStore + offset, pixels.data(), pixels.size()), 0)
          << "library " << library << ", brick " << k;
    }
    EXPECT_EQ(PaletteFill, reference.fill) << "library " << library;
    EXPECT_EQ(std::memcmp(Palette, reference.entries, sizeof Palette), 0) << "library " << library;
  }
}

}  // namespace
