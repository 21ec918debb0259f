// Pictures the level tool draws through the editor's own drawing on the virtual PC, read
// back from the screen through the DAC, as a screenshot shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level_file.h"

// An 8-bit RGB picture, rows top down.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The whole level (1024 x 320) as the editor's full redraw draws it, window by window, on
// a library started with StartEditorLibrary. grid: empty cells outlined in grey; outline:
// the cells (32y + x) to frame in the highlight colour, or null.
RgbPicture LevelPicture(const LevelBytes& level, bool grid, const std::vector<bool>* outline);
// Every pixel as scale x scale pixels.
RgbPicture ScaledPicture(const RgbPicture& picture, int scale);
// The picture as a PNG at path, written whole or not at all (WriteFileAtomically). False
// with a one-line reason, "cannot write <shown>: <the system's reason>", shown being the name
// as the user gave it (path itself when empty).
bool WritePicture(const std::string& path, const RgbPicture& picture, std::string* error,
                  const std::string& shown = "");

// Colours of the editor's fixed palette (entries 0..15, never claimed by a brick).
constexpr uint8_t kGridOutline = 8;    // grey (32, 32, 32)
constexpr uint8_t kLightRed = 12;      // (63, 32, 32)
constexpr uint8_t kLightMagenta = 13;  // (63, 32, 63)
constexpr uint8_t kLightYellow = 14;   // (63, 63, 32)
constexpr uint8_t kWhite = 15;         // (63, 63, 63)
