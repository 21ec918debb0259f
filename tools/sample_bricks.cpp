// How the sample bricks are drawn: a black mortar line, two bevel rings lit from the
// top-left, a face in three bands, and each face's own detail.
#include "sample_bricks.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sample_bricks {

namespace {

int Clamp(double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); }

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb a, double f) { return {Clamp(a.r * f), Clamp(a.g * f), Clamp(a.b * f)}; }

const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};

}  // namespace

const Brick kBricks[22] = {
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

namespace {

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

}  // namespace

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

}  // namespace sample_bricks
