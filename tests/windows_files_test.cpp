// The file rules that only Windows needs: a save replacing an existing level, names Windows
// would change or cannot hold, devices named as levels, brick names in UTF-8 and in code
// page 437, and lengths past 32 bits. Built for Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "bricks/bricks.h"
#include "editor/editor.h"
#include "host_system.h"
#include "machine.h"
#include "platform/pc/machine.h"
#include "support/bmp.h"

namespace {

namespace fs = std::filesystem;

class WindowsFilesTest : public FolderMachineTest {
 protected:
  std::string Grid() const {
    return std::string(reinterpret_cast<const char*>(LevelGrid), sizeof LevelGrid);
  }
  void SetGrid(char cell) { std::memset(LevelGrid, cell, sizeof LevelGrid); }
  // The folder's names, as Windows holds them (UTF-8).
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  uint8_t SaveMessage(const std::string& name) {
    EditorClock = {};
    SaveLevel(name.c_str());
    return EditorClock.messageCode;
  }
  uint8_t LoadMessage(const std::string& name) {
    EditorClock = {};
    LoadLevel(name.c_str());
    return EditorClock.messageCode;
  }
};

// MoveFileExW replaces the old level; std::rename would have refused.
TEST_F(WindowsFilesTest, ASaveReplacesAnExistingLevel) {
  WriteFile(folder_ + "/keep.lvl", std::string(640, '\x05'));
  SetGrid('\x07');
  EXPECT_EQ(SaveMessage("keep.lvl"), 0);
  EXPECT_EQ(ReadFile(folder_ + "/keep.lvl"), std::string(640, '\x07'));
  EXPECT_EQ(Files(), std::vector<std::string>{"keep.lvl"}) << "no temporary left";
  EXPECT_EQ(pc::GetCounters().fileRenames, pc::GetCounters().folderFlushes);
}

// Windows would drop a trailing dot or space and save over another level: refused, and the
// level that name would have reached stays as it was.
TEST_F(WindowsFilesTest, NamesWindowsWouldChangeAreRefused) {
  WriteFile(folder_ + "/one.lvl", std::string(640, '\x05'));
  SetGrid('\x07');
  for (const std::string name :
       {"one.lvl.", "one.lvl ", "one.lvl. .", "a<b.lvl", "a?.lvl", "one:two.lvl"}) {
    SCOPED_TRACE("'" + name + "'");
    EXPECT_EQ(SaveMessage(name), kMessageSaveFailed);
    EXPECT_EQ(LoadMessage(name), kMessageFileMissing);
    EXPECT_EQ(Grid(), std::string(640, '\x07'));
  }
  EXPECT_EQ(ReadFile(folder_ + "/one.lvl"), std::string(640, '\x05'));
  EXPECT_EQ(Files(), std::vector<std::string>{"one.lvl"});
}

// Devices open on Windows whatever the folder and the extension: never taken as a level.
TEST_F(WindowsFilesTest, DevicesNamedAsLevelsAreNoFiles) {
  SetGrid('\x07');
  for (const std::string name : {"NUL", "nul.lvl", "CON", "COM1", "LPT1.lvl", "levels/AUX"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadMessage(name), kMessageFileMissing);
    EXPECT_EQ(SaveMessage(name), kMessageSaveFailed);
  }
  EXPECT_EQ(Grid(), std::string(640, '\x07'));
  EXPECT_TRUE(Files().empty());
}

// Bricks.lst's names are bytes: UTF-8 names the file a Linux user made, other bytes are
// code page 437, so the same file loads through either.
TEST_F(WindowsFilesTest, BrickNamesInUtf8AndInCodePage437) {
  WriteFile("\xC3\xA9t\xC3\xA9.bmp", SolidBmp(16, 0x4080C0));  // été.bmp
  WriteFile("Bricks.lst", "\xC3\xA9t\xC3\xA9.bmp\r\n\x82t\x82.bmp\r\nmissing.bmp\r\n");
  LoadBrickList("Bricks.lst");
  ASSERT_EQ(BrickCount, 3);
  EXPECT_EQ(StoredColour(0, 0), SixBit(0x4080C0)) << "the UTF-8 name";
  EXPECT_EQ(StoredColour(1, 0), SixBit(0x4080C0)) << "the code page 437 name";
  EXPECT_NE(StoredColour(2, 0), SixBit(0x4080C0)) << "a missing file is a blank brick";
  EXPECT_TRUE(fs::exists(fs::path(L"\u00E9t\u00E9.bmp")));
}

// A level's length is read whole: 3 GiB, or 4 GiB and 640 bytes, is no level of 640 bytes.
TEST_F(WindowsFilesTest, ASparseFilePast32BitsIsRefusedByItsLength) {
  SetGrid('\x07');
  for (const uint64_t length : {uint64_t{3} << 30, (uint64_t{4} << 30) + 640}) {
    SCOPED_TRACE(length);
    WriteFile(folder_ + "/big.lvl", "");
    HANDLE file = CreateFileW(PathFromBytes(folder_ + "/big.lvl").c_str(), GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(length);
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!sized) GTEST_SKIP() << "no sparse file of " << length << " bytes here";
    EXPECT_EQ(LoadMessage("big.lvl"), kMessageWrongFormat);
    EXPECT_EQ(Grid(), std::string(640, '\x07'));
  }
  fs::remove(folder_ + "/big.lvl");
}

// A link (a reparse point) at a name the editor or a host writes is replaced or passed over,
// never written through: the file it points at, outside the folder, stays as it was. Skipped
// where this process may not make links.
TEST_F(WindowsFilesTest, ALinkAtANameWrittenIsNeverWrittenThrough) {
  const std::string outside = ScratchFolder("outside");
  WriteFile(outside + "/victim.lvl", "the designer's own file");
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  auto link = [&](const std::string& at, const std::string& to) {
    return CreateSymbolicLinkW(PathFromBytes(folder_ + "/" + at).c_str(), PathFromBytes(to).c_str(),
                               kUnprivileged) != 0;
  };
  auto isLink = [&](const std::string& at) {
    const DWORD attributes = GetFileAttributesW(PathFromBytes(folder_ + "/" + at).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  };
  if (!link("keep.lvl", outside + "/victim.lvl") || !isLink("keep.lvl")) {
    GTEST_SKIP() << "no symbolic link can be made here (error " << GetLastError() << ")";
  }
  ASSERT_TRUE(link("keep.lvl ~save", outside + "/absent.lvl"));
  ASSERT_TRUE(link("recovered-1.lvl", outside + "/victim.lvl"));
  SetGrid('\x07');
  EXPECT_EQ(SaveMessage("keep.lvl"), 0);
  EXPECT_FALSE(isLink("keep.lvl")) << "the link at the level's name is replaced";
  EXPECT_EQ(ReadFile(folder_ + "/keep.lvl"), std::string(640, '\x07'));
  EXPECT_TRUE(isLink("keep.lvl ~save")) << "the link at the temporary's name is left alone";
  std::string written, error;
  ASSERT_TRUE(WriteNumberedFile("recovered-", ".lvl", std::string(640, '\x01'), &written, &error))
      << error;
  EXPECT_EQ(written, "recovered-2.lvl");
  EXPECT_TRUE(isLink("recovered-1.lvl"));
  EXPECT_EQ(ReadFile(outside + "/victim.lvl"), "the designer's own file");
  EXPECT_FALSE(fs::exists(outside + "/absent.lvl"));
}

}  // namespace
