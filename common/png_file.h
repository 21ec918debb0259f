// PNG files of 8-bit RGB images, for screenshots and level pictures, and RGBA for icons.
#pragma once

#include <cstdint>
#include <string>

// Writes through a temporary file beside the target; false (and no target change) on failure.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb);
bool WritePngRgba(const std::string& path, int width, int height, const uint8_t* rgba);
