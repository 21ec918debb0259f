// The palette: its default part, its upload through the DAC, and colour matching.
#include "palette/palette.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "support/machine.h"

namespace {

struct Colour {
  int red, green, blue;
};

const Colour kDefaultPart[16] = {
    {0, 0, 0},    {0, 0, 31},   {0, 31, 0},   {0, 31, 31},  {31, 0, 0},   {31, 0, 31},
    {31, 31, 0},  {31, 31, 31}, {32, 32, 32}, {32, 32, 63}, {32, 63, 32}, {32, 63, 63},
    {63, 32, 32}, {63, 32, 63}, {63, 63, 32}, {63, 63, 63},
};

Colour Entry(int i) { return {Palette[i][0], Palette[i][1], Palette[i][2]}; }

bool operator==(Colour a, Colour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::ostream& operator<<(std::ostream& out, Colour c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The key of three 5-bit components, as the brick loader forms it.
ColourKey Key(int r, int g, int b) {
  return static_cast<ColourKey>((r << 11) | (g << 6) | (b << 1) | 1);
}

TEST(DefaultPalette, FillsTheDefaultPartAndLeavesTheRest) {
  LoadProgram();
  InitDefaultPalette();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(i), kDefaultPart[i]) << "entry " << i;
  for (int i = 16; i < 256; ++i) EXPECT_EQ(Entry(i), (Colour{0, 0, 0})) << "entry " << i;
  EXPECT_EQ(PaletteFill, 16);

  // A second call restores entries 0..15 and the fill, and keeps the claimed entries.
  for (int i = 0; i < 256; ++i) std::memset(Palette[i], i & 63, 3);
  PaletteFill = 200;
  InitDefaultPalette();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(i), kDefaultPart[i]) << "entry " << i;
  for (int i = 16; i < 256; ++i)
    EXPECT_EQ(Entry(i), (Colour{i & 63, i & 63, i & 63})) << "entry " << i;
  EXPECT_EQ(PaletteFill, 16);
}

class PaletteUpload : public MachineTest {};

TEST_F(PaletteUpload, SendsMaskIndexAndAllEntriesInOrder) {
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) Palette[i][c] = static_cast<uint8_t>((i * 3 + c * 17) & 63);
  }
  uint8_t before[256][3];
  std::memcpy(before, Palette, sizeof before);
  const pc::Counters start = pc::GetCounters();
  UploadPalette();
  const pc::Counters& end = pc::GetCounters();

  EXPECT_EQ(end.port3C6 - start.port3C6, 1u);
  EXPECT_EQ(end.port3C8 - start.port3C8, 1u);
  EXPECT_EQ(end.port3C9 - start.port3C9, 768u);
  EXPECT_EQ(end.portOther, start.portOther);
  EXPECT_EQ(pc::DacMask(), 0xFF);
  // The DAC starts at the index written and advances after every third byte, so each
  // entry lands where it belongs only if the bytes came red, green, blue from entry 0 on.
  for (int i = 0; i < 256; ++i) {
    uint8_t r, g, b;
    pc::DacEntry(i, &r, &g, &b);
    EXPECT_EQ((Colour{r, g, b}), Entry(i)) << "DAC entry " << i;
  }
  EXPECT_EQ(std::memcmp(before, Palette, sizeof before), 0) << "the upload changed the table";
}

// Colour matching, from the default palette with PaletteFill at 16, unless a case
// prepares more. Each case names what it shows.
struct MatchCase {
  const char* what;
  std::vector<ColourKey> before;  // keys matched first (claiming entries)
  int fill;                       // PaletteFill before the key, -1 = as left by `before`
  ColourKey key;
  int index;  // expected result
  int fillAfter;
  Colour entry;  // expected colour of entry `index` afterwards
};

