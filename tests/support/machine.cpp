// Test support: loading the program afresh, reading the frame and the screen, and
// running the headless host.
#include "machine.h"

#include <fcntl.h>
#include <png.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "display/display.h"
#include "platform/pc/machine.h"
#include "program_state.h"

extern char** environ;

void LoadProgram() {
  pc::PowerOn();
  pc::SetHostHook(nullptr);
  ResetProgramState();
}

void MachineTest::SetUp() {
  LoadProgram();
  StartUp();
}

// The pixel store goes back unless the test ran the shut-down itself.
void MachineTest::TearDown() {
  if (pc::GetCounters().farFrees < pc::GetCounters().farAllocs) FreePixelStore();
}

void FolderMachineTest::SetUp() {
  MachineTest::SetUp();
  folder_ = ScratchFolder("folder");
  ASSERT_EQ(chdir(folder_.c_str()), 0);
}

void FolderMachineTest::TearDown() {
  ASSERT_EQ(chdir(BRICKYARD_BINARY_DIR), 0);
  MachineTest::TearDown();
}

uint8_t FrameByte(int x, int y) {
  const uint32_t offset = 640u * y + x;
  const uint8_t* page = pc::EmsLogicalPage(FrameHandle, static_cast<uint16_t>(offset >> 14));
  return page == nullptr ? 0 : page[offset & 0x3FFF];
}

uint8_t ScreenByte(int x, int y) { return pc::VideoByte(640u * y + x); }

std::vector<int> DirtyPages() {
  std::vector<int> pages;
  for (int p = 0; p < 32; ++p) {
    if (PageDirty[p] != 0) pages.push_back(p);
  }
  return pages;
}

std::string ScratchFolder(const std::string& name) {
  const std::string path = std::string(BRICKYARD_BINARY_DIR) + "/scratch/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           "-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

void CopyFolder(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(to);
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MountFullDisk(const std::vector<std::pair<std::string, std::string>>& files,
                          std::string* why) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  const int flags = uid == 0 ? CLONE_NEWNS : (CLONE_NEWUSER | CLONE_NEWNS);
  if (unshare(flags) != 0) {
    *why = std::string("no mount namespace here: ") + std::strerror(errno);
    return "";
  }
  if (uid != 0) {  // stay the same user inside the new user namespace
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *why = std::string("cannot make mounts private: ") + std::strerror(errno);
    return "";
  }
  const std::string disk = ScratchFolder("disk");
  if (mount("brickyard-full", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
    *why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
  }
  for (const auto& [name, bytes] : files) WriteFile(disk + "/" + name, bytes);
  // Fill what is left, a byte at a time at the end, until the file system says no.
  std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wb");
  if (filler == nullptr) {
    ADD_FAILURE() << "cannot fill the tmpfs at " << disk;
    *why = "cannot fill the tmpfs";
    return "";
  }
  std::setvbuf(filler, nullptr, _IONBF, 0);
  const std::string block(512, 'f');
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
  }
  while (std::fputc('f', filler) != EOF) {
  }
  std::fclose(filler);
  return disk;
}

HeadlessRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string& input) {
  HeadlessRun run;
  const std::string outPath = ScratchFolder("run") + "/";
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = outPath + "stdout", err = outPath + "stderr";
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child starts in `folder`: the test's own working folder is changed around the spawn.
  char here[4096];
  const bool moved =
      folder.empty() || (getcwd(here, sizeof here) != nullptr && chdir(folder.c_str()) == 0);
  pid_t pid;
  if (moved && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (moved && !folder.empty()) {
    EXPECT_EQ(chdir(here), 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = ReadFile(out);
  run.errors = ReadFile(err);
  return run;
}

HeadlessRun RunHeadless(const std::vector<std::string>& arguments) {
  return RunProgram(BRICKYARD_HEADLESS, arguments);
}

Picture ReadPng(const std::string& path) {
  Picture picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb = std::move(rgb);
  return picture;
}
