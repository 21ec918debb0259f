// The path rules of both systems, from one table, on every build; this build's current folder
// and absolute paths.
#include "paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "host_system.h"
#include "machine.h"
#include "path_bytes.h"

namespace {

// Checks the path functions in two ways. Most tests pass the path system as an argument and
// compare the resulting text, so Windows rules are checked on a POSIX build and the reverse; the
// main table sends each path through six functions, and smaller tests cover long names, joining
// and unusual starting folders. The last test uses the build's own system, kPathSystem, and really
// changes the process's current folder, so it has to put the old one back.
constexpr PathSystem W = PathSystem::Windows;
constexpr PathSystem P = PathSystem::Posix;

struct PathCase {
  PathSystem system;
  const char* path;
  size_t root;
  bool absolute;
  const char* folder;    // FolderOfPath
  // Joined as text, without resolving dots: ..\x.lvl becomes C:\lv\..\x.lvl. A path on another
  // drive starts at that drive's root.
  const char* fromHere;  // PathFrom(here, path); here is C:\lv on Windows, /lv on POSIX
  // On Windows, ASCII letters become upper case, slashes become backslashes and dot names are
  // resolved, while ê stays as it is. On POSIX, case and ".." stay, and only repeated separators
  // and "." go.
  const char* key;       // PathKey
  const char* longForm;  // LongPathForm
};

const PathCase kCases[] = {
    // Windows: drives, both separators.
    {W, "C:\\lv\\demo.lvl", 3, true, "C:\\lv", "C:\\lv\\demo.lvl", "C:\\LV\\DEMO.LVL",
     "\\\\?\\C:\\lv\\demo.lvl"},
    {W, "C:/lv/demo.lvl", 3, true, "C:/lv", "C:/lv/demo.lvl", "C:\\LV\\DEMO.LVL",
     "\\\\?\\C:\\lv\\demo.lvl"},
    {W, "c:\\demo.lvl", 3, true, "c:\\", "c:\\demo.lvl", "C:\\DEMO.LVL", "\\\\?\\c:\\demo.lvl"},
    {W, "Z:\\a\\.\\b\\..\\c.png", 3, true, "Z:\\a\\.\\b\\..", "Z:\\a\\.\\b\\..\\c.png",
     "Z:\\A\\C.PNG", "\\\\?\\Z:\\a\\c.png"},
    {W, "C:\\", 3, true, "C:\\", "C:\\", "C:\\", "\\\\?\\C:\\"},
    {W, "C:\\lv\\", 3, true, "C:\\", "C:\\lv\\", "C:\\LV", "\\\\?\\C:\\lv"},
    // A drive's current folder, the current drive's root.
    {W, "C:demo.lvl", 2, false, "C:", "C:\\lv\\demo.lvl", "C:DEMO.LVL", "C:demo.lvl"},
    {W, "D:demo.lvl", 2, false, "D:", "D:\\demo.lvl", "D:DEMO.LVL", "D:demo.lvl"},
    {W, "C:", 2, false, "C:", "C:\\lv", "C:", "C:"},
    {W, "\\users\\demo.lvl", 1, false, "\\users", "C:\\users\\demo.lvl", "\\USERS\\DEMO.LVL",
     "\\users\\demo.lvl"},
    {W, "/demo.lvl", 1, false, "/", "C:/demo.lvl", "\\DEMO.LVL", "/demo.lvl"},
    // Shares, long names, devices.
    {W, "\\\\server\\share\\lv\\demo.lvl", 15, true, "\\\\server\\share\\lv",
     "\\\\server\\share\\lv\\demo.lvl", "\\\\SERVER\\SHARE\\LV\\DEMO.LVL",
     "\\\\?\\UNC\\server\\share\\lv\\demo.lvl"},
    {W, "//server/share/demo.lvl", 15, true, "//server/share/", "//server/share/demo.lvl",
     "\\\\SERVER\\SHARE\\DEMO.LVL", "\\\\?\\UNC\\server\\share\\demo.lvl"},
    {W, "\\\\server\\share", 14, true, "\\\\server\\share", "\\\\server\\share",
     "\\\\SERVER\\SHARE", "\\\\?\\UNC\\server\\share"},
    {W, "\\\\?\\C:\\lv\\demo.lvl", 7, true, "\\\\?\\C:\\lv", "\\\\?\\C:\\lv\\demo.lvl",
     "\\\\?\\C:\\LV\\DEMO.LVL", "\\\\?\\C:\\lv\\demo.lvl"},
    {W, "\\\\?\\UNC\\server\\share\\x.lvl", 21, true, "\\\\?\\UNC\\server\\share\\",
     "\\\\?\\UNC\\server\\share\\x.lvl", "\\\\?\\UNC\\SERVER\\SHARE\\X.LVL",
     "\\\\?\\UNC\\server\\share\\x.lvl"},
    {W, "\\\\.\\COM1", 8, true, "\\\\.\\COM1", "\\\\.\\COM1", "\\\\.\\COM1", "\\\\.\\COM1"},
    // Relative names.
    {W, "demo.lvl", 0, false, "", "C:\\lv\\demo.lvl", "DEMO.LVL", "demo.lvl"},
    {W, "levels\\forêt.lvl", 0, false, "levels", "C:\\lv\\levels\\forêt.lvl", "LEVELS\\FORêT.LVL",
     "levels\\forêt.lvl"},
    {W, "..\\x.lvl", 0, false, "..", "C:\\lv\\..\\x.lvl", "X.LVL", "..\\x.lvl"},
    {W, "", 0, false, "", "", "", ""},
    // POSIX: only "/" separates, and a backslash or a colon is part of a name.
    {P, "/lv/demo.lvl", 1, true, "/lv", "/lv/demo.lvl", "/lv/demo.lvl", "/lv/demo.lvl"},
    {P, "/demo.lvl", 1, true, "/", "/demo.lvl", "/demo.lvl", "/demo.lvl"},
    {P, "//lv//./a/../b", 1, true, "//lv//./a/..", "//lv//./a/../b", "/lv/a/../b",
     "//lv//./a/../b"},
    {P, "levels/", 0, false, "", "/lv/levels/", "levels", "levels/"},
    {P, "C:\\lv\\demo.lvl", 0, false, "", "/lv/C:\\lv\\demo.lvl", "C:\\lv\\demo.lvl",
     "C:\\lv\\demo.lvl"},
    {P, "a/b.lvl", 0, false, "a", "/lv/a/b.lvl", "a/b.lvl", "a/b.lvl"},
};

// The quotes keep the empty path visible in a failure message.
std::string Name(const PathCase& c) {
  return std::string(c.system == W ? "Windows '" : "POSIX '") + c.path + "'";
}

TEST(PathRules, EachCaseOnBothSystemsRules) {
  for (const PathCase& c : kCases) {
    // The fromHere column is written for these two folders, so they must change together.
    const std::string here = c.system == W ? "C:\\lv" : "/lv";
    EXPECT_EQ(PathRootLength(c.path, c.system), c.root) << Name(c);
    EXPECT_EQ(IsAbsolutePath(c.path, c.system), c.absolute) << Name(c);
    EXPECT_EQ(FolderOfPath(c.path, c.system), c.folder) << Name(c);
    EXPECT_EQ(PathFrom(here, c.path, c.system), c.fromHere) << Name(c);
    EXPECT_EQ(PathKey(c.path, c.system), c.key) << Name(c);
    EXPECT_EQ(LongPathForm(c.path, c.system), c.longForm) << Name(c);
  }
}

TEST(PathRules, LongNamesComeBackToTheirOrdinaryForm) {
  EXPECT_EQ(ShortPathForm("\\\\?\\C:\\lv\\x.lvl", W), "C:\\lv\\x.lvl");
  EXPECT_EQ(ShortPathForm("\\\\?\\UNC\\srv\\s\\x.lvl", W), "\\\\srv\\s\\x.lvl");
  // A volume name has neither a drive nor a share form to return to, so its prefix stays.
  EXPECT_EQ(ShortPathForm("\\\\?\\Volume{1}\\x", W), "\\\\?\\Volume{1}\\x");
  EXPECT_EQ(ShortPathForm("C:\\lv", W), "C:\\lv");
  EXPECT_EQ(ShortPathForm("\\\\?\\C:\\lv", P), "\\\\?\\C:\\lv");
  for (const PathCase& c : kCases) {
    if (c.system == W && IsAbsolutePath(c.path, W) && c.path[2] != '?' && c.path[2] != '.') {
      // Keys are compared because the round trip may change the spelling: C:/lv/demo.lvl comes
      // back with backslashes.
      EXPECT_EQ(PathKey(ShortPathForm(LongPathForm(c.path, W), W), W), PathKey(c.path, W))
          << Name(c);
    }
  }
}

// A folder without any separator gets "/", even on Windows. A bare C: gets none there, since
// C:\Bricks.lst would mean the drive's root instead of its current folder.
TEST(PathRules, NamesGoInAFolderWithItsOwnSeparator) {
  struct Case {
    PathSystem system;
    const char* folder;
    const char* in;
  } cases[] = {
      {W, "C:\\lv", "C:\\lv\\Bricks.lst"},
      {W, "C:/lv", "C:/lv/Bricks.lst"},
      {W, "C:\\", "C:\\Bricks.lst"},
      {W, "C:", "C:Bricks.lst"},
      {W, "levels", "levels/Bricks.lst"},
      {W, ".", "Bricks.lst"},
      {W, "", "Bricks.lst"},
      {W, "\\\\srv\\s\\", "\\\\srv\\s\\Bricks.lst"},
      {P, "/lv", "/lv/Bricks.lst"},
      {P, "/", "/Bricks.lst"},
      {P, "C:", "C:/Bricks.lst"},
      {P, "levels/", "levels/Bricks.lst"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathInFolder(c.folder, "Bricks.lst", c.system), c.in) << c.folder;
  }
}

// A share's root seen from a share, and paths from a folder with a trailing separator.
TEST(PathRules, RootsComeFromTheCurrentFoldersDriveOrShare) {
  EXPECT_EQ(PathFrom("\\\\srv\\s\\lv", "\\x.lvl", W), "\\\\srv\\s\\x.lvl");
  EXPECT_EQ(PathFrom("C:\\", "x.lvl", W), "C:\\x.lvl");
  // Drive letters match regardless of case, and the result keeps the current folder's spelling.
  EXPECT_EQ(PathFrom("c:\\lv", "C:x.lvl", W), "c:\\lv\\x.lvl");
  EXPECT_EQ(PathFrom("/", "x.lvl", P), "/x.lvl");
}

class CurrentFolderTest : public FolderMachineTest {};

// The current folder as the system reports it, changed and read back, and a relative path
// made absolute from it.
TEST_F(CurrentFolderTest, ChangedAndReadBack) {
  // Kept for the restore at the end; the checks after the change are EXPECTs, so a failed one
  // still reaches it.
  const std::string start = CurrentFolder();
  ASSERT_FALSE(start.empty());
  EXPECT_TRUE(IsAbsolutePath(start, kPathSystem)) << start;
  ASSERT_TRUE(ChangeFolder(folder_));
  const std::string here = CurrentFolder();
  // Compares the folders themselves, since the system may report a different spelling, for example
  // through a symbolic link.
  EXPECT_TRUE(std::filesystem::equivalent(PathFromBytes(here), PathFromBytes(folder_)));
  EXPECT_EQ(AbsolutePath("x.png"), PathInFolder(here, "x.png", kPathSystem));
  EXPECT_EQ(AbsolutePath(here), here);
  EXPECT_EQ(AbsolutePath(""), "");
  WriteFile(folder_ + "/file", "x");
  // Cleared so that a value left by an earlier call cannot satisfy the check.
  errno = 0;
  EXPECT_FALSE(ChangeFolder("file"));
  EXPECT_EQ(errno, ENOTDIR);
  errno = 0;
  EXPECT_FALSE(ChangeFolder("missing"));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(ChangeFolder(start));
}

}  // namespace
