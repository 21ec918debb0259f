// brickyard-level end to end: render against the headless editor's screenshots, show and
// pack round trips, check on a deliberately broken library, errors and atomic outputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bmp.h"
#include "host_system.h"
#include "machine.h"

namespace {

// The source path is a macro set by the build, so the tests do not depend on the folder they start
// in. Tests that need to write beside the samples work on a copy from CopyFolder; those that
// merely read use this path directly.
const std::string kSamples = std::string(BRICKYARD_SOURCE_DIR) + "/samples";

using ToolRun = HeadlessRun;

// brickyard-level with these arguments, in folder `in`, standard input from `input`.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& in,
                const std::string& input = "/dev/null") {
  // Relative paths in the arguments resolve against `in`, and the tool's messages repeat paths as
  // they were given, so the choice of `in` decides what text a test must expect.
  return RunProgram(BRICKYARD_LEVEL_TOOL, arguments, in, input);
}

// True for folders as well as files. A stat that fails for whatever reason counts as not there.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Counts line feeds, so a last line without one is not counted: "a\nb" gives 1.
int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// A level that uses every corner of the model: all sample bricks, codes above the
// library's 22, tall bricks on row 19, codes under tall bricks and tall under tall.
std::string TrickyLevel() {
  // The standard fixes the sequence mt19937 gives for a seed, so this level is the same on every
  // platform and run. Plain % is used on its output because the results of the standard
  // distributions differ between libraries.
  std::mt19937 random(19);
  std::string level(640, '\0');
  for (char& cell : level) {
    const unsigned roll = random() % 100;
    // Of 100 rolls, 35 leave the cell empty, 50 draw a code from 1 to 22 and 15 draw one from 19
    // to 30. The last range adds more tall bricks (19 to 22) and also codes 23 to 30, which name
    // no brick.
    cell = static_cast<char>(roll < 35 ? 0 : roll < 85 ? 1 + random() % 22 : 19 + random() % 12);
  }
  // Columns 0, 3, 6 and so on to 30 of the bottom row get tall bricks whose lower half has no row
  // to fall on. x % 4 runs through all four of them: column 0 gets 19, column 3 gets 22, column 6
  // gets 21, column 9 gets 20.
  for (int x = 0; x < 32; x += 3) level[19 * 32 + x] = static_cast<char>(19 + x % 4);
  // In the last column, tall 21 on row 5 reaches into row 6, where tall 22 stands, which in turn
  // reaches into row 7, where short brick 5 stands. The drawing order of overlapping bricks
  // decides what is seen here.
  level[5 * 32 + 31] = 21, level[6 * 32 + 31] = 22, level[7 * 32 + 31] = 5;  // tall on tall
  return level;
}

// The editor's own picture of the level: loaded with Shift+F2, shot at scroll 0, then
// the cursor taken to column 31, which scrolls the view to 12, and shot again.
void EditorShots(const std::string& folder) {
  // The whole session is one string of key words, and the quoted part is typed as the file name.
  // The caller must have written level.lvl into the folder first; both shots are read back from
  // that folder.
  std::string keys = "shift+f2 \"level.lvl\" enter shot scroll0.png";
  // The cursor starts at column 0, so 31 steps reach the last column. The view is 20 columns wide
  // (640 / 32), which makes 12 the scroll that puts column 31 at its right edge.
  for (int i = 0; i < 31; ++i) keys += " right";
  keys += " shot scroll12.png";
  const HeadlessRun run = RunHeadless({"-C", folder, "--keys", keys});
  // ASSERT_EQ can stand only in a function that returns void, and a failure leaves this helper,
  // not the test that called it.
  ASSERT_EQ(run.status, 0) << run.errors;
}

TEST(LevelRenderTest, MatchesTheEditorsScreenPixelForPixel) {
  const std::string folder = ScratchFolder("library");
  CopyFolder(kSamples, folder);
  const std::string level = TrickyLevel();
  // Both programs read this same file, so a difference between the pictures comes from the drawing
  // and not from the input.
  WriteFile(folder + "/level.lvl", level);
  EditorShots(folder);

  // No -o is given, so this also covers the default name: level.lvl becomes level.png beside it.
  const ToolRun run = RunTool({"render", "level.lvl", "-C", folder}, folder);
  ASSERT_EQ(run.status, 0) << run.errors;
  // 32 columns of 32 pixels make 1024, and 20 rows of 16 pixels make 320.
  EXPECT_EQ(run.output, "wrote level.png (1024 x 320)\n");
  const Picture picture = ReadPng(folder + "/level.png");
  ASSERT_EQ(picture.width, 1024);
  ASSERT_EQ(picture.height, 320);

  // Ties each screenshot to the part of the rendered picture it shows. The scroll is in columns,
  // not pixels.
  struct Shot {
    const char* file;
    int scroll;
    int cursorColumn;  // screen cell of the cursor outline on row 0, which render lacks
  };
  // In the second shot the cursor is on level column 31 with 12 columns scrolled away, so its
  // outline is on screen column 31 - 12 = 19.
  for (const Shot shot : {Shot{"scroll0.png", 0, 0}, Shot{"scroll12.png", 12, 19}}) {
    const Picture screen = ReadPng(folder + "/" + shot.file);
    // The height is not checked, as only the top 320 lines, where the 20 rows of the level are,
    // take part in the comparison.
    ASSERT_EQ(screen.width, 640) << shot.file;
    int compared = 0, differing = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int left = 32 * shot.cursorColumn;
        // Just the one-pixel ring of the cursor's 32 x 16 cell is left out; the pixels inside it
        // are still compared.
        const bool outline = x >= left && x < left + 32 && y < 16 &&
                             (x == left || x == left + 31 || y == 0 || y == 15);
        if (outline) continue;
        ++compared;
        // Screen x is moved right by the scroll: at scroll 12, screen 0 matches picture 384 and
        // screen 639 matches 1023, the picture's last column.
        if (screen.At(x, y) != picture.At(x + 32 * shot.scroll, y)) {
          // Prints the first five differences per shot and goes on counting the rest, so a picture
          // that is wrong throughout does not flood the log.
          if (++differing <= 5) {
            ADD_FAILURE() << shot.file << " differs at (" << x << ", " << y << "): screen "
                          << std::hex << screen.At(x, y) << ", render "
                          << picture.At(x + 32 * shot.scroll, y);
          }
        }
      }
    }
    EXPECT_EQ(differing, 0) << shot.file;
    // The ring has 2 x 32 + 2 x 14 = 92 pixels, which leaves 204708 to compare. This fails if the
    // outline test above ever skips more or less than the ring, which could otherwise hide real
    // differences.
    EXPECT_EQ(compared, 640 * 320 - 92);
  }
}

