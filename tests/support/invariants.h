// The invariants that no input may break, as checks that return "" when they hold and
// otherwise say which one is broken. Free of GoogleTest: the fuzz targets use them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every BrickTable entry below BrickCount describes 512 or 1024 bytes inside the pixel
// store, below PixelFill, of palette indices below PaletteFill. With `fresh` (a library
// loaded once into a zeroed program) entries from BrickCount up and the store behind the
// last brick are still zero.
std::string CheckBrickLibrary(bool fresh);

// PaletteFill in 16..255, entries 0..15 the default colours, every component 0..63,
// claimed entries on the even values of a 5-bit key, entry 255 never claimed. With
// `fresh`, the entries from PaletteFill up are still black.
std::string CheckPalette(bool fresh);

// The first megabyte, outside the two physical pages the drawing uses (E000:0000, 32 KiB)
// and the video window (A000:0000, 64 KiB), stays as it was when the guard was armed.
class MemoryGuard {
 public:
  void Arm();
  std::string Check() const;

 private:
  std::vector<uint8_t> snapshot_;
};

// The 4096 bytes of frame page 18 that hold no pixel are still zero, and video memory
// behind the frame (bank 4 from offset 45056 on, banks 5 to 7) was never written.
std::string CheckBeyondFrame();

// Joins the non-empty results with "; ".
std::string Join(const std::vector<std::string>& results);
