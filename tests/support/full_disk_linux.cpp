// A real full file system on Linux: a tmpfs in a mount namespace of the test's own.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine.h"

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

void UnmountFullDisk(const std::string& disk) { umount(disk.c_str()); }
