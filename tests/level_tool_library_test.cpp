// brickyard-level's library commands end to end: bricks made from PNGs shown by the editor,
// lists that load with the codes given, the sheet of a library, and level diffs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp.h"
#include "host_system.h"
#include "machine.h"
#include "platform/pc_services.h"

namespace {

const std::string kSource = BRICKYARD_SOURCE_DIR;
const std::string kSamples = kSource + "/samples";
const std::string kFixtures = kSource + "/tests/fixtures/png";

HeadlessRun RunTool(const std::vector<std::string>& arguments, const std::string& in) {
  return RunProgram(BRICKYARD_LEVEL_TOOL, arguments, in);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A colour on the DAC's 6-bit scale from a screenshot pixel, widened as (c << 2) | (c >> 4).
uint32_t Narrowed(uint32_t rgb) { return (rgb >> 2) & 0x3F3F3F; }

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    const int diff = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += diff * diff;
  }
  return d;
}

// Pixel i of a brick bitmap in file order, 0xRRGGBB.
uint32_t BmpPixel(const std::string& bmp, int i) {
  const size_t at = 54 + 3 * static_cast<size_t>(i);
  return (uint32_t{static_cast<uint8_t>(bmp[at + 2])} << 16) |
         (uint32_t{static_cast<uint8_t>(bmp[at + 1])} << 8) | static_cast<uint8_t>(bmp[at]);
}

int BmpRows(const std::string& bmp) { return static_cast<uint8_t>(bmp[22]) == 16 ? 16 : 32; }

