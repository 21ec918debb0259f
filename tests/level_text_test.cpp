// The level tool's own pieces: the level text and its parser, the list scan, brick-file
// headers, the command line and atomic writes.
#include "level_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "atomic_file.h"
#include "bmp.h"
#include "brick_files.h"
#include "level_tool.h"
#include "machine.h"

namespace {

// A grid line of 32 cells, all the same.
std::string Row(const std::string& cell) {
  // The first cell goes in without a space before it, so the loop starts at 1. With two-character
  // cells a line has 32 * 2 + 31 = 95 characters before its line feed, the 95 at which other tests
  // cut it.
  std::string line = cell;
  for (int i = 1; i < 32; ++i) line += " " + cell;
  return line + "\n";
}

// A full grid is 20 lines, so a caller passes 20 less the lines it writes itself. A count of 0
// gives an empty text.
std::string Rows(int count, const std::string& cell = "..") {
  std::string text;
  for (int i = 0; i < count; ++i) text += Row(cell);
  return text;
}

// An empty grid whose first cell is written as `first`. Built by appending: GCC 12 at -O2
// warns (-Wrestrict, wrongly) about "literal" + std::string temporaries.
std::string GridStartingWith(const std::string& first) {
  std::string text = first;
  // Cutting two characters removes the row's first cell but keeps the space after it, so 31 cells
  // follow `first`. With the 19 rows added next the grid has its 20 lines.
  text += Row("..").substr(2);
  text += Rows(19);
  return text;
}

TEST(LevelTextTest, GridLinesRoundTripAnyContents) {
  // The fixed seed gives the same levels on each run, so a failing round can be repeated.
  std::mt19937 random(8);
  for (int round = 0; round < 50; ++round) {
    LevelBytes level;
    for (uint8_t& cell : level.cell) cell = static_cast<uint8_t>(random() % 256);
    // Round 0 swaps the random cells for a counting pattern that wraps after 255. The 640 cells of
    // a level therefore include every byte value, which random cells would not guarantee.
    if (round == 0)
      for (int i = 0; i < kLevelSize; ++i) level.cell[i] = static_cast<uint8_t>(i);
    const std::string text = LevelGridText(level);
    LevelBytes back{};
    TextError error;
    ASSERT_TRUE(ParseLevelText(text, &back, &error)) << error.line << ":" << error.message;
    // The explicit length matters: cells may be zero, and a string built from the pointer alone
    // would stop at the first of them.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.cell), kLevelSize),
              std::string(reinterpret_cast<char*>(level.cell), kLevelSize));
  }
}

TEST(LevelTextTest, WritesEachRowAfterItsLabelTwoHexDigitsOrDots) {
  LevelBytes level{};
  // These cells are the two ends of row 0 and the starts of rows 1 and 19, which pins the layout
  // to 32 * y + x. Swapped axes or a wrong row length would move one of them.
  level.cell[0] = 0x0C;
  level.cell[31] = 0xFF;
  level.cell[32] = 0x01;
  level.cell[19 * 32] = 0xA0;
  std::string first = "y  0 | 0C";
  for (int i = 1; i < 31; ++i) first += " ..";
  first += " FF\n";
  const std::string text = LevelGridText(level);
  // A written row takes 103 characters: 7 for the label "y  0 | ", 95 for the cells and 1 for the
  // line feed. Row y therefore starts at 103 * y, which the checks below use.
  EXPECT_EQ(text.substr(0, 103), first);
  EXPECT_EQ(text.substr(103, 13), "y  1 | 01 .. ");
  EXPECT_EQ(text.substr(19 * 103, 10), "y 19 | A0 ");
  EXPECT_EQ(text.size(), 20u * 103u);
}

TEST(LevelTextTest, ReadsCommentsBlankLinesCaseAndLineEnds) {
  std::string text = "# a comment\n\n   \t\n";
  // Five cells are spelled out and the loop adds the other 27. Both 00 and .. stand for an empty
  // cell, and hex digits count in either case.
  text += "0c 0C 00 .. ff";
  for (int i = 5; i < 32; ++i) text += " ..";
  text += "   # trailing comment\r\n";
  // The row above, these 18 and the unfinished one below make 20. Comment and blank lines are not
  // counted as grid lines.
  text += Rows(18);
  text += Row("01").substr(0, 95);  // the last line without its line feed
  LevelBytes level;
  TextError error;
  ASSERT_TRUE(ParseLevelText(text, &level, &error))
      << error.line << ":" << error.column << " " << error.message;
  // The column comes first in At, then the row: the last check, At(31, 19), is the end of the
  // bottom line.
  EXPECT_EQ(level.At(0, 0), 0x0C);
  EXPECT_EQ(level.At(1, 0), 0x0C);
  EXPECT_EQ(level.At(2, 0), 0);
  EXPECT_EQ(level.At(4, 0), 0xFF);
  EXPECT_EQ(level.At(5, 1), 0);
  EXPECT_EQ(level.At(31, 19), 1);
}

