// The brick list file: which names it yields, in which order.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "bricks/bricks.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"
#include "platform/pc_services.h"
#include "support/bmp.h"
#include "support/machine.h"

namespace {

const std::string kMissing = "(missing)";

// Brick files of one colour each; the colour of a loaded brick tells which file it came
// from. Reds 16 apart on the 8-bit scale are 16 apart in the palette: no two share.
class BrickList : public FolderMachineTest {
 protected:
  void AddBrick(const std::string& name) {
    const uint32_t rgb =
        (uint32_t{32} + 16u * static_cast<uint32_t>(colours_.size())) << 16 | 0x08A0;
    colours_[SixBit(rgb)] = name;
    WriteFile(name, SolidBmp(16, rgb));
  }

  // The file each loaded brick came from, kMissing for a blank brick.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> names;
    for (int k = 0; k < BrickCount; ++k) {
      const auto found = colours_.find(StoredColour(k, 0));
      names.push_back(found == colours_.end() ? kMissing : found->second);
    }
    return names;
  }

  std::map<uint32_t, std::string> colours_;
};

std::string Run(char c, int n) { return std::string(static_cast<size_t>(n), c); }

const std::string k32 = "abcdefghijklmnopqrstuvwxyz012345";  // 32 bytes
const std::string k40 = k32 + "6789ABCD";

struct ListCase {
  const char* what;
  std::string list;
  std::vector<std::string> files;     // bitmaps present in the folder
  std::vector<std::string> expected;  // names loaded, in order
};

const std::vector<ListCase>& ListCases() {
  static const std::vector<ListCase> cases = {
      {"four lines, CR LF",
       "; first set\r\nred.bmp\r\nblue.bmp   green.bmp\r\ntall.bmp ; a tall one\r\n",
       {"red.bmp", "blue.bmp", "green.bmp", "tall.bmp"},
       {"red.bmp", "blue.bmp", "green.bmp", "tall.bmp"}},
      {"a ';' inside a name is part of it",
       "red.bmp;x\r\n",
       {"red.bmp", "x", "red.bmp;x"},
       {"red.bmp;x"}},
      {"a 40-byte run is two names",
       k40 + "\r\n",
       {k32, "6789ABCD", k40.substr(0, 33)},
       {k32, "6789ABCD"}},
      {"a 32-byte run is one name", k32 + "\r\nred.bmp", {k32, "red.bmp"}, {k32, "red.bmp"}},
      {"a ';' as the 33rd byte starts a comment",
       k32 + ";comment red.bmp\r\nblue.bmp",
       {k32, "red.bmp", "blue.bmp"},
       {k32, "blue.bmp"}},
      {"the last name needs no line end",
       "red.bmp\r\nblue.bmp",
       {"red.bmp", "blue.bmp"},
       {"red.bmp", "blue.bmp"}},
      {"a comment needs no line end", "red.bmp ; the end", {"red.bmp"}, {"red.bmp"}},
      {"LF only: the first comment takes the rest",
       "; bricks\nred.bmp\nblue.bmp\n",
       {"red.bmp", "blue.bmp"},
       {}},
      {"LF does not end a comment",
       "red.bmp\r\n; one\nblue.bmp\r\ngreen.bmp\n",
       {"red.bmp", "blue.bmp", "green.bmp"},
       {"red.bmp", "green.bmp"}},
      {"tabs and control bytes separate",
       std::string("red.bmp\tblue.bmp\x01green.bmp") + '\0' + "tall.bmp\x1f" + "a\x7f",
       {"red.bmp", "blue.bmp", "green.bmp", "tall.bmp", "a\x7f"},
       {"red.bmp", "blue.bmp", "green.bmp", "tall.bmp", "a\x7f"}},
      {"bytes 128..255 are name bytes",
       "\xe9t\xe9.bmp \x80\xff",
       {"\xe9t\xe9.bmp", "\x80\xff"},
       {"\xe9t\xe9.bmp", "\x80\xff"}},
      {"a missing name keeps its place",
       "red.bmp gone.bmp blue.bmp",
       {"red.bmp", "blue.bmp"},
       {"red.bmp", kMissing, "blue.bmp"}},
      {"an empty list", "", {"red.bmp"}, {}},
      {"only comments and separators", "; none\r\n\r\n \t; still none\r\n", {"red.bmp"}, {}},
      {"a comment longer than 4096 bytes",
       "; " + Run('-', 5000) + "\r\nred.bmp blue.bmp",
       {"red.bmp", "blue.bmp"},
       {"red.bmp", "blue.bmp"}},
      {"a name across the 4096-byte mark",
       Run(' ', 4093) + "red.bmp " + Run(' ', 4093) + "blue.bmp",
       {"red.bmp", "blue.bmp"},
       {"red.bmp", "blue.bmp"}},
      {"a comment across the mark",
       "; " + Run('x', 4100) + "\r\nred.bmp",
       {"red.bmp"},
       {"red.bmp"}},
      {"a 32-byte cut at the mark",
       Run(' ', 4096 - 32) + k40,
       {k32, "6789ABCD"},
       {k32, "6789ABCD"}},
  };
  return cases;
}