// The brick at (left, top) of a picture shows the bitmap as the editor does: the file's
// first row at the top, each colour within colour matching's distance of its five-bit cut.
void ExpectShowsBitmap(const Picture& picture, int left, int top, const std::string& bmp,
                       const std::string& what) {
  int wrong = 0;
  for (int i = 0; i < 32 * BmpRows(bmp); ++i) {
    const uint32_t shown = Narrowed(picture.At(left + i % 32, top + i / 32));
    const uint32_t wanted = SixBit(BmpPixel(bmp, i));
    if (Distance(shown, wanted) > 4 && ++wrong <= 3) {
      ADD_FAILURE() << what << ": pixel (" << i % 32 << ", " << i / 32 << ") shows " << std::hex
                    << shown << ", wanted " << wanted;
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

std::vector<std::string> GoodFixtures() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && name.rfind("bad-", 0) != 0) {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The expected bitmaps are an independent conversion; for the plain opaque 8-bit forms they
// must also agree with ImageMagick's reading of the PNG, a third reader.
TEST(BrickFromPngTest, ExpectedBitmapsAgreeWithImageMagick) {
  const std::string why = WhyNoImageMagickShell();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const char* name : {"rgb-8", "palette-4", "palette-4-interlaced", "grey-4", "grey-8"}) {
    const std::vector<uint32_t> read = ConvertToRgb(kFixtures + "/" + name + ".png");
    const std::string bmp = ReadFile(kFixtures + "/expected/" + name + ".bmp");
    ASSERT_EQ(read.size(), 512u) << name;
    for (int i = 0; i < 512; ++i) ASSERT_EQ(read[i], BmpPixel(bmp, i)) << name << " pixel " << i;
  }
}

// Every fixture made into a brick, the list of them written by `list`, a level with each
// brick at its place, and the editor's screenshot of it: every brick as its PNG shows it.
TEST(BrickFromPngTest, TheEditorShowsEachPngTheRightWayUp) {
  const std::string folder = ScratchFolder("png-bricks");
  const std::vector<std::string> names = GoodFixtures();
  ASSERT_GE(names.size(), 20u);
  std::vector<std::string> arguments = {"brick"};
  for (const std::string& name : names) arguments.push_back(kFixtures + "/" + name + ".png");
  arguments.insert(arguments.end(), {"-d", folder});
  const HeadlessRun bricks = RunTool(arguments, folder);
  ASSERT_EQ(bricks.status, 0) << bricks.errors;
  EXPECT_EQ(bricks.errors, "");
  // One line on each bitmap written, with the kind of brick it makes.
  std::string wrote;
  for (const std::string& name : names) {
    wrote += "wrote " + folder + "/" + name + ".bmp (" +
             (name.find("tall") != std::string::npos ? "a tall brick, 32 x 32"
                                                     : "a normal brick, 32 x 16") +
             ")\n";
  }
  EXPECT_EQ(bricks.output, wrote);

  arguments = {"list"};
  std::string codes;
  for (size_t k = 0; k < names.size(); ++k) {
    arguments.push_back(names[k] + ".bmp");
    codes += std::to_string(k + 1) + " " + names[k] + ".bmp\n";
  }
  codes += "wrote Bricks.lst (" + std::to_string(names.size()) + " names)\n";
  const HeadlessRun list = RunTool(arguments, folder);
  ASSERT_EQ(list.status, 0) << list.errors;
  EXPECT_EQ(list.output, codes);

  // Brick k (code k + 1) at column 2 (k mod 10), row 3 (k / 10): tall ones stand whole.
  std::string level(640, '\0');
  for (size_t k = 0; k < names.size(); ++k)
    level[(k / 10) * 3 * 32 + (k % 10) * 2] = static_cast<char>(k + 1);
  WriteFile(folder + "/level.lvl", level);
  // The cursor leaves (0, 0) and F5 redraws the cell it leaves behind.
  std::string keys = "shift+f2 \"level.lvl\" enter";
  for (int i = 0; i < 19; ++i) keys += " down";
  keys += " f5 shot level.png";
  const HeadlessRun run = RunHeadless({"-C", folder, "--keys", keys});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Picture screen = ReadPng(folder + "/level.png");
  ASSERT_EQ(screen.width, 640);
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string bmp = ReadFile(kFixtures + "/expected/" + names[k] + ".bmp");
    ExpectShowsBitmap(screen, static_cast<int>(k % 10) * 64, static_cast<int>(k / 10) * 48, bmp,
                      names[k]);
  }
}

TEST(BrickFromPngTest, OutputsAndRefusals) {
  const std::string folder = ScratchFolder("png-outputs");
  WriteFile(folder + "/red.png", ReadFile(kFixtures + "/rgb-8.png"));
  WriteFile(folder + "/red.bmp", "the old bitmap");
  // The default output is beside the PNG; a second PNG of the same output is refused.
  std::filesystem::create_directory(folder + "/other");
  WriteFile(folder + "/other/red.png", ReadFile(kFixtures + "/grey-8.png"));
  std::filesystem::create_directory(folder + "/out");
  const HeadlessRun both = RunTool({"brick", "red.png", "other/red.png", "-d", "out"}, folder);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.errors, "other/red.png: out/red.bmp is the bitmap of an earlier PNG too\n");
  EXPECT_EQ(ReadFile(folder + "/out/red.bmp"), ReadFile(kFixtures + "/expected/rgb-8.bmp"));

  ASSERT_EQ(RunTool({"brick", "red.png"}, folder).status, 0);
  EXPECT_EQ(ReadFile(folder + "/red.bmp"), ReadFile(kFixtures + "/expected/rgb-8.bmp"));
  const HeadlessRun same = RunTool({"brick", "red.bmp"}, folder);
  EXPECT_EQ(same.status, 2);
  EXPECT_EQ(same.errors,
            "red.bmp: the bitmap would replace the picture; give -o OUT.bmp or -d DIR\n");
  const HeadlessRun missing = RunTool({"brick", "gone.png", "-o", "gone.bmp"}, folder);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.errors, "gone.png: No such file or directory\n");
  const HeadlessRun folderIn = RunTool({"brick", "out", "-o", "x.bmp"}, folder);
  EXPECT_EQ(folderIn.errors, "out: not a regular file\n");
  const HeadlessRun folderOut = RunTool({"brick", "red.png", "-o", "out"}, folder);
  EXPECT_EQ(folderOut.status, 2);
  EXPECT_EQ(folderOut.errors, "red.png: cannot write out: not a regular file\n");
  // Outputs are names every system's disk holds, and no two differ only in case.
  const HeadlessRun named = RunTool({"brick", "red.png", "-o", "what?.bmp"}, folder);
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.errors,
            "red.png: cannot write what?.bmp: not a name every system's disk holds: \"?\", which "
            "Windows keeps for itself\n");
  const HeadlessRun cased = RunTool({"brick", "red.png", "other/RED.png", "-d", "out"}, folder);
  EXPECT_EQ(cased.status, 2);
  EXPECT_EQ(cased.errors,
            "other/RED.png: out/RED.bmp differs only in case from the bitmap of an earlier PNG: "
            "on a disk that ignores case (Windows, macOS) they would be one file\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/what?.bmp"));
  // A refused PNG leaves an old bitmap of its name as it was.
  WriteFile(folder + "/wide.png", ReadFile(kFixtures + "/bad-33x16.png"));
  WriteFile(folder + "/wide.bmp", "the old wide bitmap");
  EXPECT_EQ(RunTool({"brick", "wide.png"}, folder).status, 2);
  EXPECT_EQ(ReadFile(folder + "/wide.bmp"), "the old wide bitmap");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".bmp."), std::string::npos) << "a temporary file left: " << name;
  }
}