const MatchCase kMatchCases[] = {
    {"black is entry 0 at distance 0", {}, -1, Key(0, 0, 0), 0, 16, {0, 0, 0}},
    {"0xFFFF is (62,62,62), 3 from entry 15", {}, -1, 0xFFFF, 15, 16, {63, 63, 63}},
    {"(16,16,16) is entry 8 exactly", {}, -1, Key(16, 16, 16), 8, 16, {32, 32, 32}},
    {"(31,0,0) is 961 from entry 4: claims 16", {}, -1, Key(31, 0, 0), 16, 17, {62, 0, 0}},
    {"a claimed colour is found again", {Key(31, 0, 0)}, -1, Key(31, 0, 0), 16, 17, {62, 0, 0}},
    {"distance 4 from entry 8 shares it", {}, -1, Key(17, 16, 16), 8, 16, {32, 32, 32}},
    {"distance 5 from entry 1 claims", {}, -1, Key(0, 1, 15), 16, 17, {0, 2, 30}},
    {"each component lands in its place", {}, -1, Key(1, 2, 4), 16, 17, {2, 4, 8}},
    {"a tie: the lower index", {Key(5, 0, 0), Key(7, 0, 0)}, -1, Key(6, 0, 0), 16, 18, {10, 0, 0}},
    {"a tie the other way", {Key(7, 0, 0), Key(5, 0, 0)}, -1, Key(6, 0, 0), 16, 18, {14, 0, 0}},
    {"254 is the last entry claimed", {}, 254, Key(31, 0, 0), 254, 255, {62, 0, 0}},
    {"at 255 the nearest entry, however far", {}, 255, Key(31, 0, 0), 4, 255, {31, 0, 0}},
    {"at 255 a claimed entry still wins", {Key(31, 0, 0)}, 255, Key(30, 0, 0), 16, 255, {62, 0, 0}},
};

TEST(MatchColour, CasesFromTheDefaultPalette) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.what);
    LoadProgram();
    InitDefaultPalette();
    for (ColourKey k : c.before) MatchColour(k);
    if (c.fill >= 0) PaletteFill = static_cast<uint8_t>(c.fill);
    EXPECT_EQ(MatchColour(c.key), c.index);
    EXPECT_EQ(PaletteFill, c.fillAfter);
    EXPECT_EQ(Entry(c.index), c.entry);
    EXPECT_EQ(Entry(255), (Colour{0, 0, 0})) << "entry 255 was written";
  }
}

TEST(MatchColour, ScansEveryEntryWhateverTheFill) {
  // An entry above PaletteFill that holds the colour exactly is found, and nothing is claimed.
  LoadProgram();
  InitDefaultPalette();
  Palette[200][0] = 62;
  Palette[200][1] = 20;
  Palette[255][2] = 40;
  EXPECT_EQ(MatchColour(Key(31, 10, 0)), 200);
  EXPECT_EQ(MatchColour(Key(0, 0, 20)), 255);
  EXPECT_EQ(PaletteFill, 16);
}

TEST(MatchColour, NeverClaimsEntry255) {
  LoadProgram();
  InitDefaultPalette();
  // 2 x 5-bit steps of 3 on each component are at least 36 apart: every key claims.
  int claims = 0;
  for (int r = 0; r < 32 && PaletteFill != 255; r += 3) {
    for (int g = 0; g < 32 && PaletteFill != 255; g += 3) {
      for (int b = 1; b < 32 && PaletteFill != 255; b += 3) {
        const uint8_t before = PaletteFill;
        const uint8_t index = MatchColour(Key(r, g, b));
        if (PaletteFill != before) {
          ++claims;
          EXPECT_EQ(index, before);
        }
      }
    }
  }
  EXPECT_EQ(claims, 239);
  EXPECT_EQ(PaletteFill, 255);
  EXPECT_NE(MatchColour(Key(30, 30, 31)), 255);
  EXPECT_EQ(Entry(255), (Colour{0, 0, 0}));
  EXPECT_EQ(PaletteFill, 255);
}

// Every key against the plain scan: the nearest entry by a strictly-less comparison in
// ascending order, on palettes full of near and equal colours so that ties are common.
TEST(MatchColour, AgreesWithThePlainScanForEveryKey) {
  uint32_t state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3; ++round) {
    for (auto& entry : Palette) {
      for (uint8_t& component : entry)
        component = static_cast<uint8_t>(next() % (round == 0 ? 64 : 8) * (round == 2 ? 8 : 1));
    }
    PaletteFill = 255;  // no claims: the answer is the nearest entry
    for (uint32_t key = 1; key < 65536; key += 2) {
      const int r = ((key >> 11) & 31) * 2, g = ((key >> 6) & 31) * 2, b = ((key >> 1) & 31) * 2;
      int best = 32767, bestIndex = 0;
      for (int i = 0; i < 256; ++i) {
        const int d = (Palette[i][0] - r) * (Palette[i][0] - r) +
                      (Palette[i][1] - g) * (Palette[i][1] - g) +
                      (Palette[i][2] - b) * (Palette[i][2] - b);
        if (d < best) best = d, bestIndex = i;
      }
      ASSERT_EQ(MatchColour(static_cast<ColourKey>(key)), bestIndex) << "key " << key;
    }
  }
}

}  // namespace
