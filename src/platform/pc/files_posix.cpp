// The virtual PC's files on a POSIX system. A file opened for reading is opened without
// blocking, so that a FIFO named as a file fails at once instead of waiting for a writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/pc/host_files.h"

namespace pc {

static bool IsRegularFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* HostOpenStream(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  if (!IsRegularFile(fd)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

int HostFlushStream(std::FILE* file) {
  if (std::fflush(file) != 0) return -1;
  return fsync(fileno(file)) == 0 ? 0 : -1;
}

int HostOpenHandle(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (!IsRegularFile(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int64_t HostHandleLength(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

int HostCloseHandle(int handle) { return close(handle); }

int HostReplaceFile(const char* from, const char* to) {
  return std::rename(from, to) == 0 ? 0 : -1;
}

int HostRemoveFile(const char* name) { return std::remove(name) == 0 ? 0 : -1; }

}  // namespace pc