TEST(LevelRenderTest, ScaleAndGridOutlines) {
  const std::string folder = ScratchFolder("library");
  CopyFolder(kSamples, folder);
  // Nearly everything is left empty, so that bricks, a tall brick's lower half and empty cells can
  // each be probed at known pixels.
  std::string level(640, '\0');
  level[0] = 1;   // short brick at (0, 0)
  level[2] = 19;  // tall brick at (2, 0), its lower half (2, 1) empty
  WriteFile(folder + "/level.lvl", level);
  // All three pictures come from the same level and library, and the plain one is the reference
  // for the other two.
  ASSERT_EQ(RunTool({"render", "level.lvl", "-o", "one.png"}, folder).status, 0);
  ASSERT_EQ(RunTool({"render", "level.lvl", "-o", "three.png", "--scale", "3"}, folder).status, 0);
  ASSERT_EQ(RunTool({"render", "level.lvl", "-o", "grid.png", "--grid"}, folder).status, 0);
  const Picture one = ReadPng(folder + "/one.png");
  const Picture three = ReadPng(folder + "/three.png");
  const Picture grid = ReadPng(folder + "/grid.png");
  ASSERT_EQ(three.width, 3072);
  ASSERT_EQ(three.height, 960);
  // Steps of 7 and 5 are no multiples of 3, so the samples fall on each of the three positions
  // inside an enlarged pixel, in both directions, without reading all 2.9 million pixels.
  for (int y = 0; y < 960; y += 7) {
    for (int x = 0; x < 3072; x += 5) {
      // Scaling must repeat pixels without blending: x 3, 4 and 5 of the large picture all equal x
      // 1 of the small one. ASSERT stops at the first mismatch.
      ASSERT_EQ(three.At(x, y), one.At(x / 3, y / 3)) << x << ", " << y;
    }
  }
  // 32 of 63 is about 129.5 of 255, which appears here as 130, or 0x82.
  constexpr uint32_t kGrey = 0x828282;  // default entry 8, (32, 32, 32) on the DAC's scale
  // Pixel (32, 0) is the top left corner of cell (1, 0). It is black without --grid, so the grey
  // expected next can come only from the grid.
  EXPECT_EQ(one.At(32, 0), 0u);
  EXPECT_EQ(grid.At(32, 0), kGrey) << "empty cell (1, 0) is outlined";
  // The opposite corner of the same cell, which shows that the outline closes at the cell's last
  // pixel and not one beyond it.
  EXPECT_EQ(grid.At(63, 15), kGrey);
  EXPECT_EQ(grid.At(40, 8), 0u) << "inside stays black";
  // The last pixel of the picture belongs to empty cell (31, 19), so the grid must reach the very
  // edge.
  EXPECT_EQ(grid.At(1023, 319), kGrey);
  for (int x = 64; x < 96; ++x) {
    EXPECT_EQ(grid.At(x, 16), one.At(x, 16)) << "the lower half of a tall brick is no empty cell";
  }
  for (int x = 0; x < 32; ++x) EXPECT_EQ(grid.At(x, 0), one.At(x, 0)) << "bricks are not outlined";
}

TEST(LevelShowPackTest, ShowThenPackGivesBackTheSameBytes) {
  const std::string folder = ScratchFolder("library");
  CopyFolder(kSamples, folder);
  // A folder with no Bricks.lst, given to show as its library folder in the odd rounds.
  const std::string bare = ScratchFolder("bare");
  std::mt19937 random(640);
  // Rounds 0, 4 and 5 keep random bytes, while 1, 2 and 3 are replaced by special levels. Even
  // rounds have the library and odd ones do not, so the tricky level of round 3 is shown without
  // one.
  for (int round = 0; round < 6; ++round) {
    std::string level(640, '\0');
    // Any byte from 0 to 255 is allowed, far beyond the codes that name a brick: the text form
    // must keep codes it cannot explain.
    for (char& cell : level) cell = static_cast<char>(random() % 256);
    if (round == 1) level.assign(640, '\0');
    // 0xFF is the largest code, and is -1 where char is signed, so it catches a code that is
    // sign-extended on its way to two hex digits.
    if (round == 2) level.assign(640, '\xFF');
    if (round == 3) level = TrickyLevel();
    WriteFile(folder + "/level.lvl", level);
    // With the library beside it, and in a folder without one.
    const std::string library = round % 2 == 0 ? folder : bare;
    // A folder without a library is no error for show: the status stays 0 and standard error stays
    // empty, since the grid can be written without knowing the bricks.
    const ToolRun show = RunTool({"show", "level.lvl", "-C", library}, folder);
    ASSERT_EQ(show.status, 0) << show.errors;
    EXPECT_EQ(show.errors, "");
    // The whole output is saved, the remarks that start with # included, so pack has to pass over
    // them.
    WriteFile(folder + "/level.txt", show.output);
    const ToolRun pack = RunTool({"pack", "level.txt", "-o", "back.lvl"}, folder);
    ASSERT_EQ(pack.status, 0) << pack.errors;
    EXPECT_EQ(ReadFile(folder + "/back.lvl"), level) << "round " << round;
  }
  // From standard input, and to the default name beside the text.
  const ToolRun piped = RunTool({"pack", "-", "-o", "piped.lvl"}, folder, folder + "/level.txt");
  ASSERT_EQ(piped.status, 0) << piped.errors;
  EXPECT_EQ(ReadFile(folder + "/piped.lvl"), ReadFile(folder + "/back.lvl"));
  ASSERT_EQ(RunTool({"pack", "level.txt"}, folder).status, 0);
  EXPECT_EQ(ReadFile(folder + "/level.lvl"), ReadFile(folder + "/back.lvl"));
}