// `list --append` onto the sample list: the old bytes kept, the new names next in line, and
// the editor's loader (through `check`) giving them the codes `list` printed.
TEST(BrickListTest, AppendKeepsTheOldBytesAndCodes) {
  const std::string folder = ScratchFolder("list-append");
  CopyFolder(kSamples, folder);
  const std::string old = ReadFile(folder + "/Bricks.lst");
  WriteFile(folder + "/new.png", ReadFile(kFixtures + "/rgb-8.png"));
  WriteFile(folder + "/tall.png", ReadFile(kFixtures + "/rgb-8-tall.png"));
  ASSERT_EQ(RunTool({"brick", "new.png", "tall.png"}, folder).status, 0);
  const HeadlessRun append = RunTool({"list", "new.bmp", "tall.bmp", "--append"}, folder);
  ASSERT_EQ(append.status, 0) << append.errors;
  EXPECT_EQ(append.errors, "");
  EXPECT_EQ(append.output, "23 new.bmp\n24 tall.bmp\nwrote Bricks.lst (24 names)\n");
  const std::string now = ReadFile(folder + "/Bricks.lst");
  ASSERT_EQ(now.substr(0, old.size()), old);
  const std::string added = now.substr(old.size());
  EXPECT_TRUE(added == "new.bmp\r\ntall.bmp\r\n" || added == "\r\nnew.bmp\r\ntall.bmp\r\n")
      << ::testing::PrintToString(added);
  const HeadlessRun check = RunTool({"check"}, folder);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("24 names: 24 loaded\n"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("  23  new.bmp                           normal"), std::string::npos);
  EXPECT_NE(check.output.find("  24  tall.bmp                          tall"), std::string::npos);

  // A list ending in a comment with no line end: the new name goes on a line of its own.
  WriteFile(folder + "/open.lst", "red.bmp\r\n; last words");
  ASSERT_EQ(RunTool({"list", "blue.bmp", "-o", "open.lst", "--append"}, folder).status, 0);
  EXPECT_EQ(ReadFile(folder + "/open.lst"), "red.bmp\r\n; last words\r\nblue.bmp\r\n");
  // A fresh list: CR LF after every name, in the order given.
  // A name with no file beside the list yet is noted, and listed all the same.
  std::filesystem::create_directory(folder + "/sub");
  const HeadlessRun fresh =
      RunTool({"list", "red.bmp", "b.bmp", "red.bmp", "-o", "sub/fresh.lst"}, folder);
  ASSERT_EQ(fresh.status, 0) << fresh.errors;
  EXPECT_EQ(ReadFile(folder + "/sub/fresh.lst"), "red.bmp\r\nb.bmp\r\nred.bmp\r\n");
  EXPECT_EQ(fresh.output, "1 red.bmp\n2 b.bmp\n3 red.bmp\nwrote sub/fresh.lst (3 names)\n");
  EXPECT_EQ(fresh.errors,
            "brickyard-level: note: no file red.bmp beside sub/fresh.lst yet\n"
            "brickyard-level: note: no file b.bmp beside sub/fresh.lst yet\n"
            "brickyard-level: note: no file red.bmp beside sub/fresh.lst yet\n");
  const HeadlessRun quiet = RunTool({"list", "red.bmp", "-o", "here.lst", "--quiet"}, folder);
  EXPECT_EQ(quiet.errors, "");
  EXPECT_EQ(quiet.output, "1 red.bmp\n") << "--quiet keeps the codes, not the line on the file";
}

