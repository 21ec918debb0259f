// Scratch folders, program loading and failures for the fuzz targets.
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/pc/machine.h"
#include "program_state.h"

namespace {

std::string Scratch;

void RemoveScratch() {
  if (Scratch.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(Scratch, ignored);
}

void DropConsole(const char*, size_t) {}

}  // namespace

std::string MakeScratchFolder(const char* target) {
  // The process id keeps targets running side by side apart. A folder left by an earlier process
  // with the same id is emptied first.
  Scratch = std::string(BRICKYARD_BINARY_DIR) + "/fuzz-scratch/" + target + "-" +
            std::to_string(getpid());
  std::filesystem::remove_all(Scratch);
  std::filesystem::create_directories(Scratch);
  std::atexit(RemoveScratch);
  return Scratch;
}

// Holds the old folder by descriptor, so the destructor can go back without knowing its path.
InScratchFolder::InScratchFolder() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (home_ < 0 || chdir(Scratch.c_str()) != 0) Fail("cannot enter " + Scratch, "set-up");
}

InScratchFolder::~InScratchFolder() {
  if (fchdir(home_) != 0) Fail("cannot leave " + Scratch, "set-up");
  close(home_);
}

Redirected::Redirected(int fd, const char* path) : fd_(fd), saved_(dup(fd)) {
  // Text still buffered belongs to the old destination, so it has to go out before dup2 swaps the
  // descriptor.
  std::fflush(fd == 1 ? stdout : stderr);
  const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (saved_ < 0 || file < 0 || dup2(file, fd) < 0) Fail("cannot redirect output", "set-up");
  close(file);
}

Redirected::~Redirected() {
  // The same in reverse: what was printed while redirected must reach the file before the saved
  // descriptor returns.
  std::fflush(fd_ == 1 ? stdout : stderr);
  dup2(saved_, fd_);
  close(saved_);
}

void LoadFreshProgram() {
  pc::PowerOn();
  pc::SetHostHook(nullptr);
  pc::SetConsoleSink(DropConsole);
  ResetProgramState();
}

void Fail(const std::string& what, const char* where) {
  std::fprintf(stderr, "\n*** invariant broken (%s): %s\n", where, what.c_str());
  std::fflush(stderr);
  // abort runs no atexit handlers and no destructors, so RemoveScratch is skipped and the scratch
  // folder stays on disk.
  std::abort();
}

void Require(const std::string& result, const char* where) {
  if (!result.empty()) Fail(result, where);
}
