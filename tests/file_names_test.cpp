// Byte names to Windows' UTF-16 names: UTF-8 when the bytes are UTF-8, else code page 437,
// and the names Windows would change or cannot hold refused. Plain code, tested everywhere.
#include "file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowsNameTest, BytesBecomeUtf16ByTheirEncoding) {
  const struct {
    const char* why;
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"ASCII", "demo.lvl", L"demo.lvl"},
      {"UTF-8, as a Linux user writes it", "\xC3\xA9t\xC3\xA9.bmp", L"\u00E9t\u00E9.bmp"},
      {"UTF-8 beyond the basic plane: a surrogate pair", "\xF0\x9F\xA7\xB1.lvl",
       std::wstring{wchar_t(0xD83E), wchar_t(0xDDF1)} + L".lvl"},
      {"code page 437, as the editor's keys type it", "\x82t\x82.bmp", L"\u00E9t\u00E9.bmp"},
      {"one stray byte makes the whole name code page 437", "\xC3\xA9-\xE9",
       L"\u251C\u2310-\u0398"},
      {"an overlong form is not UTF-8", "\xC0\xAF", L"\u2514\u00BB"},
      {"an encoded surrogate is not UTF-8", "\xED\xA0\x80", L"\u03C6\u00E1\u00C7"},
      {"a sequence cut short is not UTF-8", "a\xE2\x82", L"a\u0393\u00E9"},
      {"past U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", L"\u2320\u00C9\u00C7\u00C7"},
      {"a drive and both separators", "C:\\levels/one.lvl", L"C:\\levels/one.lvl"},
      {"the folders . and ..", "../levels/./one.lvl", L"../levels/./one.lvl"},
      {"a dot inside a name", "one.two.lvl", L"one.two.lvl"},
      {"a device name as part of a longer one", "console.lvl", L"console.lvl"},
      {"COM0 is no device", "COM0", L"COM0"},
      {"a long name's prefix before a drive", "\\\\?\\C:\\lv\\one.lvl", L"\\\\?\\C:\\lv\\one.lvl"},
      {"a long name's prefix before a share", "\\\\?\\UNC\\srv\\s\\one.lvl",
       L"\\\\?\\UNC\\srv\\s\\one.lvl"},
      {"a share", "\\\\srv\\s\\one.lvl", L"\\\\srv\\s\\one.lvl"},
  };
  for (const auto& c : cases) {
    std::wstring wide;
    EXPECT_TRUE(WindowsNameFromBytes(c.bytes, &wide)) << c.why;
    EXPECT_EQ(wide, c.wide) << c.why;
  }
}

TEST(WindowsNameTest, NamesWindowsWouldChangeOrCannotHoldAreRefused) {
  const char* refused[] = {
      "",
      "level.",
      "level ",
      "dir./one.lvl",
      "dir /one.lvl",
      "a<b",
      "a>b",
      "ab:c",
      "a\"b",
      "a|b",
      "a?b",
      "a*b",
      "a\tb",
      "NUL",
      "nul",
      "NUL.lvl",
      "nul .lvl",
      "CON",
      "con.txt",
      "PRN",
      "AUX",
      "COM1",
      "com9.lvl",
      "LPT1",
      "lpt9",
      "CONIN$",
      "CONOUT$",
      "levels/NUL",
      "C:NUL",
      "COM\xC2\xB9",
      // A device's namespace, a long name with no drive or share, its parts still checked.
      "\\\\.\\COM1",
      "\\\\.\\C:\\x.lvl",
      "\\\\?\\x.lvl",
      "\\\\?\\C:\\a?b",
      "\\\\?\\C:\\NUL",
  };
  for (const char* name : refused) {
    std::wstring wide = L"left over";
    EXPECT_FALSE(WindowsNameFromBytes(name, &wide)) << "'" << name << "'";
    EXPECT_TRUE(wide.empty()) << "'" << name << "'";
  }
}

TEST(WindowsNameTest, WindowsNamesComeBackAsUtf8) {
  EXPECT_EQ(BytesFromWindowsName(L"\u00E9t\u00E9.bmp"), "\xC3\xA9t\xC3\xA9.bmp");
  EXPECT_EQ(BytesFromWindowsName(L"C:\\Program Files\\Brickyard\\brickyard.exe"),
            "C:\\Program Files\\Brickyard\\brickyard.exe");
  EXPECT_EQ(BytesFromWindowsName(std::wstring{wchar_t(0xD83E), wchar_t(0xDDF1)}),
            "\xF0\x9F\xA7\xB1");
  EXPECT_EQ(BytesFromWindowsName(std::wstring{wchar_t(0xD800), L'x'}), "\xEF\xBF\xBDx")
      << "an unpaired surrogate is U+FFFD";
  for (const std::string utf8 : {"\xC3\xA9t\xC3\xA9.bmp", "\xF0\x9F\xA7\xB1.lvl", "\xE2\x82\xAC"}) {
    std::wstring wide;
    ASSERT_TRUE(WindowsNameFromBytes(utf8, &wide));
    EXPECT_EQ(BytesFromWindowsName(wide), utf8) << "a UTF-8 name survives the round trip";
  }
}

}  // namespace