TEST(BrickListTest, NamesAndListsItCannotKeepAreRefused) {
  const std::string folder = ScratchFolder("list-refused");
  WriteFile(folder + "/Bricks.lst", "old.bmp\r\n");
  WriteFile(folder + "/lf.lst", "; made with bare line feeds\nred.bmp\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;  // all of standard error
  };
  const std::string tooLong(33, 'x');
  const Case cases[] = {
      {{"list", "ok.bmp", "two words.bmp"},
       "brickyard-level: cannot list \"two\\x20words.bmp\": a space or control byte (32 or "
       "less) ends a name in the list\n"},
      {{"list", "--", ";note.bmp", tooLong, "tab\t.bmp", ""},
       "brickyard-level: cannot list \";note.bmp\": a name that starts with \";\" reads as a "
       "comment\n"
       "brickyard-level: cannot list \"" +
           tooLong +
           "\": 33 bytes; the list reader cuts a name after 32\n"
           "brickyard-level: cannot list \"tab\\x09.bmp\": a space or control byte (32 or less) "
           "ends a name in the list\n"
           "brickyard-level: cannot list \"\": an empty name\n"},
      {{"list", "red.bmp", "-o", "lf.lst", "--append"},
       "brickyard-level: lf.lst: the comment on line 1 runs to the end of the list: only a "
       "carriage return ends a comment, a line feed does not; names added after it would not "
       "be read (rewrite the list with CR LF line ends)\n"},
      {{"list", "red.bmp", "-o", "none.lst", "--append"},
       "brickyard-level: --append: cannot open none.lst: No such file or directory\n"},
      {{"list", "a|b.bmp", "sub\\red.bmp", "NUL.bmp", "ok/../fine.bmp"},
       "brickyard-level: cannot list \"a|b.bmp\": not a name every system's disk holds: \"|\", "
       "which Windows keeps for itself\n"
       "brickyard-level: cannot list \"sub\\x5Cred.bmp\": not a name every system's disk holds: "
       "a / or \\ separates folders, not names\n"
       "brickyard-level: cannot list \"NUL.bmp\": not a name every system's disk holds: one of "
       "Windows' device names\n"},
  };
  for (const Case& c : cases) {
    const HeadlessRun run = RunTool(c.arguments, folder);
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.errors, c.errors) << what;
    EXPECT_EQ(run.output, "") << what;
  }
  EXPECT_EQ(ReadFile(folder + "/Bricks.lst"), "old.bmp\r\n");
  EXPECT_EQ(ReadFile(folder + "/lf.lst"), "; made with bare line feeds\nred.bmp\n");
  EXPECT_FALSE(Exists(folder + "/none.lst"));
  // A 32-byte name is the longest the list keeps whole.
  EXPECT_EQ(RunTool({"list", std::string(32, 'x'), "-o", "long.lst"}, folder).status, 0);
  // Two names that differ only in case are listed, with a warning: on Linux they are two files.
  const HeadlessRun cased = RunTool({"list", "Red.bmp", "RED.BMP", "-o", "cased.lst"}, folder);
  EXPECT_EQ(cased.status, 0);
  EXPECT_NE(cased.errors.find("brickyard-level: warning: Red.bmp and RED.BMP differ only in case: "
                              "on a disk that ignores case (Windows, macOS) they are one file\n"),
            std::string::npos)
      << cased.errors;
}

// The sheet's slot for code k: its label "%3d %02X" at (x + 16, y + 2), the file's name
// under it at (x + 16, y + 12), 16 characters a line, the brick at (x + 64, y + 32), four
// slots of 160 x 80 a row.
struct SlotPlace {
  int x, y;
};
SlotPlace SlotOf(int code) { return {((code - 1) % 4) * 160, ((code - 1) / 4) * 80}; }
constexpr int kBrickX = 64, kBrickY = 32;

