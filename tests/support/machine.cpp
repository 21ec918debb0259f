// Test support: loading the program afresh, reading the frame and the screen, and
// running the headless host.
#include "machine.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "display/display.h"
#include "host_system.h"
#include "platform/pc/machine.h"
#include "program_state.h"

// Puts the program and the virtual PC into a known state and gives tests the means to look at the
// result. LoadProgram powers the PC on, drops any host hook left by an earlier test and resets the
// program's variables; MachineTest then runs StartUp on top, and FolderMachineTest also moves the
// process into a scratch folder. The readers fetch pixels from expanded or video memory, and the
// file helpers serve the headless runs, whose output lands in scratch folders.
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
  // Fewer frees than allocations means the store is still held. After a shut-down inside the test
  // the counts match, and a second free is avoided.
  if (pc::GetCounters().farFrees < pc::GetCounters().farAllocs) FreePixelStore();
}

void FolderMachineTest::SetUp() {
  MachineTest::SetUp();
  folder_ = ScratchFolder("folder");
  std::error_code ec;
  // The working folder belongs to the whole process, so TearDown has to move back out for the next
  // test.
  std::filesystem::current_path(folder_, ec);
  ASSERT_FALSE(ec) << folder_;
}

void FolderMachineTest::TearDown() {
  std::error_code ec;
  std::filesystem::current_path(BRICKYARD_BINARY_DIR, ec);
  ASSERT_FALSE(ec);
  MachineTest::TearDown();
}

uint8_t FrameByte(int x, int y) {
  // Pixels lie row after row across 16384-byte pages: (5, 100) is offset 64005, which is byte
  // 14853 of page 3.
  const uint32_t offset = 640u * y + x;
  const uint8_t* page = pc::EmsLogicalPage(FrameHandle, static_cast<uint16_t>(offset >> 14));
  // A page that does not exist reads as 0, just like a pixel of index 0.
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
  // Needs a running test, whose name goes into the path; the process number keeps parallel test
  // processes apart.
  const std::string path = std::string(BRICKYARD_BINARY_DIR) + "/scratch/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                           name + "-" + std::to_string(getpid());
  // Asking for the same name twice in one test empties the earlier folder.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// File by file: libstdc++'s filesystem::copy of a folder into an existing one fails on
// Windows ("File exists").
void CopyFolder(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = fs::path(to) / entry.path().filename();
    if (entry.is_directory()) {
      CopyFolder(entry.path().string(), target.string());
    } else {
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
  }
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends as they are on Windows. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(PathFromBytes(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathFromBytes(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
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
