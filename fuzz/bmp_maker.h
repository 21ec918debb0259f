// Brick files for the fuzz targets' fixtures and seeds: 24-bit BMPs 32 pixels wide, and
// brick lists, written by our own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bottom-up 24-bit BMP of 32 x height pixels with the usual 54-byte headers. Its pixels
// are bands of `colours` colours (1..64) drawn from `seed`.
std::string MakeBrickBmp(int height, uint32_t seed, int colours);

// A list file naming each entry on a line of its own, lines ended by CR LF.
std::string MakeBrickList(const std::vector<std::string>& names);

// Writes bytes to a file, replacing it; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);