TEST(LevelTextTest, MalformedTextNamesLineAndColumn) {
  struct Case {
    std::string text;
    int line, column;
    const char* message;
  };
  const std::string shortRow = "01 02 03\n";
  // Lines and columns count from 1. A shortage is reported where the text or the line ends: "01 02
  // 03" has 8 characters, so column 9. A surplus is reported where it begins: 95 characters and a
  // space put the 33rd cell at column 97. A tab counts as one column. The 21st line is refused for
  // being one too many, although it is also too short, and unprintable bytes are escaped in the
  // message.
  const Case cases[] = {
      {"", 1, 1, "text has 0 grid lines, needs 20"},
      {Rows(19), 20, 1, "text has 19 grid lines, needs 20"},
      {Rows(19) + "# end", 20, 6, "text has 19 grid lines, needs 20"},
      {Rows(20) + ".. 01\n", 21, 1, "more than 20 grid lines"},
      {Rows(2) + shortRow + Rows(17), 3, 9, "grid line has 3 cells, needs 32"},
      {Rows(1) + Row("..").substr(0, 95) + " 01\n" + Rows(18), 2, 97,
       "more than 32 cells on a grid line"},
      {Rows(4) + "..  1G" + Row("..").substr(2) + Rows(15), 5, 5,
       "cell '1G' is neither two hex digits nor .."},
      {GridStartingWith("\t123"), 1, 2, "cell '123' is neither two hex digits nor .."},
      {GridStartingWith("."), 1, 1, "cell '.' is neither two hex digits nor .."},
      {GridStartingWith("\x01\x02"), 1, 1, "cell '\\x01\\x02' is neither two hex digits nor .."},
  };
  for (const Case& c : cases) {
    LevelBytes level;
    // The filler differs from anything these texts would store in the first cell. Many of the
    // cases fail only after good rows, so a parser that wrote into the caller's level as it went
    // would be caught by the last check.
    for (uint8_t& cell : level.cell) cell = 0x5A;
    TextError error;
    EXPECT_FALSE(ParseLevelText(c.text, &level, &error)) << c.message;
    EXPECT_EQ(error.line, c.line) << c.message;
    EXPECT_EQ(error.column, c.column) << c.message;
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(level.cell[0], 0x5A) << "a failed parse leaves the level alone: " << c.message;
  }
}

// Keeps the order of the list and any repeated names, and drops the line numbers and cut marks.
std::vector<std::string> NamesOf(const ListScan& scan) {
  std::vector<std::string> names;
  for (const ListName& n : scan.names) names.push_back(n.name);
  return names;
}

