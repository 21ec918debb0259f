// The POSIX systems' limits, permissions and devices.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "host_system.h"

namespace {
rlimit SavedLimit{};
void (*SavedSignal)(int) = SIG_DFL;
}  // namespace

std::string WhyNoFileSizeLimit() { return ""; }

void LimitFileSize(uint64_t bytes) {
  getrlimit(RLIMIT_FSIZE, &SavedLimit);
  SavedSignal = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{static_cast<rlim_t>(bytes),
                     SavedLimit.rlim_max};  // soft only: it can be raised again
  setrlimit(RLIMIT_FSIZE, &small);
}

void LiftFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &SavedLimit);
  std::signal(SIGXFSZ, SavedSignal);
}

std::string WhyFolderPermissionsDoNotBind() {
  return geteuid() == 0 ? "root ignores folder permissions" : "";
}

void SetFolderWritable(const std::string& folder, bool writable) {
  chmod(folder.c_str(), writable ? 0755 : 0555);
}

// The tests say themselves that convert is missing: install-deps installs it.
std::string WhyNoImageMagickShell() { return ""; }

std::string WhyNoFullDevice() {
  if (access("/bin/sh", X_OK) != 0) return "no /bin/sh";
  if (access("/dev/full", W_OK) != 0) return "no /dev/full";
  return "";
}

std::string WhyNoStateFolderVariable() { return ""; }

void SetStateFolderVariable(const std::string& folder) {
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
}