TEST(LevelShowPackTest, ShowReportsWhatBreaksTheTallBrickModel) {
  const std::string folder = ScratchFolder("library");
  CopyFolder(kSamples, folder);
  std::string level(640, '\0');
  // A cell's index is row x 32 + column, so this is byte 612, cell (4, 19). The output shows codes
  // in hex, and 20 appears as 14.
  level[19 * 32 + 4] = 20;                        // tall on row 19
  level[6 * 32 + 3] = 19, level[7 * 32 + 3] = 2;  // a code under a tall brick
  level[8 * 32 + 9] = 21;                         // a tall brick standing whole
  // 0x30 is 48. With these two, six cells hold a code, which leaves the 634 empty ones that are
  // expected below.
  level[0] = 1, level[31] = 0x30;                 // a brick, and a code above 22
  WriteFile(folder + "/level.lvl", level);
  const ToolRun show = RunTool({"show", "level.lvl"}, folder);
  ASSERT_EQ(show.status, 0) << show.errors;
  const std::string& out = show.output;
  // The leading line feed ties the match to the start of a line, and so also requires some line
  // before row 0.
  EXPECT_NE(out.find("\ny  0 | 01 .. .."), std::string::npos) << out;
  // Four empty cells come first, so 14 stands in column 4.
  EXPECT_NE(out.find("\ny 19 | .. .. .. .. 14 .."), std::string::npos) << out;
  // Column 31 is the last cell of its row, and the line must end right after it, with no space or
  // remark.
  EXPECT_NE(out.find(".. 30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("# library: 22 bricks (4 tall)"), std::string::npos) << out;
  EXPECT_NE(out.find("# code above the library's 22 bricks: (31,0) 30\n"), std::string::npos);
  EXPECT_NE(out.find("# tall brick on row 19, its lower half below the grid: (4,19) 14\n"),
            std::string::npos);
  // The finding names the covered cell, not the tall brick's own: (3, 7) holds 02, and the brick
  // standing on row 6 above it is 13, decimal 19.
  EXPECT_NE(out.find("# code under a tall brick, drawn over its lower half: (3,7) 02 under 13\n"),
            std::string::npos);
  // Column 9 holds nothing but the whole tall brick, so any coordinate that starts with 9 would be
  // a false finding.
  EXPECT_EQ(out.find("(9,"), std::string::npos) << "a whole tall brick is fine";
  // One line before the grid, 20 rows, two lines on the library and the cell count, and one for
  // each of the three findings. The exact total means no other finding has slipped in.
  EXPECT_EQ(Lines(out), 1 + 20 + 2 + 3);

  level.assign(640, '\0');
  // Tall brick 22 on row 0 with an empty cell below it: a single code and no finding, which gives
  // the singular wording and the closing line of a sound level.
  level[5] = 22;
  WriteFile(folder + "/fine.lvl", level);
  const ToolRun fine = RunTool({"show", "fine.lvl"}, folder);
  EXPECT_NE(fine.output.find("# 1 cell holds a code, 639 are empty\n"), std::string::npos)
      << fine.output;
  // `out` still refers to the first run's output, so this checks the plural wording on the six
  // codes of the earlier level.
  EXPECT_NE(out.find("# 6 cells hold a code, 634 are empty\n"), std::string::npos) << out;
  EXPECT_NE(fine.output.find("# every code names a brick of the library, and the tall bricks "
                             "stand whole\n"),
            std::string::npos)
      << fine.output;
}

// A 24-bit BMP with the given header fields and pixel colours (0xRRGGBB).
std::string Bmp(int32_t height, const std::vector<uint32_t>& pixels, int32_t width = 32,
                uint16_t bits = 24, uint32_t compression = 0, uint32_t offset = 54) {
  // The defaults make a bitmap without defects: 32 wide, 24 bits, uncompressed, pixels right after
  // the 54 header bytes. With 512 pixels it has 54 + 3 x 512 = 1590 bytes, with 1024 it has 3126;
  // the reports below quote both sizes.
  return BmpBytes(height, pixels, {width, bits, compression, offset});
}

// The count must fit the size given to Bmp: 512 pixels for 32 x 16, 1024 for 32 x 32 or 64 x 16.
std::vector<uint32_t> Solid(int count, uint32_t rgb) { return std::vector<uint32_t>(count, rgb); }

TEST(LevelCheckTest, ReportsEachDefectOfABrokenLibrary) {
  // Each file below has one thing wrong, apart from good, tall and upright, so that each finding
  // can be traced to its cause.
  const std::string folder = ScratchFolder("broken");
  WriteFile(folder + "/good.bmp", Bmp(16, Solid(512, 0xC03020)));
  WriteFile(folder + "/tall.bmp", Bmp(32, Solid(1024, 0x2040C0)));
  // A negative height means rows stored from the top down. The lowest byte of -32 is 224, and the
  // brick still loads as a tall one, so this earns a warning and not a defect.
  WriteFile(folder + "/upright.bmp", Bmp(-32, Solid(1024, 0x808000)));
  // Only the two signature bytes change. The size is still right, so the brick counts as loaded
  // but shown otherwise.
  std::string notBmp = Bmp(16, Solid(512, 0x102030));
  notBmp[0] = 'P', notBmp[1] = 'N';
  WriteFile(folder + "/notbmp.bmp", notBmp);
  WriteFile(folder + "/wide.bmp", Bmp(16, Solid(1024, 0x00FF00), 64));
  WriteFile(folder + "/eight.bmp", Bmp(16, Solid(200, 0), 32, 8));
  WriteFile(folder + "/packed.bmp", Bmp(16, Solid(300, 0x30), 32, 24, 1));
  // The lowest byte of -16 is 0xF0, or 240, which the loader takes for a tall brick. It then wants
  // 3126 bytes and finds 1590, so one wrong height leads to two defects and a warning.
  WriteFile(folder + "/topshort.bmp", Bmp(-16, Solid(512, 0x404040)));
  // The offset changes just the header field, while the pixels still follow the header: 54 + 3 x
  // 1000 = 3054 bytes, the size the report gives.
  WriteFile(folder + "/offset.bmp", Bmp(16, Solid(1000, 0x600060), 32, 24, 0, 1078));
  // Cuts a good file of 1590 bytes to 1200, so the header is whole and the pixels run out.
  WriteFile(folder + "/cut.bmp", Bmp(16, Solid(512, 0xFFFFFF)).substr(0, 1200));
  // A folder with a brick's name exists but holds no bytes to read, so it is reported as
  // unreadable and not as missing.
  std::filesystem::create_directories(folder + "/folder.bmp");
  // 1024 colours, each at least 16 from any other on the 6-bit scale: more than the
  // palette's free entries, so the last ones get a colour far from their own.
  std::vector<uint32_t> many;
  // The low four bits of i set red, the next four green and the rest blue, which reaches 3. For
  // example i = 0x123 gives 0x302010. Neighbours differ by 16 of 255 in one channel, which is 4 on
  // the 6-bit scale and 16 when squared.
  for (uint32_t i = 0; i < 1024; ++i) {
    many.push_back(((i & 15) << 20) + (((i >> 4) & 15) << 12) + (((i >> 8) & 15) << 4));
  }
  WriteFile(folder + "/rainbow.bmp", Bmp(32, many));

  std::string list = "; a broken library\r\n";
  list += "good.bmp tall.bmp upright.bmp missing.bmp notbmp.bmp wide.bmp eight.bmp\r\n";
  list += "packed.bmp topshort.bmp offset.bmp cut.bmp folder.bmp rainbow.bmp\r\n";
  // 36 letters make one name of 32 and one of 4, and each takes a code and a blank normal brick of
  // 512 bytes, as missing files do.
  list += std::string(36, 'n') + "\r\n";  // cut after 32 bytes: two names, both missing
  // 9728 bytes so far: 54 more tall bricks fill the store but 512 bytes, the 55th is refused.
  for (int i = 0; i < 56; ++i) list += "tall.bmp\r\n";
  list += "; the comment that hides a name\ngood.bmp\r\n";
  WriteFile(folder + "/Bricks.lst", list);

  // Run from the root folder, so the brick files can be found only if their names are resolved
  // against the -C folder.
  const ToolRun run = RunTool({"check", "-C", folder}, "/");
  // Status 1 means check did its work and found defects; 2 is kept for a library it cannot read at
  // all.
  EXPECT_EQ(run.status, 1) << run.errors;
  const std::string& out = run.output;
  // Each piece is searched for on its own, so their order here does not matter, but the spacing of
  // the columns does. Of the 71 names, 3 missing, 1 unreadable and 2 without room leave 65 loaded.
  // Pieces that stop in mid-line leave the rest open, such as the number of pixels that lost their
  // colour.
  const char* expected[] = {
      "Bricks.lst in ",
      ": 71 names: 65 loaded (8 shown otherwise), 3 missing, 1 unreadable, 2 do not fit; 1 more "
      "hidden in "
      "comments\n",
      "   1  good.bmp                          normal      1590 of 1590\n",
      "   2  tall.bmp                          tall        3126 of 3126\n",
      "   3  upright.bmp                       tall        3126 of 3126\n"
      "        warning: top-down rows",
      "   4  missing.bmp                       missing\n"
      "        defect: cannot open missing.bmp: No such file or directory; the editor shows a "
      "blank normal brick (32 x 16) in its place\n",
      "   5  notbmp.bmp                        normal      1590 of 1590\n"
      "        defect: not a BMP: the file does not start with \"BM\"\n",
      "        defect: width 64, not 32\n",
      "        defect: 8 bits a pixel, not 24\n",
      "        defect: compressed (method 1)\n",
      "  10  offset.bmp                        normal      3054 of 1590\n"
      "        defect: pixels start at offset 1078; the loader reads them from 54\n",
      "   9  topshort.bmp                      tall        1590 of 3126\n"
      "        defect: 1590 bytes, the loader reads 3126 (54 + 3 x 1024 pixels)\n"
      "        defect: height -16: the loader reads the byte at offset 22 (240) and takes 32 rows\n"
      "        warning: top-down rows",
      "  11  cut.bmp                           normal      1200 of 1590\n"
      "        defect: 1200 bytes, the loader reads 1590",
      "  12  folder.bmp                        unreadable\n"
      "        defect: folder.bmp is not a regular file; the editor shows a blank",
      "  13  rainbow.bmp                       tall        3126 of 3126\n"
      "        defect: ",
      " pixels show another colour: the palette is full\n",
      "  14  nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn  missing\n"
      "        warning: line 4: a name longer than 32 bytes, cut after its 32nd\n",
      "  15  nnnn                              missing\n"
      "        warning: the rest of a name longer than 32 bytes, taken as a name\n",
      "  69  tall.bmp                          tall        3126 of 3126\n"
      "  70  tall.bmp                          tall        3126 of 3126\n"
      "        defect: does not fit: the pixel store has 512 bytes left\n"
      "  71  tall.bmp",
      "  list: defect: the comment on line 61 runs on to line 62: only a carriage return ends a "
      "comment, a line feed does not; it hides good.bmp (line 62): end the comment with CR LF, "
      "or write the list with brickyard-level list\n",
      "palette: 239 of 239 entries claimed\n",
      "pixel store: 65024 of 65536 bytes used\n",
      "do not fit: 70, 71\n",
      "shown other than their files picture them: 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 70, "
      "71\n"
      "hidden in comments, never loaded: 1 name\n",
  };
  for (const char* piece : expected) {
    EXPECT_NE(out.find(piece), std::string::npos) << "missing:\n" << piece << "\nin:\n" << out;
  }
  // Findings are indented by eight spaces below their brick, so a line feed and eight spaces right
  // after this row would mean a finding for good.bmp.
  EXPECT_EQ(out.find("   1  good.bmp                          normal      1590 of 1590\n        "),
            std::string::npos)
      << "a sound brick has no findings";
  EXPECT_EQ(run.errors, "");
}

// After the first brick that does not fit the loader stops: a normal brick after a tall one
// that did not fit would fit the store's last 512 bytes, and check says why it is left out.
TEST(LevelCheckTest, ABrickAfterTheFirstThatDoesNotFitIsToldWhy) {
  const std::string folder = ScratchFolder("full-store");
  WriteFile(folder + "/good.bmp", Bmp(16, Solid(512, 0xC03020)));
  WriteFile(folder + "/tall.bmp", Bmp(32, Solid(1024, 0x2040C0)));
  std::string list;
  // 127 normal bricks take 127 x 512 = 65024 of the store's 65536 bytes. The tall brick at code
  // 128 needs 1024 and finds 512.
  for (int i = 0; i < 127; ++i) list += "good.bmp\r\n";
  list += "tall.bmp\r\ngood.bmp\r\n";
  WriteFile(folder + "/Bricks.lst", list);
  const ToolRun run = RunTool({"check", "-C", folder}, "/");
  EXPECT_EQ(run.status, 1) << run.errors;
  // Code 129 needs exactly the 512 bytes that are left, so a message about space would be wrong
  // for it; the report must point back to code 128.
  const char* expected[] = {
      " 128  tall.bmp                          tall        3126 of 3126\n"
      "        defect: does not fit: the pixel store has 512 bytes left\n",
      " 129  good.bmp                          normal      1590 of 1590\n"
      "        defect: not loaded: the editor stops at code 128, the first brick that does not "
      "fit\n",
  };
  for (const char* piece : expected) {
    EXPECT_NE(run.output.find(piece), std::string::npos) << piece << "\nin:\n" << run.output;
  }
}

// Names that reach outside the library's folder load as designed, and check, sheet and
// render each say where they reach.
TEST(LevelCheckTest, NamesOutsideTheFolderAreWarnedOf) {
  const std::string root = ScratchFolder("reach");
  // The library is one level below the scratch root, so that ../shared.bmp names a real file that
  // the test itself has made.
  const std::string folder = root + "/pack";
  std::filesystem::create_directories(folder + "/sub");
  WriteFile(root + "/shared.bmp", Bmp(16, Solid(512, 0xC03020)));
  WriteFile(folder + "/sub/in.bmp", Bmp(16, Solid(512, 0x2040C0)));
  WriteFile(folder + "/level.lvl", std::string(640, '\x01'));
  // Three cases: a relative path that leaves the folder, one that has .. in it but ends up inside,
  // and an absolute path. Each is on its own line, so line number and code agree.
  WriteFile(folder + "/Bricks.lst", "../shared.bmp\r\nsub/../sub/in.bmp\r\n/etc/passwd\r\n");
  // The shared end of every such warning. The checks put the name, or the list's path and line, in
  // front of it.
  const std::string warning =
      " lies outside the library's folder: the editor loads it all the same, so a list from "
      "someone else can show any file of yours this way";
  const ToolRun check = RunTool({"check", "-C", folder}, "/");
  EXPECT_NE(check.output.find("   1  ../shared.bmp                     normal      1590 of 1590\n"
                              "        warning: ../shared.bmp" +
                              warning + "\n"),
            std::string::npos)
      << check.output;
  // The warning depends on where the name leads and not on what the file holds: /etc/passwd is no
  // bitmap and is still named.
  EXPECT_NE(check.output.find("warning: /etc/passwd" + warning), std::string::npos);
  // The path has to be resolved before it is judged; a plain search for .. would wrongly warn of
  // this one.
  EXPECT_EQ(check.output.find("warning: sub/../sub/in.bmp"), std::string::npos) << check.output;
  const ToolRun json = RunTool({"check", "-C", folder, "--json"}, "/");
  EXPECT_NE(json.output.find("{\"kind\": \"outside-folder\", \"line\": 1, \"code\": 1"),
            std::string::npos)
      << json.output;
  const std::string lines = "brickyard-level: warning: " + folder + "/Bricks.lst:1: ../shared.bmp" +
                            warning + "\nbrickyard-level: warning: " + folder +
                            "/Bricks.lst:3: /etc/passwd" + warning + "\n";
  // --quiet drops the report of the written file but not the warnings, and warnings leave the
  // status at 0. render gets no -C and finds the library beside the level.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"sheet", "-C", folder, "-o", root + "/sheet.png", "--quiet"},
        std::vector<std::string>{"render", folder + "/level.lvl", "-o", root + "/level.png",
                                 "--quiet"}}) {
    const ToolRun run = RunTool(arguments, "/");
    EXPECT_EQ(run.status, 0) << run.errors;
    // The whole of standard error is compared, so an additional or repeated warning fails too.
    EXPECT_EQ(run.errors, lines) << arguments[0];
  }
}