TEST(BrickListScanTest, FindsNamesAsTheListReaderDoes) {
  const std::string forty(40, 'n');
  struct Case {
    std::string list;
    std::vector<std::string> names;
  };
  // A semicolon opens a comment only where a name could begin, so red.bmp;x is one name. Names are
  // cut at 32 bytes: 40 letters give names of 32 and 8, and a semicolon right after the 32nd byte
  // opens a comment. A name of exactly 32 leaves no empty rest. Tab and byte 1 separate names,
  // while 7F and C8 belong to them. The literal with \x01 is split because the c after it would be
  // read as another hex digit.
  const Case cases[] = {
      {"; first set\r\nred.bmp\r\nblue.bmp   green.bmp\r\ntall.bmp ; a tall one\r\n",
       {"red.bmp", "blue.bmp", "green.bmp", "tall.bmp"}},
      {"red.bmp;x\r\n", {"red.bmp;x"}},
      {forty + "\r\n", {forty.substr(0, 32), forty.substr(32)}},
      {std::string(32, 'a') + "\r\nb", {std::string(32, 'a'), "b"}},
      {"last.bmp", {"last.bmp"}},
      {"; comment\nred.bmp\nblue.bmp\n", {}},
      {"a\tb\x01"
       "c\x7F\xC8 d",
       {"a", "b", "c\x7F\xC8", "d"}},
      {std::string(32, 'x') + ";rest\r\nz", {std::string(32, 'x'), "z"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesOf(ScanBrickList(c.list)), c.names) << c.list;
  }
}

TEST(BrickListScanTest, NotesWhatHidesOrCutsNames) {
  const ListScan feedOnly = ScanBrickList("red.bmp\n; old ones\nblue.bmp\ngreen.bmp\n");
  ASSERT_EQ(feedOnly.notes.size(), 1u);
  EXPECT_EQ(feedOnly.notes[0],
            "the comment on line 2 runs to the end of the list: only a carriage return ends a "
            "comment, a line feed does not");
  const ListScan partly = ScanBrickList("; a\nb\r\nc.bmp\r\n");
  ASSERT_EQ(partly.notes.size(), 1u);
  EXPECT_NE(partly.notes[0].find("runs on to line 2"), std::string::npos) << partly.notes[0];
  EXPECT_EQ(NamesOf(partly), std::vector<std::string>{"c.bmp"});
  EXPECT_EQ(partly.names[0].line, 3);

  // The two halves of one long name are marked differently: the first as cut, the second as the
  // rest of a cut name. The second is not itself cut, since its 8 bytes fit.
  const ListScan cut = ScanBrickList(std::string(40, 'n'));
  ASSERT_EQ(cut.names.size(), 2u);
  EXPECT_TRUE(cut.names[0].cut);
  EXPECT_TRUE(cut.names[1].cutRest);
  EXPECT_FALSE(cut.names[1].cut);

  EXPECT_TRUE(ScanBrickList("a.bmp\r\n").notes.empty());
}

// A brick BMP as a paint program saves it, with fields to spoil; its pixels are black.
std::string BrickBmp(int32_t width, int32_t height, uint16_t bits = 24, uint32_t compression = 0,
                     uint32_t pixelOffset = 54, const char* signature = "BM") {
  // The height is widened before its sign is turned, because negating the lowest 32-bit value
  // would overflow. The pixels are counted at 32 to a row whatever width is given, so a wrong
  // width spoils the header and not the amount of data.
  const int64_t rows = height < 0 ? -int64_t{height} : height;
  return BmpBytes(height, std::vector<uint32_t>(static_cast<size_t>(rows) * 32),
                  {width, bits, compression, pixelOffset, signature});
}

TEST(BrickFileTest, HeaderFindingsAgainstWhatTheLoaderReads) {
  struct Case {
    const char* what;
    std::string bytes;
    bool tall;
    std::vector<std::string> defects;  // the start of each defect, in order
    bool topDown;
  };
  // The height is judged by its low byte at offset 22. For -16 that byte is 240, so a top-down
  // short brick reads as tall and its 1590 bytes fall short of 3126. For 272 it is 16, so the file
  // reads as short. A file that ends before offset 22 counts as tall.
  const Case cases[] = {
      {"short", BrickBmp(32, 16), false, {}, false},
      {"tall", BrickBmp(32, 32), true, {}, false},
      {"top-down tall", BrickBmp(32, -32), true, {}, true},
      {"top-down short reads as tall",
       BrickBmp(32, -16),
       true,
       {"1590 bytes, the loader reads 3126",
        "height -16: the loader reads the byte at offset 22 (240)"},
       true},
      {"not BM", BrickBmp(32, 16, 24, 0, 54, "PN"), false, {"not a BMP"}, false},
      {"wide", BrickBmp(64, 16), false, {"width 64, not 32"}, false},
      {"8 bits", BrickBmp(32, 16, 8), false, {"8 bits a pixel, not 24"}, false},
      {"compressed", BrickBmp(32, 16, 24, 1), false, {"compressed (method 1)"}, false},
      {"offset", BrickBmp(32, 16, 24, 0, 1078), false, {"pixels start at offset 1078"}, false},
      {"48 rows", BrickBmp(32, 48), true, {"height 48"}, false},
      {"272 rows read as short", BrickBmp(32, 272), false, {"height 272"}, false},
      {"truncated",
       BrickBmp(32, 16).substr(0, 1000),
       false,
       {"1000 bytes, the loader reads 1590"},
       false},
      {"tiny", std::string(10, 'B'), true, {"file of 10 bytes has no height byte"}, false},
  };
  for (const Case& c : cases) {
    const BrickFileFacts facts = InspectBrickFile(c.bytes);
    EXPECT_EQ(facts.tall, c.tall) << c.what;
    // Both sizes are a 54-byte header and rows of 32 pixels at 3 bytes: 54 + 16 * 96 = 1590 and 54
    // + 32 * 96 = 3126.
    EXPECT_EQ(facts.needed, c.tall ? 3126u : 1590u) << c.what;
    std::vector<std::string> defects;
    bool warned = false;
    // Findings that are not defects are warnings. In this table a warning is expected exactly for
    // the top-down files, including the tall one that has no defect.
    for (const Finding& f : facts.findings) {
      if (f.defect)
        defects.push_back(f.text);
      else
        warned = true;
    }
    // The loop below indexes both lists by the same number, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(defects.size(), c.defects.size())
        << c.what << ": " << ::testing::PrintToString(defects);
    for (size_t i = 0; i < defects.size(); ++i) {
      EXPECT_EQ(defects[i].rfind(c.defects[i], 0), 0u) << c.what << ": " << defects[i];
    }
    EXPECT_EQ(warned, c.topDown) << c.what;
    // One defect is enough to make the picture unknown; a warning alone is not.
    EXPECT_EQ(facts.pictureKnown, c.defects.empty()) << c.what;
  }
  // A PNG given the name of a bitmap: one defect, which says what to do with it.
  const BrickFileFacts png = InspectBrickFile(
      ReadFile(std::string(BRICKYARD_SOURCE_DIR) + "/tests/fixtures/png/rgb-8.png"));
  ASSERT_EQ(png.findings.size(), 1u);
  EXPECT_EQ(png.findings[0].text,
            "not a BMP but a PNG: brickyard-level brick makes the bitmap from it");
}

TEST(BrickFileTest, PixelColoursAreTheLoadersKeys) {
  std::string bytes = BrickBmp(32, 16);
  // The file stores blue, green, red, and the result comes back as red, green, blue. Each channel
  // loses its low three bits and is doubled: 255 >> 3 = 31 gives 62, and 7 >> 3 = 0 gives 0, so
  // values run from 0 to 62.
  bytes[54] = static_cast<char>(0xFF);  // blue
  bytes[55] = static_cast<char>(0x07);  // green
  bytes[56] = static_cast<char>(0x88);  // red
  const BrickFileFacts facts = InspectBrickFile(bytes);
  uint8_t rgb[3];
  FilePixelColour(bytes, facts, 0, rgb);
  EXPECT_EQ(rgb[0], 34);  // 0x88 >> 3 = 17
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 62);
}

