// Byte names to Windows' UTF-16 names: UTF-8 when the bytes are UTF-8, else code page 437,
// and the names Windows would change or cannot hold refused. Plain code, tested everywhere.
#include "file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the conversion of byte names to wide names and back, and the rule that takes or refuses a
// file name. The conversion tests hold their cases in the code, while the rule's tests read a
// table through TableRows and turn its escaped names into bytes with Unescaped. Both ways meet in
// the last test, which feeds each name the table marks as taken to the conversion. Nothing here
// creates a file under the names tested.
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
  // Near misses matter here: "nul .lvl" is still a device, since neither the extension nor the
  // space before it counts, and the bytes C2 B9 are a superscript one, which Windows reads as a
  // digit of a COM name. "ab:c" fails because its colon does not follow a single drive letter.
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
    // The output starts out filled, so the check below proves that a refusal empties it and does
    // not merely leave it alone.
    std::wstring wide = L"left over";
    EXPECT_FALSE(WindowsNameFromBytes(name, &wide)) << "'" << name << "'";
    EXPECT_TRUE(wide.empty()) << "'" << name << "'";
  }
}

TEST(WindowsNameTest, WindowsNamesComeBackAsUtf8) {
  EXPECT_EQ(BytesFromWindowsName(L"\u00E9t\u00E9.bmp"), "\xC3\xA9t\xC3\xA9.bmp");
  EXPECT_EQ(BytesFromWindowsName(L"C:\\Program Files\\Brickyard\\brickyard.exe"),
            "C:\\Program Files\\Brickyard\\brickyard.exe");
  // U+1F9F1 less 10000h is F9F1h; its upper ten bits, 3Eh, give D83Eh and its lower ten, 1F1h,
  // give DDF1h. The halves are spelled out because a wide literal would hold a single element
  // where wchar_t has 32 bits.
  EXPECT_EQ(BytesFromWindowsName(std::wstring{wchar_t(0xD83E), wchar_t(0xDDF1)}),
            "\xF0\x9F\xA7\xB1");
  EXPECT_EQ(BytesFromWindowsName(std::wstring{wchar_t(0xD800), L'x'}), "\xEF\xBF\xBDx")
      << "an unpaired surrogate is U+FFFD";
  // This holds for UTF-8 names alone: one read as code page 437, such as 82h for an accented e,
  // comes back as the two bytes C3 A9.
  for (const std::string utf8 : {"\xC3\xA9t\xC3\xA9.bmp", "\xF0\x9F\xA7\xB1.lvl", "\xE2\x82\xAC"}) {
    std::wstring wide;
    ASSERT_TRUE(WindowsNameFromBytes(utf8, &wide));
    EXPECT_EQ(BytesFromWindowsName(wide), utf8) << "a UTF-8 name survives the round trip";
  }
}

// A NAME of the table: \\xHH a byte, \\\\ a backslash, {N*C} N copies of C (C itself may be
// an escape, or the bytes of one UTF-8 character).
std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      // The first '}' ends the group, so groups cannot be nested and C cannot hold a bare brace.
      // In {3*\x41} the count is 3 and C unescapes to "A", which gives "AAA". A literal '{' has to
      // be written \x7B, since a bare one starts a group.
      const size_t star = text.find('*', i), close = text.find('}', i);
      const int count = std::atoi(text.substr(i + 1, star - i - 1).c_str());
      const std::string one = Unescaped(text.substr(star + 1, close - star - 1));
      for (int k = 0; k < count; ++k) bytes += one;
      i = close + 1;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      // The pair is tested before \x, so an escaped backslash followed by x41 stays a backslash
      // and the text x41.
      bytes += '\\';
      i += 2;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      // Exactly two digits are cut out, so \xC3A is the byte C3h and then the letter A, not one
      // longer number.
      bytes += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 4;
    } else {
      // A backslash that starts no known escape also lands here and is kept as it is.
      bytes += text[i++];
    }
  }
  return bytes;
}

std::vector<std::vector<std::string>> TableRows() {
  // Binary mode keeps the stored bytes unchanged on Windows too. If the file cannot be opened, the
  // first getline fails and the result is empty, which the table test reports.
  std::ifstream in(std::string(BRICKYARD_SOURCE_DIR) + "/tests/data/file_name_cases.tsv",
                   std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    // getline gives no field after a final tab, so a taken name with an empty keyword would yield
    // three fields; the empty fourth is added here.
    if (line.back() == '\t') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

// The name rule's table, shared with the page's test: each name taken or refused for the
// reason it gives, each pair one file or two on a disk that ignores case.
TEST(FileNameRuleTest, TheSharedTableOfCases) {
  const std::vector<std::vector<std::string>> rows = TableRows();
  ASSERT_FALSE(rows.empty()) << "the table is missing";
  for (const std::vector<std::string>& row : rows) {
    // The columns depend on the first: a "name" row goes on with the name, its verdict and the
    // refusal's keyword, a "pair" row with two names and whether they are the same. The size is
    // asserted before any column past the first is read.
    ASSERT_EQ(row.size(), 4u) << "a row of the table: " << row[0];
    const std::string a = Unescaped(row[1]);
    if (row[0] == "name") {
      const FileNameRefusal refusal = CheckFileName(a);
      EXPECT_EQ(refusal.refused(), row[2] == "refused") << row[1] << ": " << refusal.text;
      EXPECT_EQ(refusal.keyword, row[3]) << row[1] << ": " << refusal.text;
      // Text and verdict have to agree: a refusal always explains itself, and a taken name carries
      // no text.
      EXPECT_EQ(refusal.text.empty(), !refusal.refused()) << row[1];
    } else {
      ASSERT_EQ(row[0], "pair");
      EXPECT_EQ(SameIgnoringCase(a, Unescaped(row[2])), row[3] == "same")
          << row[1] << " and " << row[2];
    }
  }
}

// Every name the rule takes is one Windows keeps as it is.
TEST(FileNameRuleTest, ANameTakenIsOneWindowsKeeps) {
  for (const std::vector<std::string>& row : TableRows()) {
    // The implication runs one way: rows marked refused are skipped, because the rule may be
    // stricter than the conversion.
    if (row[0] != "name" || row[2] != "taken") continue;
    std::wstring wide;
    EXPECT_TRUE(WindowsNameFromBytes(Unescaped(row[1]), &wide)) << row[1];
  }
}

}  // namespace
