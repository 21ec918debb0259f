// Level files: 640 bytes, one a cell, row by row, as the editor saves them.
#pragma once

#include <cstdint>
#include <string>

constexpr int kLevelColumns = 32;
constexpr int kLevelRows = 20;
constexpr int kLevelSize = kLevelColumns * kLevelRows;  // a level file is exactly this long

// A level as the editor saves it: byte 32y + x is cell (x, y).
struct LevelBytes {
  uint8_t cell[kLevelSize];
  uint8_t At(int x, int y) const { return cell[y * kLevelColumns + x]; }
};

// A level file: exactly 640 bytes. False with a one-line reason.
bool ReadLevelFile(const std::string& path, LevelBytes* level, std::string* error);