TEST(ToolOptionsTest, CommandsAndTheirOptions) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;  // nullptr: accepted
  };
  // A lone - is accepted as pack's input, and after -- a name may begin with a dash. A scale must
  // be a number as a whole, so 2x is refused along with 0 and 9, the values just outside 1 to 8.
  // The options differ by command: --grid suits render but not pack or sheet.
  const Case cases[] = {
      {{"render", "a.lvl", "-C", "lib", "-o", "a.png", "--scale", "3", "--grid"}, nullptr},
      {{"show", "a.lvl", "-C", "lib"}, nullptr},
      {{"pack", "a.txt", "-o", "a.lvl"}, nullptr},
      {{"pack", "-", "-o", "a.lvl"}, nullptr},
      {{"check"}, nullptr},
      {{}, "no command given"},
      {{"draw", "a.lvl"}, "unknown command 'draw'"},
      {{"render"}, "render needs a LEVEL file"},
      {{"pack"}, "pack needs a TEXT file"},
      {{"show", "a.lvl", "b.lvl"}, "unexpected argument 'b.lvl'"},
      {{"check", "x"}, "unexpected argument 'x'"},
      {{"show", "a.lvl", "-o", "x"}, "show takes no option -o"},
      {{"pack", "a.txt", "--grid"}, "pack takes no option --grid"},
      {{"check", "--scale", "2"}, "check takes no option --scale"},
      {{"render", "a.lvl", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"render", "a.lvl", "-o"}, "option -o needs an argument"},
      {{"render", "a.lvl", "-C", ""}, "option -C needs a non-empty argument"},
      {{"render", "a.lvl", "-o", "x", "-o", "y"}, "option -o given twice"},
      {{"render", "a.lvl", "--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {{"render", "a.lvl", "--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"render", "a.lvl", "--scale", "2x"}, "--scale takes a whole number from 1 to 8, not '2x'"},
      {{"brick", "a.png", "b.png", "-d", "out"}, nullptr},
      {{"brick", "a.png", "-o", "a.bmp"}, nullptr},
      {{"brick"}, "brick needs a PNG file"},
      {{"brick", "a.png", "b.png", "-o", "a.bmp"},
       "brick -o OUT.bmp takes one PNG; give -d DIR for several"},
      {{"brick", "a.png", "-o", "a.bmp", "-d", "out"}, "brick takes -o or -d, not both"},
      {{"brick", "a.png", "-C", "lib"}, "brick takes no option -C"},
      {{"list", "a.bmp", "b.bmp", "-o", "x.lst", "--append"}, nullptr},
      {{"list", "--", "-a.bmp"}, nullptr},
      {{"list"}, "list needs a brick NAME"},
      {{"list", "a.bmp", "-d", "x"}, "list takes no option -d"},
      {{"render", "a.lvl", "--append"}, "render takes no option --append"},
      {{"sheet", "-C", "lib", "-o", "s.png", "--scale", "2"}, nullptr},
      {{"sheet", "x"}, "unexpected argument 'x'"},
      {{"sheet", "--grid"}, "sheet takes no option --grid"},
      {{"diff", "a.lvl", "b.lvl", "-C", "lib", "-o", "d.png"}, nullptr},
      {{"diff", "a.lvl"}, "diff needs two LEVEL files"},
      {{"diff", "a.lvl", "b.lvl", "c.lvl"}, "unexpected argument 'c.lvl'"},
  };
  for (const Case& c : cases) {
    ToolOptions options;
    std::string error;
    const bool ok = ParseToolOptions(c.arguments, &options, &error);
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(ok, c.error == nullptr) << what << ": " << error;
    if (c.error != nullptr) {
      EXPECT_EQ(error, c.error) << what;
    }
  }
  ToolOptions options;
  std::string error;
  // Options may stand on both sides of the input file. What is not given keeps its default, here
  // grid.
  ASSERT_TRUE(ParseToolOptions({"render", "-C", "lib", "x.lvl", "--scale", "2"}, &options, &error));
  EXPECT_EQ(options.inputs, std::vector<std::string>{"x.lvl"});
  EXPECT_EQ(options.folder, "lib");
  EXPECT_EQ(options.scale, 2);
  EXPECT_FALSE(options.grid);
}

