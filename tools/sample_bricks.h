// The sample brick library's bricks: their names, colours and faces, and how each is drawn
// (bevelled, lit from the top-left). make-sample-bricks writes them as the sample BMPs, and
// make-icons draws the program's icon from one of them.
#pragma once

#include <vector>

namespace sample_bricks {

constexpr int kWidth = 32;

struct Rgb {
  int r, g, b;
};

enum class Face { Glossy, Metal, Riveted, Gem };

struct Brick {
  const char* file;
  const char* description;
  Rgb base;
  int height;  // 16 or 32
  Face face;
};

// Normal bricks first, then the tall ones; the order is the order of the brick codes.
extern const Brick kBricks[22];

using Picture = std::vector<Rgb>;  // kWidth x height, row 0 at the top on screen

// Draws `brick` into *picture, which holds kWidth x brick.height pixels.
void Draw(const Brick& brick, Picture* picture);

}  // namespace sample_bricks