TEST(LevelCheckTest, SampleLibraryIsSound) {
  const ToolRun run = RunTool({"check", "-C", kSamples}, "/");
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find(": 22 names: 22 loaded\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("every name loads as its file pictures it\n"), std::string::npos);
  // Searches the full report, so a defect of a brick, of the list or of the palette would each be
  // caught.
  EXPECT_EQ(run.output.find("defect"), std::string::npos) << run.output;
}

// Names as the list reader takes them: a ";" inside a name is part of it, bytes a terminal
// might act on are shown escaped, a lone carriage return ends a line, and from code 257 on
// it is the table, not the store, that a brick does not fit.
TEST(LevelCheckTest, ReportsNamesAsTheListReaderTakesThem) {
  const std::string folder = ScratchFolder("names");
  WriteFile(folder + "/good.bmp", Bmp(16, Solid(512, 0xC03020)));
  // All 30 bytes are 0x10, including the one at offset 22 that gives the height. That reads as 16
  // rows, which is why the report calls the stub normal and wants 1590 bytes.
  WriteFile(folder + "/stub.bmp", std::string(30, '\x10'));
  std::string list = "good.bmp;no-comment\r\n";
  // A backslash, a delete character and a byte outside ASCII. The backslash is escaped too, so
  // that a real one cannot be confused with the start of an escape.
  list += "a\\b\x7F\xE9.bmp\r\n";
  list += "stub.bmp\r" + std::string(36, 'n') + "\r\n";
  // These get codes 6 to 261. Each code up to 128 uses 512 bytes, blanks for missing files
  // included, so the store is full after 128 and the other 133 do not fit. Four of the first 128
  // are missing, which leaves 124 loaded.
  for (int i = 0; i < 256; ++i) list += "good.bmp\r\n";
  WriteFile(folder + "/Bricks.lst", list);

  const ToolRun run = RunTool({"check", "-C", folder}, "/");
  EXPECT_EQ(run.status, 1) << run.errors;
  // Codes 256 and 257 are both refused, for different reasons: 256 still has a place in the table
  // and lacks pixel space, while 257 is past the table's last entry.
  const char* expected[] = {
      ": 261 names: 124 loaded (1 shown otherwise), 4 missing, 133 do not fit\n",
      "   1  good.bmp;no-comment               missing\n"
      "        warning: \";\" inside the name: a comment after a name needs a separator first\n",
      "   2  a\\x5Cb\\x7F\\xE9.bmp                missing\n"
      "        defect: cannot open a\\x5Cb\\x7F\\xE9.bmp: No such file or directory;",
      "   3  stub.bmp                          normal      30 of 1590\n",
      "        defect: too short for a BMP header (54 bytes)\n",
      "   4  nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn  missing\n"
      "        warning: line 4: a name longer than 32 bytes, cut after its 32nd\n",
      " 256  good.bmp                          normal      1590 of 1590\n"
      "        defect: does not fit: the pixel store has 0 bytes left\n"
      " 257  good.bmp                          normal      1590 of 1590\n"
      "        defect: does not fit: the brick table has 256 entries\n",
  };
  for (const char* piece : expected) {
    EXPECT_NE(run.output.find(piece), std::string::npos) << "missing:\n"
                                                         << piece << "\nin:\n"
                                                         << run.output;
  }
}

// Whether text is one well-formed JSON value, by Python's reader.
bool IsJson(const std::string& text) {
  // json.load raises an error on malformed, empty or trailing text, and Python then exits with a
  // status other than 0. A machine without python3 gives false as well.
  const std::string folder = ScratchFolder("json");
  WriteFile(folder + "/report.json", text);
  return RunProgram("/usr/bin/env",
                    {"python3", "-c", "import json, sys; json.load(open(sys.argv[1], 'rb'))",
                     folder + "/report.json"},
                    folder)
             .status == 0;
}

// The status, the headline, the problems and the JSON report of check on one library each.
TEST(LevelCheckTest, StatusCountsAndJsonOnATableOfLibraries) {
  const std::string root = ScratchFolder("check-table");
  const std::string good = Bmp(16, Solid(512, 0xC03020));
  // Writes one library to disk and returns its folder name, so it can stand directly in a Case
  // below. The folders are thus made while the table is being built, before the first run of the
  // tool.
  auto library = [&](const std::string& name, const std::string& list,
                     const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directories(root + "/" + name);
    WriteFile(root + "/" + name + "/Bricks.lst", list);
    for (const auto& [file, bytes] : files) WriteFile(root + "/" + name + "/" + file, bytes);
    return name;
  };
  std::string full;  // 128 normal bricks fill the pixel store; the 129th has no room
  for (int i = 0; i < 129; ++i) full += "red.bmp\r\n";
  // A path that exists but is no folder, for a different reason in the error message than a path
  // that does not exist.
  WriteFile(root + "/a-file", "not a folder");
  // headline, problems and counts are compared whole, while each entry of defects need only occur
  // in the JSON. For status 2 the loop stops before it looks at any of these.
  struct Case {
    std::string folder;
    int status;
    std::string headline;  // the text report's first line after "Bricks.lst in FOLDER: "
    std::string problems;  // all of --quiet's output
    std::string counts;    // --json's counts
    std::vector<std::string> defects;  // --json's defects, each whole
  };
  const Case cases[] = {
      {library("clean", "; two bricks\r\nred.bmp\r\nblue.bmp\r\n",
               {{"red.bmp", good}, {"blue.bmp", Bmp(32, Solid(1024, 0x2040C0))}}),
       0,
       "2 names: 2 loaded",
       "",
       "\"names\": 2, \"loaded\": 2, \"asPictured\": 2, \"missing\": 0, \"unreadable\": 0, "
       "\"noRoom\": 0, \"hidden\": 0",
       {}},
      {library("lf-comment", "; my bricks\nred.bmp\nblue.bmp\n",
               {{"red.bmp", good}, {"blue.bmp", good}}),
       1,
       "0 names: 0 loaded; 2 more hidden in comments",
       "lf-comment/Bricks.lst:1: the comment on line 1 runs to the end of the list: only a "
       "carriage return ends a comment, a line feed does not; it hides red.bmp (line 2), "
       "blue.bmp (line 3): end the comment with CR LF, or write the list with brickyard-level "
       "list\n",
       "\"names\": 0, \"loaded\": 0, \"asPictured\": 0, \"missing\": 0, \"unreadable\": 0, "
       "\"noRoom\": 0, \"hidden\": 2",
       {"{\"kind\": \"swallowed\", \"line\": 1, \"code\": null, \"names\": [\"red.bmp\", "
        "\"blue.bmp\"], \"message\": \"the comment on line 1 runs to the end of the list"}},
      {library("all-missing", "a.bmp\r\nb.bmp\r\nc.bmp\r\nd.bmp\r\ne.bmp\r\n", {}),
       1,
       "5 names: 0 loaded, 5 missing",
       "all-missing/Bricks.lst:1: 1 a.bmp: cannot open a.bmp: No such file or directory; the "
       "editor shows a blank normal brick (32 x 16) in its place\n"
       "all-missing/Bricks.lst:2: 2 b.bmp: cannot open b.bmp: No such file or directory; the "
       "editor shows a blank normal brick (32 x 16) in its place\n"
       "all-missing/Bricks.lst:3: 3 c.bmp: cannot open c.bmp: No such file or directory; the "
       "editor shows a blank normal brick (32 x 16) in its place\n"
       "all-missing/Bricks.lst:4: 4 d.bmp: cannot open d.bmp: No such file or directory; the "
       "editor shows a blank normal brick (32 x 16) in its place\n"
       "all-missing/Bricks.lst:5: 5 e.bmp: cannot open e.bmp: No such file or directory; the "
       "editor shows a blank normal brick (32 x 16) in its place\n",
       "\"names\": 5, \"loaded\": 0, \"asPictured\": 0, \"missing\": 5, \"unreadable\": 0, "
       "\"noRoom\": 0, \"hidden\": 0",
       {"{\"kind\": \"missing\", \"line\": 5, \"code\": 5, \"names\": [\"e.bmp\"], \"message\": "
        "\"cannot open e.bmp: No such file or directory; the editor shows a blank normal brick "
        "(32 x 16) in its place\"}"}},
      {library("misfit", "red.bmp wide.bmp\r\n",
               {{"red.bmp", good}, {"wide.bmp", Bmp(16, Solid(1024, 0x00FF00), 64)}}),
       1,
       "2 names: 2 loaded (1 shown otherwise)",
       "misfit/Bricks.lst:1: 2 wide.bmp: width 64, not 32\n",
       "\"names\": 2, \"loaded\": 2, \"asPictured\": 1, \"missing\": 0, \"unreadable\": 0, "
       "\"noRoom\": 0, \"hidden\": 0",
       {"{\"kind\": \"bitmap\", \"line\": 1, \"code\": 2, \"names\": [\"wide.bmp\"], \"message\": "
        "\"width 64, not 32\"}"}},
      {library("over-the-store", full, {{"red.bmp", good}}),
       1,
       "129 names: 128 loaded, 1 does not fit",
       "over-the-store/Bricks.lst:129: 129 red.bmp: does not fit: the pixel store has 0 bytes "
       "left\n",
       "\"names\": 129, \"loaded\": 128, \"asPictured\": 128, \"missing\": 0, \"unreadable\": 0, "
       "\"noRoom\": 1, \"hidden\": 0",
       {"{\"kind\": \"no-room\", \"line\": 129, \"code\": 129, \"names\": [\"red.bmp\"], "
        "\"message\": \"does not fit: the pixel store has 0 bytes left\"}"}},
      {"a-file", 2, "", "", "", {}},
      {"nowhere", 2, "", "", "", {}},
  };
  for (const Case& c : cases) {
    // The same library is checked in all three output forms, and the status must not depend on the
    // form. Running from root with a relative -C keeps the scratch path out of the messages.
    const ToolRun text = RunTool({"check", "-C", c.folder}, root);
    const ToolRun quiet = RunTool({"check", "-C", c.folder, "--quiet"}, root);
    const ToolRun json = RunTool({"check", "-C", c.folder, "--json"}, root);
    EXPECT_EQ(text.status, c.status) << c.folder << text.output << text.errors;
    EXPECT_EQ(quiet.status, c.status) << c.folder;
    EXPECT_EQ(json.status, c.status) << c.folder;
    EXPECT_TRUE(IsJson(json.output)) << c.folder << ": " << json.output;
    // The JSON repeats the exit status as its first member, and does so for status 2 as well.
    EXPECT_NE(json.output.find("{\"status\": " + std::to_string(c.status) + ", "),
              std::string::npos)
        << c.folder << ": " << json.output;
    // When the folder cannot be opened, the plain and quiet forms print nothing on standard output
    // and the reason goes to standard error. The JSON form still prints an object, with the reason
    // inside.
    if (c.status == 2) {
      const std::string reason = c.folder == "a-file" ? "Not a directory" : "No such file";
      EXPECT_NE(text.errors.find("brickyard-level: cannot open folder " + c.folder + ": " + reason),
                std::string::npos)
          << text.errors;
      EXPECT_EQ(text.output + quiet.output, "") << c.folder;
      EXPECT_NE(json.output.find("\"error\": \"cannot open folder " + c.folder), std::string::npos)
          << json.output;
      continue;
    }
    EXPECT_EQ(text.output.substr(0, text.output.find('\n')),
              "Bricks.lst in " + c.folder + ": " + c.headline)
        << text.output;
    // --quiet puts its problem lines on standard output, and a sound library gives no output at
    // all.
    EXPECT_EQ(quiet.output, c.problems) << c.folder;
    EXPECT_EQ(quiet.errors + text.errors + json.errors, "") << c.folder;
    EXPECT_NE(json.output.find("\"counts\": {" + c.counts + "}"), std::string::npos)
        << c.folder << ": " << json.output;
    for (const std::string& defect : c.defects) {
      EXPECT_NE(json.output.find(defect), std::string::npos) << c.folder << ": " << json.output;
    }
    // Compares two truth values: the list of defects must be empty exactly when the status is 0,
    // so this fails in both directions.
    EXPECT_EQ(json.output.find("\"defects\": []") != std::string::npos, c.status == 0)
        << c.folder << ": " << json.output;
  }
}

// render, show and diff take the library beside the level, unless -C names another; a
// failure says where it looked.
TEST(LevelToolLibraryTest, TheLibraryBesideTheLevel) {
  // The root folder itself gets no Bricks.lst. The runs below start there, so the current folder
  // cannot stand in for a missing library.
  const std::string root = ScratchFolder("beside");
  std::filesystem::create_directories(root + "/lib");
  CopyFolder(kSamples, root + "/lib");
  std::filesystem::create_directories(root + "/bare");
  std::string level(640, '\0');
  level[0] = 19;  // a tall brick in the sample library
  WriteFile(root + "/lib/castle.lvl", level);
  WriteFile(root + "/bare/castle.lvl", level);
  // castle2 differs from castle in the one cell (1, 0), so every diff below has a single line to
  // report.
  level[1] = 1;
  WriteFile(root + "/lib/castle2.lvl", level);

  const ToolRun render = RunTool({"render", "lib/castle.lvl"}, root);
  EXPECT_EQ(render.status, 0) << render.errors;
  // The default output goes beside the level and not into the current folder, and the message
  // gives the path in the form it was typed.
  EXPECT_EQ(render.output, "wrote lib/castle.png (1024 x 320)\n");
  const ToolRun show = RunTool({"show", "lib/castle.lvl"}, root);
  EXPECT_NE(show.output.find("# library: 22 bricks (4 tall) in lib/Bricks.lst\n"),
            std::string::npos)
      << show.output;
  const ToolRun diff = RunTool({"diff", "lib/castle.lvl", "lib/castle2.lvl", "--names"}, root);
  // diff returns 1 when the levels differ and keeps 2 for errors.
  EXPECT_EQ(diff.status, 1) << diff.errors;
  EXPECT_EQ(diff.output, "(1,0) .. -> 01 red.bmp\n");
  // The level beside no library: B's folder, then A's.
  const ToolRun either = RunTool({"diff", "lib/castle2.lvl", "bare/castle.lvl", "--names"}, root);
  EXPECT_EQ(either.output, "(1,0) 01 red.bmp -> ..\n") << either.errors;

  const ToolRun none = RunTool({"render", "bare/castle.lvl"}, root);
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.errors,
            "brickyard-level: no Bricks.lst in bare (beside bare/castle.lvl) and . (the current "
            "folder)\n");
  // render needs the bricks and fails without them; show can still print the codes, so it makes
  // the missing library a remark in its output.
  EXPECT_NE(RunTool({"show", "bare/castle.lvl"}, root)
                .output.find("# no Bricks.lst beside the level or in the current folder: "),
            std::string::npos);
  const ToolRun given = RunTool({"render", "bare/castle.lvl", "-C", "lib", "--quiet"}, root);
  EXPECT_EQ(given.status, 0) << given.errors;
  EXPECT_EQ(given.output, "");
  // -C changes where the bricks come from, not where the picture goes: it lands beside the level
  // in bare.
  EXPECT_TRUE(Exists(root + "/bare/castle.png"));
  // From inside the library's folder the current folder is the level's.
  EXPECT_EQ(RunTool({"render", "castle.lvl", "-o", "here.png"}, root + "/lib").status, 0);
}

