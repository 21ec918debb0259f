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
  Scratch = std::string(BRICKYARD_BINARY_DIR) + "/fuzz-scratch/" + target + "-" +
            std::to_string(getpid());
  std::filesystem::remove_all(Scratch);
  std::filesystem::create_directories(Scratch);
  std::atexit(RemoveScratch);
  return Scratch;
}

InScratchFolder::InScratchFolder() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (home_ < 0 || chdir(Scratch.c_str()) != 0) Fail("cannot enter " + Scratch, "set-up");
}

InScratchFolder::~InScratchFolder() {
  if (fchdir(home_) != 0) Fail("cannot leave " + Scratch, "set-up");
  close(home_);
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
  std::abort();
}

void Require(const std::string& result, const char* where) {
  if (!result.empty()) Fail(result, where);
}
