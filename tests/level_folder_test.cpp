// brickyard --new on a disk too small for the sample library: the refusal takes away what
// it made, partly copied files included, and leaves a folder that was there as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine.h"

namespace {

#ifdef BRICKYARD_DESKTOP

TEST(LevelFolderTest, ARefusedNewFolderLeavesNothingBehind) {
  std::string why;
  const std::string disk = MountFullDisk({}, &why);
  if (disk.empty()) GTEST_SKIP() << why;
  // The filler is taken away again: a 16 KiB disk holds a few of the samples, not all.
  std::filesystem::remove(disk + "/filler");
  std::filesystem::create_directory(disk + "/empty");
  for (const std::string& folder : {disk + "/new/levels", disk + "/empty"}) {
    SCOPED_TRACE(folder);
    const HeadlessRun run = RunProgram(BRICKYARD_DESKTOP, {"--new", folder}, disk);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.errors.rfind("brickyard: cannot copy ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("No space left on device"), std::string::npos) << run.errors;
  }
  EXPECT_FALSE(std::filesystem::exists(disk + "/new"));
  EXPECT_TRUE(std::filesystem::is_directory(disk + "/empty"));
  EXPECT_TRUE(std::filesystem::is_empty(disk + "/empty"));
  UnmountFullDisk(disk);
}

#endif

}  // namespace