// pack reads show's labelled rows and the bare grid lines of older texts; a label must
// name its own row.
TEST(LevelShowPackTest, PackReadsLabelledAndBareRows) {
  const std::string folder = ScratchFolder("labels");
  std::string bare, labelled;
  // Row y has its single brick in column y, so every row is different and a row that is lost or
  // out of order changes the packed level.
  for (int y = 0; y < 20; ++y) {
    std::string row;
    for (int x = 0; x < 32; ++x) {
      if (x > 0) row += ' ';
      row += x == y ? "0A" : "..";
    }
    // A row is 32 cells of two characters with 31 spaces between them, 95 characters, and the line
    // feed makes 96. The mixed case below relies on that length to find row 3.
    bare += row + "\n";
    // Row numbers are padded to two places, as show prints them: "y  3 | " and "y 12 | ".
    labelled += (y < 10 ? "y  " : "y ") + std::to_string(y) + " | " + row + "\n";
  }
  std::string expected(640, '\0');
  for (int y = 0; y < 20; ++y) expected[y * 32 + y] = 0x0A;
  std::string swapped = labelled;
  const size_t row3 = swapped.find("y  3 |");
  swapped.replace(row3, 6, "y  4 |");
  const struct {
    std::string text;
    std::string error;  // empty: packs to expected
  } cases[] = {
      {bare, ""},
      {labelled, ""},
      {"# a mix\n" + labelled.substr(0, row3) + bare.substr(3 * 96), ""},
      {"  Y 0|" + labelled.substr(labelled.find('|') + 1), ""},
      {swapped,
       "level.txt:4:1: row label y 4 on the line of row 3: rows go from y 0 to y 19 in "
       "order"},
      {labelled + "y 20 | " + bare.substr(0, bare.find('\n') + 1),
       "level.txt:21:1: more than 20 grid lines"},
      {labelled.substr(0, row3) + "y  3 |\n", "level.txt:4:7: grid line has 0 cells, needs 32"},
  };
  for (const auto& c : cases) {
    WriteFile(folder + "/level.txt", c.text);
    // Removes the result of the case before, so that a level found after a good case is new, and
    // none found after a bad one proves that nothing was written.
    std::filesystem::remove(folder + "/level.lvl");
    const ToolRun pack = RunTool({"pack", "level.txt"}, folder);
    if (c.error.empty()) {
      EXPECT_EQ(pack.status, 0) << pack.errors << c.text;
      EXPECT_EQ(ReadFile(folder + "/level.lvl"), expected) << c.text;
      EXPECT_EQ(pack.output, "wrote level.lvl\n");
    } else {
      EXPECT_EQ(pack.status, 2) << c.text;
      EXPECT_EQ(pack.errors, "brickyard-level: " + c.error + "\n");
      EXPECT_FALSE(Exists(folder + "/level.lvl"));
    }
  }
}

