// Plain second implementations of the list scan, the bitmap reading and the colour
// matching, written from the file formats, to compare the loaders against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names a list file gives, in order: ";" starts a comment up to the next CR, bytes
// 0..32 separate, any other byte starts a name of at most 32 bytes above 32.
std::vector<std::string> ScanListNames(const std::string& list);

// A palette that starts from the 16 default colours and claims entries as the loader does.
struct ReferencePalette {
  uint8_t entries[256][3] = {};
  int fill = 16;
  ReferencePalette();
  uint8_t Match(uint16_t key);
};

// A complete brick file's pixels as palette indices, matched into `palette`.
// False when the file is shorter than 54 + 3 n bytes.
bool ReferenceBrick(const std::string& file, ReferencePalette& palette, bool* tall,
                    std::vector<uint8_t>* pixels);
