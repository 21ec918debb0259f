// make-sample-bricks: draws the sample brick library (bevelled 24-bit BMPs and the
// Bricks.lst that names them) into a folder.
//
//   make-sample-bricks DIR
//
// The editor shows a brick's first file row at the top, which is the reverse of how an
// image viewer shows a bottom-up BMP. The bricks are drawn for the editor: row 0 of the
// drawing (lit from the top-left) is written first, so a viewer shows them upside down.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 32;

struct Rgb {
  int r, g, b;
};

int Clamp(double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); }

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb a, double f) { return {Clamp(a.r * f), Clamp(a.g * f), Clamp(a.b * f)}; }

const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};

enum class Face { Glossy, Metal, Riveted, Gem };

struct Brick {
  const char* file;
  const char* description;
  Rgb base;
  int height;  // 16 or 32
  Face face;
};

// Short bricks first, then the tall ones; the order is the order of the brick codes.
const Brick kBricks[] = {
    {"red.bmp", "red", {220, 40, 40}, 16, Face::Glossy},
    {"orange.bmp", "orange", {240, 130, 30}, 16, Face::Glossy},
    {"yellow.bmp", "yellow", {240, 210, 40}, 16, Face::Glossy},
    {"lime.bmp", "lime", {150, 220, 40}, 16, Face::Glossy},
    {"green.bmp", "green", {40, 170, 60}, 16, Face::Glossy},
    {"teal.bmp", "teal", {30, 160, 140}, 16, Face::Glossy},
    {"cyan.bmp", "cyan", {40, 200, 230}, 16, Face::Glossy},
    {"sky.bmp", "sky blue", {70, 140, 240}, 16, Face::Glossy},
    {"blue.bmp", "blue", {40, 70, 210}, 16, Face::Glossy},
    {"indigo.bmp", "indigo", {90, 50, 180}, 16, Face::Glossy},
    {"purple.bmp", "purple", {150, 60, 200}, 16, Face::Glossy},
    {"magenta.bmp", "magenta", {220, 50, 170}, 16, Face::Glossy},
    {"pink.bmp", "pink", {245, 130, 170}, 16, Face::Glossy},
    {"brown.bmp", "brown", {150, 90, 50}, 16, Face::Glossy},
    {"grey.bmp", "grey", {140, 140, 150}, 16, Face::Glossy},
    {"white.bmp", "white", {225, 225, 230}, 16, Face::Glossy},
    {"gold.bmp", "gold, metallic", {230, 180, 40}, 16, Face::Metal},
    {"steel.bmp", "steel with rivets", {150, 160, 175}, 16, Face::Riveted},
    {"pillar.bmp", "tall steel pillar", {150, 160, 175}, 32, Face::Riveted},
    {"goldbar.bmp", "tall gold bar", {230, 180, 40}, 32, Face::Metal},
    {"ruby.bmp", "tall ruby block", {200, 30, 60}, 32, Face::Gem},
    {"emerald.bmp", "tall emerald block", {30, 180, 90}, 32, Face::Gem},
};

// The shades one brick is made of: a few per brick, so the whole library stays well
// within the palette's free entries.
struct Shades {
  Rgb outerLight, outerDark, innerLight, innerDark, top, middle, bottom, inset;
};

Shades ShadesOf(const Brick& brick) {
  const Rgb c = brick.base;
  Shades s;
  s.outerLight = Mix(c, kWhite, 0.55);
  s.outerDark = Scale(c, 0.42);
  s.innerLight = Mix(c, kWhite, 0.28);
  s.innerDark = Scale(c, 0.68);
  s.top = Mix(c, kWhite, 0.12);
  s.middle = c;
  s.bottom = Scale(c, 0.86);
  s.inset = Scale(c, 0.55);
  if (brick.face == Face::Metal) {  // a bright band across the middle, darker above and below
    s.top = Scale(c, 0.9);
    s.middle = Mix(c, kWhite, 0.35);
    s.bottom = Scale(c, 0.78);
  }
  if (brick.face == Face::Gem) {  // a plain, darker ground that the stone stands out of
    s.top = Mix(c, kWhite, 0.12);
    s.middle = Scale(c, 0.68);
  }
  return s;
}

using Picture = std::vector<Rgb>;  // kWidth x height, row 0 at the top on screen