// Output that cannot be written is an error, never a success.
TEST(LevelToolErrorsTest, AnUnwrittenStandardOutputIsStatusTwo) {
  // An empty answer means the full device can be used; otherwise the text says why not, and the
  // test is skipped instead of failing.
  const std::string why = WhyNoFullDevice();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const char* command : {"show demo.lvl", "check"}) {
    // The shell is needed for the redirection. The tool's path is passed as $0, so spaces in it do
    // no harm, and exec puts the tool in the shell's place, so the status is its own.
    const ToolRun run = RunProgram(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" ") + command + " >/dev/full", BRICKYARD_LEVEL_TOOL},
        kSamples);
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.errors, "brickyard-level: cannot write standard output\n") << command;
  }
}

// On a full disk no output is written, and the file it would have replaced stays whole: no
// truncated output, no temporary left behind; one line names the file, and the status is 2.
TEST(LevelToolErrorsTest, AFullDiskKeepsTheOldFiles) {
  const std::vector<std::pair<std::string, std::string>> old = {
      {"old.png", "the old picture"},
      {"old.lvl", std::string(640, '\x07')},
      {"old.bmp", "the old brick"},
      {"old.lst", "old.bmp\r\n"}};
  std::string why;
  // Gives the folder of a small full disk that already holds the old files, or an empty string
  // with the reason in `why`.
  const std::string disk = MountFullDisk(old, &why);
  if (disk.empty()) GTEST_SKIP() << why;
  const std::string folder = ScratchFolder("library");
  CopyFolder(kSamples, folder);
  const std::string png = std::string(BRICKYARD_SOURCE_DIR) + "/tests/fixtures/png/rgb-16.png";
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"render", "demo.lvl", "-o", disk + "/old.png"}, disk + "/old.png"},
      {{"sheet", "-o", disk + "/old.png"}, disk + "/old.png"},
      {{"diff", "demo.lvl", "demo.lvl", "-o", disk + "/old.png"}, disk + "/old.png"},
      {{"pack", "demo.txt", "-o", disk + "/old.lvl"}, disk + "/old.lvl"},
      {{"brick", png, "-o", disk + "/old.bmp"}, disk + "/old.bmp"},
      {{"list", "red.bmp", "blue.bmp", "-o", disk + "/old.lst"}, disk + "/old.lst"},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    const ToolRun run = RunTool(c.arguments, folder);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_NE(run.errors.find("cannot write " + c.output), std::string::npos) << run.errors;
    // Exactly one line feed, so the failure is told in one line without a second message from a
    // later step.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
  // filler is not in `old` but is on the disk from MountFullDisk, so it belongs to the expected
  // listing.
  std::vector<std::string> names = {"filler"};
  for (const auto& [name, bytes] : old) {
    EXPECT_EQ(ReadFile(disk + "/" + name), bytes) << name;
    names.push_back(name);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    left.push_back(entry.path().filename().string());
  }
  // The order of a directory listing is not specified, so both sides are sorted before they are
  // compared. A temporary file left behind would show as one name too many.
  std::sort(names.begin(), names.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, names);
  // Comes after the last read from the disk. The checks since the mount are all EXPECT, which go
  // on after a failure, so a failed check does not leave the disk mounted.
  UnmountFullDisk(disk);
}