constexpr uint32_t kWhiteRgb = 0xFFFFFF;
constexpr uint32_t kLightRedRgb = 0xFF8282;
constexpr uint32_t kLightYellowRgb = 0xFFFF82;

class SheetTest : public MachineTest {
 protected:
  // text drawn in the ROM font in colour rgb on black at (x, y), pixel for pixel.
  void ExpectText(const Picture& sheet, int x, int y, const std::string& text, uint32_t rgb) {
    const uint8_t* font = FarPointer(kRomFont8x8);
    int wrong = 0;
    for (size_t c = 0; c < text.size(); ++c) {
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = ((font[8 * static_cast<uint8_t>(text[c]) + row] << column) & 0x80) != 0;
          const uint32_t shown = sheet.At(x + 8 * static_cast<int>(c) + column, y + row);
          wrong += shown != (set ? rgb : 0u);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "text " << text;
  }
  // The label of code k, and the name under it when one is given.
  void ExpectLabel(const Picture& sheet, int code, uint32_t rgb, const std::string& name = "") {
    char label[16];
    std::snprintf(label, sizeof label, "%3d %02X", code, code);
    const SlotPlace slot = SlotOf(code);
    ExpectText(sheet, slot.x + 16, slot.y + 2, label, rgb);
    for (size_t from = 0, line = 0; from < name.size(); from += 16, ++line) {
      ExpectText(sheet, slot.x + 16, slot.y + 12 + 9 * static_cast<int>(line),
                 name.substr(from, 16), rgb);
    }
  }
};

TEST_F(SheetTest, SampleLibraryEachBrickAtItsPlaceWithItsLabel) {
  const std::string folder = ScratchFolder("sheet");
  const HeadlessRun run = RunTool({"sheet", "-C", kSamples, "-o", folder + "/sheet.png"}, "/");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "wrote " + folder + "/sheet.png (22 bricks, 640 x 504)\n");
  const Picture sheet = ReadPng(folder + "/sheet.png");
  ASSERT_EQ(sheet.width, 640);
  ASSERT_EQ(sheet.height, 6 * 80 + 24);
  // Normal and tall bricks, first and last, across rows of slots.
  const std::pair<int, const char*> bricks[] = {{1, "red.bmp"},
                                                {10, "indigo.bmp"},
                                                {16, "white.bmp"},
                                                {19, "pillar.bmp"},
                                                {22, "emerald.bmp"}};
  for (const auto& [code, name] : bricks) {
    const SlotPlace slot = SlotOf(code);
    ExpectShowsBitmap(sheet, slot.x + kBrickX, slot.y + kBrickY, ReadFile(kSamples + "/" + name),
                      name);
    ExpectLabel(sheet, code, kWhiteRgb, name);
  }
  // The README's picture is what sheet draws today.
  const Picture shipped = ReadPng(kSource + "/docs/sample-sheet.png");
  EXPECT_TRUE(shipped.width == sheet.width && shipped.height == sheet.height &&
              shipped.rgb == sheet.rgb)
      << "docs/sample-sheet.png is out of date; remake it with: brickyard-level sheet -C "
         "samples -o docs/sample-sheet.png";
}

