// The input format of the editor fuzz targets: one byte a keystroke, so that nearly
// every byte the fuzzer tries is a key the editor acts on. The low five bits choose:
//   0..7   Up, Down, Left, Right (twice each)   8, 9  Space      10 "+"   11 "-"
//   12 F5   13 Shift+F1 (save)   14 Shift+F2 (load)   15 Enter   16 Backspace   17 Esc
//   18     no key: a frame passes
//   19     the next byte as a character key (any byte but "/", which would leave the
//          scratch folder; it becomes "\")
//   20     the next byte as the scan code of an extended key
//   21..31 the name characters of kNameCharacters
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char kNameCharacters[] = "abdltuwx.1_";

struct Keystroke {
  bool none;  // no key in this frame
  uint8_t character, scanCode;
};

class KeyStream {
 public:
  KeyStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // False when the input is used up.
  bool Next(Keystroke* key);

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Encoders for seeds and fixed scripts.
namespace keys {
constexpr char kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kSpace = 8, kPlus = 10, kMinus = 11,
               kF5 = 12, kSave = 13, kLoad = 14, kEnter = 15, kBackspace = 16, kEsc = 17,
               kIdle = 18;
std::string Repeat(char key, int times);
std::string Character(uint8_t character);   // 19 and the byte
std::string Extended(uint8_t scanCode);     // 20 and the scan code
std::string Name(const std::string& name);  // name characters, or Character for others
}  // namespace keys
