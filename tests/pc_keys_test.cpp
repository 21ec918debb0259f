// Host keys to PC keystrokes, as a table against the BIOS's bytes, and code page 437
// against the system's own conversion (iconv on Linux, MultiByteToWideChar on Windows).
#include "pc_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "code_page_437.h"
#include "system_cp437.h"

namespace {

// Feeds host key events to TranslateKey and compares the answer with an expected character and
// scan code, then checks the two code page functions against each other's direction. Key and Text
// build the events, one for keys known by name and one for keys that carry a code point, and each
// table row pairs such an event with its expected answer. A zero character stands for a keystroke
// without text, and a zero scan code for a character that has no key of its own. The tests share
// no state, so their order does not matter.
struct KeyCase {
  const char* name;
  HostKey key;
  bool gives;
  uint8_t character;
  uint8_t scanCode;
};

// Leaves text at its HostKey default, so the key is known by its name alone. The flags come in the
// order shift, ctrl, alt: Key(NamedKey::F1, false, true) is Ctrl+F1.
HostKey Key(NamedKey named, bool shift = false, bool ctrl = false, bool alt = false) {
  HostKey key;
  key.named = named;
  key.shift = shift;
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

// Takes the character with Shift already applied, so Shift+a is Text('A', true), while Ctrl+a
// still carries the letter 'a'.
HostKey Text(uint32_t text, bool shift = false, bool ctrl = false, bool alt = false) {
  HostKey key;
  key.text = text;
  key.shift = shift;
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

TEST(PcKeysTest, KeysGiveTheBiosBytes) {
  // Modifiers shift the function key codes by a fixed step: F10 is 68, with Shift 93 (+25) and
  // with Alt 113 (+45). Ctrl turns a letter of either case into its place in the alphabet, so Z
  // gives 26, but other characters keep their byte: the low five bits of '{' (0x7B) are 27, which
  // would read as Esc. Ctrl and Alt together leave '@' as text.
  const KeyCase cases[] = {
      {"Esc", Key(NamedKey::Escape), true, 27, 1},
      {"Enter", Key(NamedKey::Enter), true, 13, 28},
      {"keypad Enter", Key(NamedKey::KeypadEnter), true, 13, 28},
      {"Backspace", Key(NamedKey::Backspace), true, 8, 14},
      {"Tab", Key(NamedKey::Tab), true, 9, 15},
      {"Shift+Tab", Key(NamedKey::Tab, true), true, 0, 15},
      {"space", Key(NamedKey::Space), true, 32, 57},
      {"Up", Key(NamedKey::Up), true, 0, 72},
      {"Down", Key(NamedKey::Down), true, 0, 80},
      {"Left", Key(NamedKey::Left), true, 0, 75},
      {"Right", Key(NamedKey::Right), true, 0, 77},
      {"Shift+Right", Key(NamedKey::Right, true), true, 0, 77},
      {"Home", Key(NamedKey::Home), true, 0, 71},
      {"End", Key(NamedKey::End), true, 0, 79},
      {"PgUp", Key(NamedKey::PageUp), true, 0, 73},
      {"PgDn", Key(NamedKey::PageDown), true, 0, 81},
      {"Ins", Key(NamedKey::Insert), true, 0, 82},
      {"Del", Key(NamedKey::Delete), true, 0, 83},
      {"F1", Key(NamedKey::F1), true, 0, 59},
      {"F5", Key(NamedKey::F5), true, 0, 63},
      {"F10", Key(NamedKey::F10), true, 0, 68},
      {"Shift+F1", Key(NamedKey::F1, true), true, 0, 84},
      {"Shift+F2", Key(NamedKey::F2, true), true, 0, 85},
      {"Shift+F10", Key(NamedKey::F10, true), true, 0, 93},
      {"Ctrl+F1", Key(NamedKey::F1, false, true), true, 0, 94},
      {"Alt+F10", Key(NamedKey::F10, false, false, true), true, 0, 113},
      {"keypad +", Key(NamedKey::KeypadPlus), true, '+', 0x4E},
      {"keypad -", Key(NamedKey::KeypadMinus), true, '-', 0x4A},
      {"a", Text('a'), true, 'a', 0x1E},
      {"Shift+a", Text('A', true), true, 'A', 0x1E},
      {"z", Text('z'), true, 'z', 0x2C},
      {"0", Text('0'), true, '0', 0x0B},
      {"1", Text('1'), true, '1', 0x02},
      {"+", Text('+', true), true, '+', 0x0D},
      {"-", Text('-'), true, '-', 0x0C},
      {".", Text('.'), true, '.', 0x34},
      {"~", Text('~', true), true, '~', 0x29},
      {"space as text", Text(' '), true, ' ', 0x39},
      {"Ctrl+a", Text('a', false, true), true, 1, 0x1E},
      {"Ctrl+Z", Text('Z', true, true), true, 26, 0x2C},
      {"Alt+x", Text('x', false, false, true), true, 0, 0x2D},
      {"Alt+1", Text('1', false, false, true), true, 0, 120},
      {"Alt+0", Text('0', false, false, true), true, 0, 129},
      {"AltGr as Ctrl+Alt", Text('@', false, true, true), true, '@', 0x03},
      {"Ctrl+.", Text('.', false, true), true, '.', 0x34},
      {"Ctrl+{ (not Esc)", Text('{', true, true), true, '{', 0x1A},
      {"Alt+!", Text('!', true, false, true), true, '!', 0x02},
      {"face as text", Text(0x263A), true, 1, 0},
      {"e acute", Text(0x00E9), true, 0x82, 0},
      {"pound sign", Text(0x00A3), true, 0x9C, 0},
      {"Greek alpha", Text(0x03B1), true, 0xE0, 0},
      {"euro sign", Text(0x20AC), false, 0, 0},
      {"emoji", Text(0x1F600), false, 0, 0},
      {"lone modifier", Key(NamedKey::None, true, true, true), false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    // No row expects 0xEE, so a translation that returns true without storing both bytes fails the
    // comparisons below.
    PcKeystroke out{0xEE, 0xEE};
    const bool gives = TranslateKey(c.key, &out);
    EXPECT_EQ(gives, c.gives) << c.name;
    // The bytes in a row with gives false are placeholders and are not compared. A wrong return
    // value is reported once, without further failures about the bytes.
    if (!gives || !c.gives) continue;
    EXPECT_EQ(out.character, c.character) << c.name;
    EXPECT_EQ(out.scanCode, c.scanCode) << c.name;
  }
}

TEST(PcKeysTest, PrintableAsciiIsItsOwnByteWithAKey) {
  for (uint32_t c = 32; c < 127; ++c) {
    PcKeystroke out{};
    // Stops at the first refused character, because the checks below need a filled keystroke.
    ASSERT_TRUE(TranslateKey(Text(c), &out)) << c;
    EXPECT_EQ(out.character, c);
    EXPECT_NE(out.scanCode, 0) << "no key for '" << static_cast<char>(c) << "'";
    // The highest code that passes is 0x39, the space bar; the function keys start at 59 (0x3B).
    EXPECT_LT(out.scanCode, 0x3A) << "'" << static_cast<char>(c) << "' off the main block";
  }
}

// The code page's upper half through the system's own converter, one byte at a time.
TEST(PcKeysTest, UpperHalfMatchesTheSystemConverter) {
  // An int counter is needed, as a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int byte = 128; byte < 256; ++byte) {
    const uint32_t codePoint = SystemCp437(static_cast<uint8_t>(byte));
    // A zero for the very first byte is taken to mean that the system has no converter, and skips
    // the whole test. A zero for a later byte fails the assertion below instead.
    if (codePoint == 0 && byte == 128) GTEST_SKIP() << "no code page 437 converter here";
    ASSERT_NE(codePoint, 0u) << byte;
    // Checks both directions, so a wrong entry shows up whichever function holds it.
    EXPECT_EQ(UnicodeToCp437(codePoint), byte) << "U+" << std::hex << codePoint;
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(byte)), codePoint) << byte;
  }
}

TEST(PcKeysTest, CodePageEdges) {
  // Zero is also the answer for a code point outside the code page, so callers cannot tell U+0000
  // from a missing character.
  EXPECT_EQ(UnicodeToCp437(0), 0);
  EXPECT_EQ(UnicodeToCp437(0x0D), 0);  // control characters are keys, not text
  EXPECT_EQ(UnicodeToCp437(0x7F), 0);
  EXPECT_EQ(UnicodeToCp437(0x263A), 1);  // the face the code page shows for byte 1
  EXPECT_EQ(UnicodeToCp437(0x25BC), 31);
  EXPECT_EQ(UnicodeToCp437(0x2302), 127);
  EXPECT_EQ(UnicodeToCp437(0x0080), 0);  // Latin-1 controls are not in the code page
  // U+00C7 is byte 128. A code point cut to 16 bits would turn U+100C7 into it and give 128
  // instead of 0.
  EXPECT_EQ(UnicodeToCp437(0x00C7 + 0x10000), 0);
  for (uint32_t c = 32; c < 127; ++c) EXPECT_EQ(UnicodeToCp437(c), c);
}

}  // namespace