// A missing bitmap (a blank 512-byte brick), a PNG under a BMP name (byte 22 is 0: tall,
// 1024 bytes), 125 bricks that fill the store to its last byte, and two with no room left:
// 129 slots over six screens' worth of sheet; a 32-byte name on two lines.
TEST_F(SheetTest, MissingBricksAndBricksWithNoRoomAreMarked) {
  const std::string folder = ScratchFolder("sheet-marks");
  WriteFile(folder + "/red.bmp", ReadFile(kSamples + "/red.bmp"));
  WriteFile(folder + "/blue.bmp", ReadFile(kSamples + "/blue.bmp"));
  WriteFile(folder + "/noise.bmp", ReadFile(kFixtures + "/rgb-8.png"));
  const std::string longName = "a-very-long-brick-file-name1.bmp";
  WriteFile(folder + "/" + longName, ReadFile(kSamples + "/red.bmp"));
  std::string list = "gone.bmp\r\nnoise.bmp\r\n" + longName + "\r\n";
  for (int i = 0; i < 124; ++i) list += "red.bmp\r\n";
  list += "blue.bmp\r\nblue.bmp\r\n";
  WriteFile(folder + "/Bricks.lst", list);
  const HeadlessRun run = RunTool({"sheet", "-o", "sheet.png", "--scale", "2"}, folder);
  ASSERT_EQ(run.status, 0) << run.errors;
  const Picture doubled = ReadPng(folder + "/sheet.png");
  ASSERT_EQ(doubled.width, 1280);
  ASSERT_EQ(doubled.height, 2 * (33 * 80 + 24));
  Picture sheet;  // back to one pixel a pixel
  sheet.width = 640;
  sheet.height = doubled.height / 2;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      const uint32_t rgb = doubled.At(2 * x, 2 * y);
      ASSERT_EQ(doubled.At(2 * x + 1, 2 * y + 1), rgb);
      sheet.rgb.insert(sheet.rgb.end(),
                       {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                        static_cast<uint8_t>(rgb)});
    }
  }

  // Code 1, missing: the loader's blank brick, black, in a red frame; a red label.
  ExpectLabel(sheet, 1, kLightRedRgb, "gone.bmp");
  const SlotPlace gone = SlotOf(1);
  EXPECT_EQ(sheet.At(gone.x + kBrickX - 1, gone.y + kBrickY - 1), kLightRedRgb);
  EXPECT_EQ(sheet.At(gone.x + kBrickX + 32, gone.y + kBrickY + 16), kLightRedRgb);
  EXPECT_EQ(sheet.At(gone.x + kBrickX + 14, gone.y + kBrickY + 6), 0u);
  ExpectText(sheet, gone.x + kBrickX - 12, gone.y + kBrickY + 20, "missing", kLightRedRgb);
  // Code 2, a PNG under a BMP name: loaded as noise, a yellow label.
  ExpectLabel(sheet, 2, kLightYellowRgb, "noise.bmp");
  // Codes 3..127 fill the store; 128 and 129 have no room: red labels, a red outline.
  ExpectLabel(sheet, 3, kWhiteRgb, longName);
  ExpectShowsBitmap(sheet, SlotOf(127).x + kBrickX, SlotOf(127).y + kBrickY,
                    ReadFile(kSamples + "/red.bmp"), "code 127");
  ExpectLabel(sheet, 127, kWhiteRgb, "red.bmp");
  for (int code : {128, 129}) {
    ExpectLabel(sheet, code, kLightRedRgb, "blue.bmp");
    const SlotPlace slot = SlotOf(code);
    EXPECT_EQ(sheet.At(slot.x + kBrickX, slot.y + kBrickY), kLightRedRgb) << code;
    EXPECT_EQ(sheet.At(slot.x + kBrickX + 31, slot.y + kBrickY + 15), kLightRedRgb) << code;
    EXPECT_EQ(sheet.At(slot.x + kBrickX + 14, slot.y + kBrickY + 6), 0u)
        << "no brick drawn for " << code;
    ExpectText(sheet, slot.x + kBrickX - 12, slot.y + kBrickY + 20, "no room", kLightRedRgb);
  }
}