TEST_F(BrickList, YieldsTheNamesOfEachCase) {
  for (const ListCase& c : ListCases()) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    colours_.clear();
    for (const std::string& file : c.files) AddBrick(file);
    WriteFile("Bricks.lst", c.list);
    LoadBrickList("Bricks.lst");
    EXPECT_EQ(Loaded(), c.expected);
  }
}

TEST_F(BrickList, NameNBecomesEntryNMinus1) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) AddBrick(name);
  WriteFile("Bricks.lst", "a.bmp\r\nmissing.bmp\r\nb.bmp\r\nc.bmp\r\n");
  LoadBrickList("Bricks.lst");
  ASSERT_EQ(BrickCount, 4);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"a.bmp", kMissing, "b.bmp", "c.bmp"}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(BrickTable[k], 512 * k) << "entry " << k;
}

TEST_F(BrickList, AMissingListLoadsNothing) {
  AddBrick("red.bmp");
  LoadBrickList("Bricks.lst");
  EXPECT_EQ(BrickCount, 0);
  EXPECT_EQ(PixelFill, 0);
  EXPECT_EQ(PaletteFill, 16);
}

TEST_F(BrickList, AFolderNamedAsTheListIsAMissingList) {
  AddBrick("red.bmp");
  ASSERT_TRUE(std::filesystem::create_directory("Bricks.lst"));
  WriteFile("Bricks.lst/red.bmp", "red.bmp");
  // The platform refuses a folder at both kinds of open, as DOS does.
  EXPECT_EQ(HandleOpenReadOnly("Bricks.lst"), -1);
  EXPECT_EQ(StreamOpen("Bricks.lst", "rb"), nullptr);
  LoadBrickList("Bricks.lst");
  EXPECT_EQ(BrickCount, 0);
  EXPECT_EQ(PixelFill, 0);
}

// The list's length is taken through a handle, then it is read through a stream: a list
// gone by then, or shrunk to nothing, loads nothing, and the reader does not wait for the
// bytes its length promised.
TEST_F(BrickList, AListGoneOrEmptiedBeforeItsReadLoadsNothing) {
  for (const pc::FileFault fault : {pc::FileFault::OpenRead, pc::FileFault::Read}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TearDown();
    SetUp();
    AddBrick("red.bmp");
    WriteFile("Bricks.lst", "red.bmp\r\n" + std::string(9000, ';') + "\r\nred.bmp\r\n");
    pc::InjectFileFault(fault);
    LoadBrickList("Bricks.lst");
    pc::InjectFileFault(pc::FileFault::None);
    EXPECT_EQ(BrickCount, 0);
    EXPECT_EQ(PixelFill, 0);
  }
}

}  // namespace