TEST(ToolOptionsTest, DefaultOutputsReplaceTheExtension) {
  // Only a dot inside the last part of the path starts an extension, so dir.d stays whole. A dot
  // that begins the file name does not count either, and .hidden gains an extension instead of
  // losing its name.
  EXPECT_EQ(ReplaceExtension("levels/one.lvl", ".png"), "levels/one.png");
  EXPECT_EQ(ReplaceExtension("one", ".png"), "one.png");
  EXPECT_EQ(ReplaceExtension("dir.d/one", ".lvl"), "dir.d/one.lvl");
  EXPECT_EQ(ReplaceExtension(".hidden", ".lvl"), ".hidden.lvl");
}

TEST(AtomicFileTest, ReplacesWholeOrNotAtAll) {
  const std::string folder = ScratchFolder("atomic");
  const std::string target = folder + "/level.lvl";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, std::string(640, '\x01'), &error)) << error;
  // The second write meets an existing file and must replace it completely.
  ASSERT_TRUE(WriteFileAtomically(target, std::string(640, '\x02'), &error)) << error;
  EXPECT_EQ(ReadFile(target), std::string(640, '\x02'));
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // mkstemp creates files with mode 0600. The mask 0044 picks the read bits of group and others,
  // and at least one of them must be set on the finished file.
  EXPECT_NE(info.st_mode & 0044, 0u) << "an ordinary file mode, not mkstemp's private one";

  EXPECT_FALSE(WriteFileAtomically(folder, "x", &error));
  EXPECT_EQ(error, "cannot write " + folder + ": not a regular file");
  EXPECT_FALSE(WriteFileAtomically(folder + "/no/such/dir/x.lvl", "x", &error));
  EXPECT_EQ(error.rfind("cannot write ", 0), 0u);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  // The one entry is level.lvl: neither the two good writes nor the two refused ones may leave
  // anything beside it.
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";

  std::string bytes;
  // A folder is refused by its kind, with a message of its own, while a missing file gets the
  // system's reason.
  EXPECT_FALSE(ReadWholeFile(folder, &bytes, &error));
  EXPECT_EQ(error, folder + " is not a regular file");
  EXPECT_FALSE(ReadWholeFile(folder + "/missing", &bytes, &error));
  EXPECT_EQ(error, "cannot open " + folder + "/missing: No such file or directory");
}

}  // namespace
