// Fixture bricks and the comparison of a loaded library with the reference loader.
#include "brick_fixture.h"

#include <sys/stat.h>

#include <cstdio>

#include "bmp_maker.h"
#include "bricks/bricks.h"
#include "palette/palette.h"
#include "reference.h"

std::map<std::string, std::string> WriteFixtureBricks() {
  std::map<std::string, std::string> files;
  files["a"] = MakeBrickBmp(16, 1, 3);
  files["b"] = MakeBrickBmp(16, 2, 40);
  files["t"] = MakeBrickBmp(32, 3, 5);
  files["u"] = MakeBrickBmp(32, 4, 60);
  files["s"] = MakeBrickBmp(16, 5, 4).substr(0, 54 + 300);
  files["e"] = "";
  std::string half = MakeBrickBmp(16, 6, 8);
  half[22] = 0;
  files["h"] = half;
  for (const auto& [name, bytes] : files) WriteBytes(name, bytes);
  mkdir("d", 0755);
  return files;
}

std::string CompareLoadedPrefix(const std::vector<std::string>& names,
                                const std::map<std::string, std::string>& files) {
  ReferencePalette palette;
  uint32_t fill = 0;
  char text[200];
  for (size_t k = 0; k < names.size() && k < 256; ++k) {
    const auto file = files.find(names[k]);
    if (file == files.end()) break;
    bool tall = false;
    std::vector<uint8_t> pixels;
    ReferencePalette next = palette;
    if (!ReferenceBrick(file->second, next, &tall, &pixels)) break;
    if (fill + pixels.size() > 65536) break;
    if (k >= BrickCount) {
      std::snprintf(text, sizeof text, "brick %zu (%s) not loaded: BrickCount %u", k,
                    names[k].c_str(), BrickCount);
      return text;
    }
    const auto entry = static_cast<uint16_t>(fill | (tall ? 1 : 0));
    if (BrickTable[k] != entry) {
      std::snprintf(text, sizeof text, "BrickTable[%zu] (%s) is %u, the reference says %u", k,
                    names[k].c_str(), BrickTable[k], entry);
      return text;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (PixelStore[fill + i] != pixels[i]) {
        std::snprintf(text, sizeof text, "brick %zu (%s) pixel %zu is %u, the reference says %u",
                      k, names[k].c_str(), i, PixelStore[fill + i], pixels[i]);
        return text;
      }
    }
    palette = next;
    fill += static_cast<uint32_t>(pixels.size());
  }
  if (PaletteFill < palette.fill) {
    std::snprintf(text, sizeof text, "PaletteFill %u, the reference has claimed up to %d",
                  PaletteFill, palette.fill);
    return text;
  }
  for (int i = 16; i < palette.fill; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (Palette[i][c] != palette.entries[i][c]) {
        std::snprintf(text, sizeof text, "palette entry %d component %d is %u, the reference says %u",
                      i, c, Palette[i][c], palette.entries[i][c]);
        return text;
      }
    }
  }
  return "";
}
