// Windows has no file system a test can make and fill on its own.
#include "machine.h"

std::string MountFullDisk(const std::vector<std::pair<std::string, std::string>>&,
                          std::string* why) {
  *why = "a full disk is a Linux tmpfs in a mount namespace of the test's own";
  return "";
}

void UnmountFullDisk(const std::string&) {}
