// Decoding and encoding the editor fuzz targets' keystroke streams.
#include "key_stream.h"

#include <cstring>

// Turns fuzzer bytes into keystrokes, while the helpers in keys build such bytes from keys. Next
// takes one command byte at at_, and commands 19 and 20 take a second byte as their operand. Both
// directions share the numbers 19, 20 and 21 and the order of kNameCharacters, so a change to one
// side needs the same change on the other.
bool KeyStream::Next(Keystroke* key) {
  if (at_ >= size_) return false;
  const int command = data_[at_++] & 31;
  *key = {false, 0, 0};
  static const Keystroke kTable[] = {
      {false, 0, 72},  {false, 0, 80},  {false, 0, 75}, {false, 0, 77},  {false, 0, 72},
      {false, 0, 80},  {false, 0, 75},  {false, 0, 77}, {false, 32, 57}, {false, 32, 57},
      {false, 43, 13}, {false, 45, 12}, {false, 0, 63}, {false, 0, 84},  {false, 0, 85},
      {false, 13, 28}, {false, 8, 14},  {false, 27, 1}, {true, 0, 0}};
  if (command < 19) {
    *key = kTable[command];
  } else if (command == 19 || command == 20) {
    // A stream that ends right after command 19 or 20 gives operand 0, so the cut command still
    // yields a keystroke.
    const uint8_t value = at_ < size_ ? data_[at_++] : 0;
    if (command == 20) {
      key->scanCode = value;
    } else {
      key->character = value == '/' ? '\\' : value;
    }
  } else {
    key->character = static_cast<uint8_t>(kNameCharacters[command - 21]);
  }
  return true;
}

namespace keys {

std::string Repeat(char key, int times) { return std::string(static_cast<size_t>(times), key); }

std::string Character(uint8_t character) {
  return std::string(1, 19) + static_cast<char>(character);
}

std::string Extended(uint8_t scanCode) { return std::string(1, 20) + static_cast<char>(scanCode); }

std::string Name(const std::string& name) {
  std::string out;
  for (char c : name) {
    const char* at = std::strchr(kNameCharacters, c);
    // strchr also finds the terminator, so a zero byte must be kept out: it would become 21 + 11 =
    // 32, which Next masks to 0, the Up key.
    if (c != 0 && at != nullptr) {
      out += static_cast<char>(21 + (at - kNameCharacters));
    } else {
      out += Character(static_cast<uint8_t>(c));
    }
  }
  return out;
}

}  // namespace keys
