// Host keys to PC keystrokes: the BIOS's (character, scan code) pairs of a US keyboard,
// and code page 437 for typed text beyond ASCII.
#include "pc_keys.h"

#include <cstddef>

#include "code_page_437.h"

namespace {

// Set-1 scan codes of the keys that type printable ASCII on a US keyboard, by character
// from 32 to 126; shifted characters carry the code of the key they are on.
constexpr uint8_t kAsciiScanCode[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The pictures code page 437 shows for bytes 1 to 31, and 127.
constexpr uint16_t kLowPictures[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
constexpr uint16_t kHousePicture = 0x2302;

// Alt with a digit key: the BIOS gives 0 and 120..129, for 1..9 and then 0.
uint8_t AltDigitScanCode(uint8_t digit) {
  return static_cast<uint8_t>(digit == '0' ? 129 : 120 + (digit - '1'));
}

// The keystroke of each named key without modifiers, in NamedKey's order.
// clang-format off
constexpr PcKeystroke kNamedKeystroke[] = {
    {0, 0},                                           // None
    {27, 0x01}, {13, 0x1C}, {13, 0x1C},               // Escape, Enter, KeypadEnter
    {8, 0x0E},  {9, 0x0F},  {32, 0x39},               // Backspace, Tab, Space
    {0, 72},    {0, 80},    {0, 75},    {0, 77},      // Up, Down, Left, Right
    {0, 71},    {0, 79},    {0, 73},    {0, 81},      // Home, End, PageUp, PageDown
    {0, 82},    {0, 83},                              // Insert, Delete
    {0, 59},    {0, 60},    {0, 61},    {0, 62},    {0, 63},  // F1..F5
    {0, 64},    {0, 65},    {0, 66},    {0, 67},    {0, 68},  // F6..F10
    {'+', 0x4E}, {'-', 0x4A},                         // KeypadPlus, KeypadMinus
};
// clang-format on
static_assert(sizeof kNamedKeystroke / sizeof kNamedKeystroke[0] ==
              static_cast<size_t>(NamedKey::KeypadMinus) + 1);

bool Named(const HostKey& key, PcKeystroke* out) {
  *out = kNamedKeystroke[static_cast<size_t>(key.named)];
  if (key.named >= NamedKey::F1 && key.named <= NamedKey::F10) {
    // Shift 84..93, Ctrl 94..103, Alt 104..113 (Shift first, as the BIOS checks it first).
    const int base = key.shift ? 84 : key.ctrl ? 94 : key.alt ? 104 : 59;
    out->scanCode = static_cast<uint8_t>(base + (out->scanCode - 59));
  }
  if (key.named == NamedKey::Tab && key.shift) out->character = 0;  // Shift+Tab: 0, 15
  return true;
}

bool Typed(const HostKey& key, PcKeystroke* out) {
  const uint8_t character = UnicodeToCp437(key.text);
  if (character == 0) return false;
  const bool ascii = character >= 32 && character < 127;
  out->character = character;
  out->scanCode =
      ascii ? kAsciiScanCode[character - 32] : 0;  // no key of its own: 0, as Alt+keypad gives
  // Ctrl and Alt together are how some hosts report AltGr: the text is then as typed.
  if (!ascii || key.ctrl == key.alt) return true;
  const bool letter = (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
  const bool digit = character >= '0' && character <= '9';
  if (key.ctrl && letter) {
    out->character = static_cast<uint8_t>(character & 0x1F);
  } else if (key.alt && letter) {
    out->character = 0;
  } else if (key.alt && digit) {
    out->character = 0;
    out->scanCode = AltDigitScanCode(character);
  }
  return true;
}

}  // namespace

bool TranslateKey(const HostKey& key, PcKeystroke* out) {
  if (key.named > NamedKey::KeypadMinus) return false;
  if (key.named != NamedKey::None) return Named(key, out);
  return Typed(key, out);
}

uint8_t UnicodeToCp437(uint32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<uint8_t>(codePoint);
  if (codePoint == 0) return 0;
  if (codePoint == kHousePicture) return 127;
  for (int byte = 128; byte < 256; ++byte) {
    if (Cp437ToUnicode(static_cast<uint8_t>(byte)) == codePoint) return static_cast<uint8_t>(byte);
  }
  for (size_t i = 1; i < 32; ++i) {
    if (kLowPictures[i] == codePoint) return static_cast<uint8_t>(i);
  }
  return 0;
}