TEST(LevelToolErrorsTest, OneLineAndStatusTwoAndNothingWritten) {
  const std::string folder = ScratchFolder("errors");
  CopyFolder(kSamples, folder);
  // One byte less and one byte more than a level's 640, so that a check in one direction only is
  // not enough.
  WriteFile(folder + "/short.lvl", std::string(639, '\x01'));
  WriteFile(folder + "/long.lvl", std::string(641, '\x01'));
  WriteFile(folder + "/good.lvl", std::string(640, '\x01'));
  // Not a real picture: any attempt to write a new one here would change these bytes, which are
  // read back after all the cases.
  WriteFile(folder + "/old.png", "the old picture");
  WriteFile(folder + "/old.lvl", std::string(640, '\x07'));
  std::string emptyRow = "..";
  for (int k = 1; k < 32; ++k) emptyRow += " ..";
  std::string bad = "# three cells short\n";
  for (int i = 0; i < 20; ++i) bad += (i == 2 ? std::string("01 02 03") : emptyRow) + "\n";
  WriteFile(folder + "/bad.txt", bad);
  const std::string empty = ScratchFolder("empty");
  const std::string listFolder = ScratchFolder("list-is-a-folder");
  // A folder where the list should be can be opened on some systems, so it needs its own message
  // and not that of a missing list.
  std::filesystem::create_directory(listFolder + "/Bricks.lst");

  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // the whole of standard error but the program's name
  };
  // With -C the library is looked for there alone: the current folder has a good one, yet the
  // error names just the empty folder. The two "would replace" cases cover an output equal to its
  // input, once asked for with -o and once through the default name of old.lvl.
  const Case cases[] = {
      {{"render", "nothere.lvl"}, "cannot open nothere.lvl: No such file or directory"},
      {{"render", "short.lvl"}, "short.lvl is 639 bytes long; a level file is exactly 640"},
      {{"show", "long.lvl"}, "long.lvl is 641 bytes long; a level file is exactly 640"},
      {{"show", "."}, ". is not a regular file"},
      {{"render", "good.lvl", "-C", "nowhere"},
       "cannot open folder nowhere: No such file or directory"},
      {{"render", "good.lvl", "-C", empty, "-o", "old.png"}, "no Bricks.lst in " + empty},
      {{"check", "-C", empty}, "no Bricks.lst in " + empty},
      {{"render", "good.lvl", "-o", "missing/dir/x.png"},
       "cannot write missing/dir/x.png: No such file or directory"},
      {{"sheet", "-o", "missing/dir/x.png"},
       "cannot write missing/dir/x.png: No such file or directory"},
      {{"diff", "good.lvl", "old.lvl", "-o", "missing/dir/x.png"},
       "cannot write missing/dir/x.png: No such file or directory"},
      {{"check", "-C", listFolder},
       "Bricks.lst in " + listFolder + " is a folder, not a list of bricks"},
      {{"sheet", "-C", listFolder},
       "Bricks.lst in " + listFolder + " is a folder, not a list of bricks"},
      {{"render", "good.lvl", "-o", "good.lvl"},
       "the picture would replace the level good.lvl; give -o OUT.png"},
      {{"pack", "bad.txt", "-o", "old.lvl"}, "bad.txt:4:9: grid line has 3 cells, needs 32"},
      {{"pack", "nothere.txt", "-o", "old.lvl"},
       "cannot open nothere.txt: No such file or directory"},
      {{"pack", "-"}, "pack from standard input needs -o LEVEL"},
      {{"pack", "old.lvl"}, "the level would replace its text old.lvl; give -o LEVEL"},
      {{"sheet", "-C", empty, "-o", "old.png"}, "no Bricks.lst in " + empty},
      {{"diff", "good.lvl", "old.lvl", "-C", empty, "-o", "old.png"},
       "no Bricks.lst in " + empty + " to draw the level with"},
      {{"diff", "good.lvl", "nothere.lvl"}, "cannot open nothere.lvl: No such file or directory"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.arguments, folder);
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.errors, "brickyard-level: " + c.error + "\n") << what;
    EXPECT_EQ(run.output, "") << what;
  }
  // These files were the -o target of several failing commands, so a command that opens its output
  // before checking its input would have emptied them.
  EXPECT_EQ(ReadFile(folder + "/old.png"), "the old picture");
  EXPECT_EQ(ReadFile(folder + "/old.lvl"), std::string(640, '\x07'));
  // The names that failed renders without -o would have used by default.
  EXPECT_FALSE(Exists(folder + "/short.png"));
  EXPECT_FALSE(Exists(folder + "/nothere.png"));
  // Looks for leftovers by the marks of a temporary name: .part anywhere, or anything added after
  // .lvl.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_EQ(name.find(".lvl."), std::string::npos) << name;
  }

  // Wrong usage adds a hint about --help to the line, which the errors in the table above do not
  // have.
  const ToolRun usage = RunTool({"render"}, folder);
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(
      usage.errors,
      "brickyard-level: render needs a LEVEL file (brickyard-level --help shows the usage)\n");
  // check --json keeps its promise of one object on standard output, a usage error's too.
  const ToolRun json = RunTool({"check", "--json", "--quiet"}, folder);
  EXPECT_EQ(json.status, 2);
  // The JSON carries the bare message, while the hint about --help appears on standard error
  // alone.
  EXPECT_EQ(json.output,
            "{\"status\": 2, \"error\": \"check takes --quiet or --json, not both\"}\n");
  EXPECT_EQ(json.errors,
            "brickyard-level: check takes --quiet or --json, not both (brickyard-level --help "
            "shows the usage)\n");
  const ToolRun help = RunTool({"--help"}, folder);
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this tests that the help begins with
  // these words.
  EXPECT_EQ(help.output.rfind("usage: brickyard-level render LEVEL", 0), 0u);
}