void Draw(const Brick& brick, Picture* picture) {
  const int h = brick.height;
  const Shades s = ShadesOf(brick);
  auto at = [&](int x, int y) -> Rgb& { return (*picture)[static_cast<size_t>(y) * kWidth + x]; };

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int ring = std::min({x, y, kWidth - 1 - x, h - 1 - y});
      // The top and left edges face the light; the corners split along the diagonal.
      const bool lit = (y == ring && x < kWidth - 1 - ring) || (x == ring && y < h - 1 - ring);
      Rgb colour;
      if (ring == 0) {
        colour = kBlack;  // the mortar line between neighbouring bricks
      } else if (ring == 1) {
        colour = lit ? s.outerLight : s.outerDark;
      } else if (ring == 2) {
        colour = lit ? s.innerLight : s.innerDark;
      } else {
        const int band = brick.face == Face::Gem ? 1 : (y - 3) * 3 / (h - 6);
        colour = band == 0 ? s.top : band == 1 ? s.middle : s.bottom;
      }
      at(x, y) = colour;
    }
  }

  switch (brick.face) {
    case Face::Glossy:
    case Face::Metal:
      // A highlight streak near the lit corner.
      for (int x = 5; x < 15; ++x) at(x, 4) = s.innerLight;
      at(4, 4) = s.outerLight;
      if (h == 32) {
        for (int y = 5; y < 12; ++y) at(4, y) = s.innerLight;
      }
      break;
    case Face::Riveted: {
      // Round-headed rivets near the corners, lit from the top-left like the bevel.
      std::vector<std::pair<int, int>> rivets = {{4, 4}, {26, 4}, {4, h - 6}, {26, h - 6}};
      if (h == 32) {
        rivets.push_back({4, 15});
        rivets.push_back({26, 15});
      }
      for (const auto& [x, y] : rivets) {
        at(x, y) = s.outerLight;
        at(x + 1, y) = s.innerLight;
        at(x, y + 1) = s.innerDark;
        at(x + 1, y + 1) = s.outerDark;
      }
      break;
    }
    case Face::Gem: {
      // A cut stone standing out of the middle: four facets, each turned a different way
      // to the light from the top-left, with a rim lit on its upper-left side.
      const int cx = 15, cy = h / 2 - 1, radius = 10;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const int dx = x - cx, dy = y - cy;
          const int d = std::abs(dx) + std::abs(dy);
          if (d > radius) continue;
          Rgb colour;
          if (d == radius) {
            colour = (dx + dy < 0 || (dx + dy == 0 && dy < 0)) ? s.outerLight : s.outerDark;
          } else if (dy < 0) {
            colour = dx < 0 ? s.innerLight : s.top;
          } else {
            colour = dx < 0 ? s.bottom : s.inset;
          }
          at(x, y) = colour;
        }
      }
      at(cx - 3, cy - 3) = s.outerLight;
      break;
    }
  }
}

void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An uncompressed 24-bit BMP: 14-byte file header, 40-byte information header, then
// the rows, each 96 bytes (no padding needed), blue-green-red. Row 0 is written first.
std::vector<uint8_t> BmpFile(const Picture& picture, int height) {
  const uint32_t pixelBytes = static_cast<uint32_t>(kWidth * height * 3);
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(&out, 54 + pixelBytes);  // file size
  Put32(&out, 0);                // reserved
  Put32(&out, 54);               // offset of the pixels
  Put32(&out, 40);               // information header size
  Put32(&out, kWidth);
  Put32(&out, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(&out, 1);                              // planes
  Put16(&out, 24);                             // bits per pixel
  Put32(&out, 0);                              // no compression
  Put32(&out, pixelBytes);
  Put32(&out, 2835);  // 72 dots per inch, both ways
  Put32(&out, 2835);
  Put32(&out, 0);  // colours used
  Put32(&out, 0);  // important colours
  for (const Rgb& c : picture) {
    out.push_back(static_cast<uint8_t>(c.b));
    out.push_back(static_cast<uint8_t>(c.g));
    out.push_back(static_cast<uint8_t>(c.r));
  }
  return out;
}

std::string ListFile() {
  std::string text;
  auto line = [&](const std::string& s) { text += s + "\r\n"; };
  line("; Brickyard sample brick library.");
  line("; One bitmap name per brick, in brick order: the first name is brick code 1.");
  line("; A comment runs from a ';' at the start of a word to the end of its line.");
  line(";");
  line("; Short bricks, 32 x 16:");
  bool tallSeen = false;
  int code = 1;
  for (const Brick& brick : kBricks) {
    if (brick.height == 32 && !tallSeen) {
      line("");
      line("; Tall bricks, 32 x 32, two rows of the grid:");
      tallSeen = true;
    }
    std::string name = brick.file;
    name.resize(14, ' ');
    line(name + "; " + std::to_string(code++) + " " + brick.description);
  }
  return text;
}

bool WriteAll(const std::string& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-bricks DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Brick& brick : kBricks) {
    Picture picture(static_cast<size_t>(kWidth) * brick.height);
    Draw(brick, &picture);
    const std::vector<uint8_t> bytes = BmpFile(picture, brick.height);
    const std::string path = folder + "/" + brick.file;
    if (!WriteAll(path, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make-sample-bricks: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string list = ListFile();
  if (!WriteAll(folder + "/Bricks.lst", list.data(), list.size())) {
    std::fprintf(stderr, "make-sample-bricks: cannot write %s/Bricks.lst\n", folder.c_str());
    return 1;
  }
  return 0;
}
