// After every rename into place the folder is flushed too, so that a power cut cannot take
// the rename back: the editor's save through the virtual PC and the tools' atomic writes,
// seen through the linker's --wrap of rename and fsync. A folder that cannot be flushed is
// told, and the save stands. POSIX only: Windows' MOVEFILE_WRITE_THROUGH does it in the move.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "editor/editor.h"
#include "machine.h"
#include "platform/pc/machine.h"

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __real_fsync(int fd);

namespace {

// A rename's target folder, or a flushed folder, by its device and inode.
struct Event {
  const char* what;  // "rename" or "flush"
  dev_t device;
  ino_t inode;
  bool operator==(const Event& other) const {
    return std::strcmp(what, other.what) == 0 && device == other.device && inode == other.inode;
  }
};
std::vector<Event> Events;
bool FailFolderFlushes = false;

Event FolderEvent(const char* what, const std::string& folder) {
  struct stat info {};
  stat(folder.c_str(), &info);
  return {what, info.st_dev, info.st_ino};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<std::string> Notices;

}  // namespace

extern "C" int __wrap_rename(const char* from, const char* to) {
  const int result = __real_rename(from, to);
  if (result == 0) Events.push_back(FolderEvent("rename", FolderOf(to)));
  return result;
}

extern "C" int __wrap_fsync(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    Events.push_back({"flush", info.st_dev, info.st_ino});
    if (FailFolderFlushes) {
      errno = EIO;
      return -1;
    }
  }
  return __real_fsync(fd);
}

namespace {

class FolderFlushTest : public FolderMachineTest {
 protected:
  void SetUp() override {
    FolderMachineTest::SetUp();
    std::filesystem::create_directories(folder_ + "/sub");
    Events.clear();
    Notices.clear();
    FailFolderFlushes = false;
    pc::SetFileNoticeSink([](const char* text) { Notices.emplace_back(text); });
    SetWriteNoticeSink([](const std::string& text) { Notices.push_back(text); });
  }
  void TearDown() override {
    FailFolderFlushes = false;
    pc::SetFileNoticeSink(nullptr);
    SetWriteNoticeSink(nullptr);
    FolderMachineTest::TearDown();
  }
  // The rename into `folder`, then the flush of that same folder, and nothing else.
  static std::vector<Event> RenameThenFlush(const std::string& folder) {
    return {FolderEvent("rename", folder), FolderEvent("flush", folder)};
  }
};

TEST_F(FolderFlushTest, TheEditorsSaveFlushesTheFolderAfterTheRename) {
  for (const std::string name : {"keep.lvl", "sub/one.lvl", "keep.lvl"}) {
    SCOPED_TRACE(name);
    Events.clear();
    EditorClock = {};
    SaveLevel(name.c_str());
    EXPECT_EQ(EditorClock.messageCode, 0);
    EXPECT_EQ(Events, RenameThenFlush(FolderOf(folder_ + "/" + name)));
  }
  EXPECT_EQ(pc::GetCounters().fileRenames, 3u);
  EXPECT_EQ(pc::GetCounters().folderFlushes, 3u);
  EXPECT_TRUE(Notices.empty());
}

TEST_F(FolderFlushTest, AtomicWritesFlushTheFolderAfterTheRename) {
  for (const std::string& path :
       {folder_ + "/out.png", folder_ + "/sub/out.lvl", std::string("rel.lvl")}) {
    SCOPED_TRACE(path);
    Events.clear();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "bytes", &error)) << error;
    EXPECT_EQ(Events, RenameThenFlush(FolderOf(path)));
  }
  EXPECT_TRUE(Notices.empty());
}

// The rename has happened: the level is saved, so no "Save Failed", and the notice says
// the folder is not yet safe.
TEST_F(FolderFlushTest, AFolderThatCannotBeFlushedIsToldAndTheSaveStands) {
  FailFolderFlushes = true;
  std::memset(LevelGrid, 7, sizeof LevelGrid);
  EditorClock = {};
  SaveLevel("keep.lvl");
  EXPECT_EQ(EditorClock.messageCode, 0);
  EXPECT_EQ(ReadFile(folder_ + "/keep.lvl"), std::string(640, '\x07'));
  EXPECT_EQ(pc::GetCounters().folderFlushes, 0u);

  std::string error;
  EXPECT_TRUE(WriteFileAtomically("out.lvl", "bytes", &error)) << error;
  EXPECT_EQ(ReadFile(folder_ + "/out.lvl"), "bytes");
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_EQ(Notices[0], "keep.lvl was saved, but its folder could not be flushed to the disk (" +
                            std::string(std::strerror(EIO)) + "); a power cut now could lose it");
  EXPECT_EQ(Notices[1], "out.lvl was written, but its folder could not be flushed to the disk (" +
                            std::string(std::strerror(EIO)) + "); a power cut now could lose it");
}

}  // namespace