TEST(LevelToolSampleTest, DemoLevelPacksFromItsTextAndRenders) {
  const std::string folder = ScratchFolder("demo");
  // Packs into a scratch folder and not over the sample, so the shipped file stays as it is and
  // can be compared.
  ASSERT_EQ(RunTool({"pack", kSamples + "/demo.txt", "-o", folder + "/demo.lvl"}, "/").status, 0);
  EXPECT_EQ(ReadFile(folder + "/demo.lvl"), ReadFile(kSamples + "/demo.lvl"))
      << "samples/demo.lvl is packed from samples/demo.txt";
  const ToolRun show = RunTool({"show", kSamples + "/demo.lvl", "-C", kSamples}, "/");
  EXPECT_NE(show.output.find("# every code names a brick"), std::string::npos) << show.output;

  // The README's picture is what render draws today.
  ASSERT_EQ(
      RunTool({"render", kSamples + "/demo.lvl", "-C", kSamples, "-o", folder + "/demo.png"}, "/")
          .status,
      0);
  const Picture fresh = ReadPng(folder + "/demo.png");
  const Picture shipped = ReadPng(std::string(BRICKYARD_SOURCE_DIR) + "/docs/demo-level.png");
  // The sizes are compared first, then all pixels. EXPECT_TRUE on the combined result keeps a
  // failure to the one message below, where comparing the pixel data with EXPECT_EQ would also try
  // to print it.
  EXPECT_TRUE(fresh.width == shipped.width && fresh.height == shipped.height &&
              fresh.rgb == shipped.rgb)
      << "docs/demo-level.png is out of date; remake it with: brickyard-level render "
         "samples/demo.lvl -C samples -o docs/demo-level.png";
}

}  // namespace