TEST(LevelDiffTest, CellsStatusesAndThePicture) {
  const std::string folder = ScratchFolder("diff");
  CopyFolder(kSamples, folder);
  std::string b = ReadFile(folder + "/demo.lvl");
  ASSERT_EQ(b.size(), 640u);
  const std::string a = b;
  b[0] = a[0] == 0 ? 3 : 0;
  b[3 * 32 + 5] = static_cast<char>(a[3 * 32 + 5] + 1);
  b[19 * 32 + 31] = static_cast<char>(0xC8);
  WriteFile(folder + "/b.lvl", b);
  WriteFile(folder + "/short.lvl", a.substr(1));

  auto code = [](char c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<uint8_t>(c));
    return c == 0 ? std::string("..") : std::string(text);
  };
  const std::string lines = "(0,0) " + code(a[0]) + " -> " + code(b[0]) + "\n(5,3) " +
                            code(a[3 * 32 + 5]) + " -> " + code(b[3 * 32 + 5]) + "\n(31,19) " +
                            code(a[19 * 32 + 31]) + " -> C8\n";
  const HeadlessRun differ = RunTool({"diff", "demo.lvl", "b.lvl"}, folder);
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.output, lines);
  EXPECT_EQ(differ.errors, "");
  const HeadlessRun equal = RunTool({"diff", "demo.lvl", "demo.lvl"}, folder);
  EXPECT_EQ(equal.status, 0);
  EXPECT_EQ(equal.output + equal.errors, "");
  const HeadlessRun bad = RunTool({"diff", "demo.lvl", "short.lvl"}, folder);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors,
            "brickyard-level: short.lvl is 639 bytes long; a level file is exactly 640\n");
  EXPECT_EQ(bad.output, "");
  EXPECT_EQ(RunTool({"diff", "demo.lvl", "b.lvl", "-o", "b.lvl"}, folder).status, 2);
  // --names: each code's brick, as the list names it; a code above the library's has none.
  auto named = [&](char c) {
    const uint8_t value = static_cast<uint8_t>(c);
    if (value == 0) return code(c);
    const char* sample[] = {"red.bmp",    "orange.bmp",  "yellow.bmp", "lime.bmp",   "green.bmp",
                            "teal.bmp",   "cyan.bmp",    "sky.bmp",    "blue.bmp",   "indigo.bmp",
                            "purple.bmp", "magenta.bmp", "pink.bmp",   "brown.bmp",  "grey.bmp",
                            "white.bmp",  "gold.bmp",    "steel.bmp",  "pillar.bmp", "goldbar.bmp",
                            "ruby.bmp",   "emerald.bmp"};
    return code(c) + " " + (value <= 22 ? sample[value - 1] : "(no brick)");
  };
  const HeadlessRun names = RunTool({"diff", "demo.lvl", "b.lvl", "--names"}, folder);
  EXPECT_EQ(names.status, 1) << names.errors;
  EXPECT_EQ(names.output, "(0,0) " + named(a[0]) + " -> " + named(b[0]) + "\n(5,3) " +
                              named(a[3 * 32 + 5]) + " -> " + named(b[3 * 32 + 5]) + "\n(31,19) " +
                              named(a[19 * 32 + 31]) + " -> C8 (no brick)\n");
  EXPECT_EQ(ReadFile(folder + "/b.lvl"), b);

  // -o: B as render draws it, with the changed cells framed twice in light magenta.
  const HeadlessRun drawn = RunTool({"diff", "demo.lvl", "b.lvl", "-o", "diff.png"}, folder);
  EXPECT_EQ(drawn.status, 1) << drawn.errors;
  EXPECT_EQ(drawn.output, lines);
  EXPECT_EQ(drawn.errors, "wrote diff.png (1024 x 320)\n") << "standard output is the cells'";
  ASSERT_EQ(RunTool({"render", "b.lvl", "-o", "b.png"}, folder).status, 0);
  const Picture picture = ReadPng(folder + "/diff.png");
  const Picture plain = ReadPng(folder + "/b.png");
  ASSERT_EQ(picture.width, 1024);
  ASSERT_EQ(picture.height, 320);
  const std::pair<int, int> changed[] = {{0, 0}, {5, 3}, {31, 19}};
  int framed = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 1024; ++x) {
      bool ring = false;
      for (const auto& [cx, cy] : changed) {
        const int dx = x - 32 * cx, dy = y - 16 * cy;
        const bool inside = dx >= 0 && dx < 32 && dy >= 0 && dy < 16;
        ring = ring || (inside && (dx < 2 || dx > 29 || dy < 2 || dy > 13));
      }
      if (ring) {
        framed += picture.At(x, y) == 0xFF82FF;
      } else {
        ASSERT_EQ(picture.At(x, y), plain.At(x, y)) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(framed, 3 * (2 * 32 + 2 * 16 - 4 + 2 * 30 + 2 * 14 - 4));
}

}  // namespace
