// make-icons: draws the program's icon, the sample library's red brick, as RGBA PNGs at the
// usual icon sizes, into DIR/hicolor/NxN/apps/brickyard.png, and the same pictures as one
// Windows icon, DIR/brickyard.ico, for the Windows programs' resources; or one PNG of any
// size (the browser page's icons, at the sizes its manifest names).
//
//   make-icons DIR
//   make-icons --png SIZE OUT.png
//
// The brick is the 32 x 16 picture make-sample-bricks writes, drawn upright (lit from the
// top-left) on a square of 34 x 34 brick pixels, and each icon pixel is the average of 8 x 8
// samples of it, so the large icons show the brick's own pixels and the small ones blend them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "png_file.h"
#include "sample_bricks.h"

namespace {

using sample_bricks::kWidth;
using sample_bricks::Picture;
using sample_bricks::Rgb;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSquare = 34;                       // brick pixels across the icon
constexpr int kLeft = 1, kTop = 9, kHeight = 16;  // the brick's place on the square
constexpr int kSamples = 8;                       // per icon pixel, each way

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
      out[3] =
          static_cast<uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
  return rgba;
}

void Put16(std::string* out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image of an icon file as Windows reads it below 256 pixels: a BITMAPINFOHEADER whose
// height counts the colour rows and the mask's, BGRA rows bottom-up, then the 1-bit mask
// (set where the icon is clear), each mask row padded to 32 bits.
std::string IconBitmap(const std::vector<uint8_t>& rgba, int size) {
  const uint32_t maskRow = static_cast<uint32_t>((size + 31) / 32 * 4);
  const uint32_t pixelBytes = static_cast<uint32_t>(size) * size * 4;
  std::string out;
  Put32(&out, 40);
  Put32(&out, static_cast<uint32_t>(size));
  Put32(&out, static_cast<uint32_t>(size) * 2);
  Put16(&out, 1);   // planes
  Put16(&out, 32);  // bits per pixel
  Put32(&out, 0);   // uncompressed
  Put32(&out, pixelBytes + maskRow * size);
  for (int i = 0; i < 4; ++i) Put32(&out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out.push_back(static_cast<char>(p[2]));
      out.push_back(static_cast<char>(p[1]));
      out.push_back(static_cast<char>(p[0]));
      out.push_back(static_cast<char>(p[3]));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(maskRow, '\0');
    for (int x = 0; x < size; ++x) {
      if (rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0)
        row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

// The icon file: a directory of its images, then the images; the 256-pixel one is kept as
// the PNG that was written for it, as Windows expects at that size.
std::string IconFile(const std::vector<std::pair<int, std::string>>& images) {
  std::string out;
  Put16(&out, 0);
  Put16(&out, 1);  // an icon, not a cursor
  Put16(&out, static_cast<unsigned>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto& [size, bytes] : images) {
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    Put16(&out, 0);  // no palette
    Put16(&out, 1);
    Put16(&out, 32);
    Put32(&out, static_cast<uint32_t>(bytes.size()));
    Put32(&out, offset);
    offset += static_cast<uint32_t>(bytes.size());
  }
  for (const auto& image : images) out += image.second;
  return out;
}

// One icon of any size as a PNG at path.
int WriteOne(const Picture& brick, const char* sizeText, const char* path) {
  char* end = nullptr;
  const long size = std::strtol(sizeText, &end, 10);
  if (*end != '\0' || size < 1 || size > 1024) {
    std::fprintf(stderr, "make-icons: the size is a whole number from 1 to 1024, not '%s'\n",
                 sizeText);
    return 2;
  }
  const std::vector<uint8_t> rgba = Icon(brick, static_cast<int>(size));
  if (!WritePngRgba(path, static_cast<int>(size), static_cast<int>(size), rgba.data())) {
    std::fprintf(stderr, "make-icons: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool one = argc == 4 && std::strcmp(argv[1], "--png") == 0;
  if (argc != 2 && !one) {
    std::fprintf(stderr, "usage: make-icons DIR\n       make-icons --png SIZE OUT.png\n");
    return 2;
  }
  const sample_bricks::Brick& red = sample_bricks::kBricks[0];
  Picture brick(static_cast<size_t>(kWidth) * red.height);
  sample_bricks::Draw(red, &brick);
  if (one) return WriteOne(brick, argv[2], argv[3]);
  std::vector<std::pair<int, std::string>> images;
  for (int size : kSizes) {
    const std::vector<uint8_t> rgba = Icon(brick, size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "hicolor" / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / "brickyard.png").string();
    if (ec || !WritePngRgba(path, size, size, rgba.data())) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
      return 1;
    }
    // The Windows icon leaves out 22 pixels, a size only desktop themes on Linux ask for.
    if (size == 22) continue;
    std::string bytes, error;
    if (size < 256) {
      bytes = IconBitmap(rgba, size);
    } else if (!ReadWholeFile(path, &bytes, &error)) {
      std::fprintf(stderr, "make-icons: %s\n", error.c_str());
      return 1;
    }
    images.emplace_back(size, bytes);
  }
  const std::string ico = (std::filesystem::path(argv[1]) / "brickyard.ico").string();
  std::string error;
  if (!WriteFileAtomically(ico, IconFile(images), &error)) {
    std::fprintf(stderr, "make-icons: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
