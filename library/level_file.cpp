// Reading a level file whole.
#include "level_file.h"

#include "atomic_file.h"

// Reads the file whole and copies its bytes into the level only when there are exactly 640, so a
// failed read leaves the level untouched.
bool ReadLevelFile(const std::string& path, LevelBytes* level, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error)) return false;
  if (bytes.size() != kLevelSize) {
    *error =
        path + " is " + std::to_string(bytes.size()) + " bytes long; a level file is exactly 640";
    return false;
  }
  for (int i = 0; i < kLevelSize; ++i) level->cell[i] = static_cast<uint8_t>(bytes[i]);
  return true;
}
