// make-icons: draws the program's icon, the sample library's red brick, as RGBA PNGs at the
// usual icon sizes, into DIR/hicolor/NxN/apps/brickyard.png.
//
//   make-icons DIR
//
// The brick is the 32 x 16 picture make-sample-bricks writes, drawn upright (lit from the
// top-left) on a square of 34 x 34 brick pixels, and each icon pixel is the average of 8 x 8
// samples of it, so the large icons show the brick's own pixels and the small ones blend them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "png_file.h"
#include "sample_bricks.h"

namespace {

using sample_bricks::kWidth;
using sample_bricks::Picture;
using sample_bricks::Rgb;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSquare = 34;                           // brick pixels across the icon
constexpr int kLeft = 1, kTop = 9, kHeight = 16;      // the brick's place on the square
constexpr int kSamples = 8;                           // per icon pixel, each way

std::vector<uint8_t> Icon(const Picture& brick, int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int r = 0, g = 0, b = 0, inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (px + (sx + 0.5) / kSamples) * kSquare / size - kLeft;
          const double v = (py + (sy + 0.5) / kSamples) * kSquare / size - kTop;
          if (u < 0 || v < 0 || u >= kWidth || v >= kHeight) continue;
          const Rgb& c = brick[static_cast<size_t>(v) * kWidth + static_cast<size_t>(u)];
          r += c.r, g += c.g, b += c.b, ++inside;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      if (inside > 0) {
        out[0] = static_cast<uint8_t>((r + inside / 2) / inside);
        out[1] = static_cast<uint8_t>((g + inside / 2) / inside);
        out[2] = static_cast<uint8_t>((b + inside / 2) / inside);
      }
      out[3] = static_cast<uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icons DIR\n");
    return 2;
  }
  const sample_bricks::Brick& red = sample_bricks::kBricks[0];
  Picture brick(static_cast<size_t>(kWidth) * red.height);
  sample_bricks::Draw(red, &brick);
  for (int size : kSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "hicolor" / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / "brickyard.png").string();
    if (ec || !WritePngRgba(path, size, size, Icon(brick, size).data())) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
