// Whole-file reads, the folder flush and the calls under the atomic writes on a POSIX system.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "atomic_file.h"
#include "atomic_file_system.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *error = path + " is not a regular file";
    return false;
  }
  bytes->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      *error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

bool FlushFolderOf(const std::string& path, std::string* reason) {
  const std::string folder = file_system::FolderOf(path);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  const bool flushed = fsync(fd) == 0;
  if (!flushed) *reason = std::strerror(errno);
  close(fd);
  return flushed;
}

namespace file_system {

std::FILE* CreateNew(const std::string& path, bool* taken, std::string* reason) {
  // O_EXCL with O_CREAT fails on any name that exists, a link (dangling or not) included:
  // nothing is ever followed. O_NOFOLLOW says so once more.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *taken = errno == EEXIST;
    *reason = std::strerror(errno);
    return nullptr;
  }
  // Made private; given the mode a new file would get, but always readable and writable by
  // its owner: the browser's C library reports a umask of 777, which would leave a file that
  // nobody can read back.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, (0666 & ~mask) | 0600);
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    *taken = false;
    *reason = std::strerror(errno);
    close(fd);
    unlink(path.c_str());
  }
  return stream;
}

bool FlushToDisk(std::FILE* file, std::string* reason) {
  if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

bool Replace(const std::string& from, const std::string& to, std::string* reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

// A hard link makes the name and fails on an existing one in one step. Where the file system
// has no hard links (FAT, some network and FUSE file systems, the browser's), the name is
// claimed by an exclusive create and the temporary renamed over that empty claim.
Placement PlaceWithoutReplacing(const std::string& from, const std::string& to,
                                std::string* reason) {
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return Placement::Placed;
  }
  const int linkError = errno;
  if (linkError == EEXIST) return Placement::Taken;
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
      linkError != EMLINK && linkError != ENOSYS && linkError != EXDEV) {
    *reason = std::strerror(linkError);
    return Placement::Failed;
  }
  const int claim = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (claim < 0) {
    if (errno == EEXIST) return Placement::Taken;
    *reason = std::strerror(errno);
    return Placement::Failed;
  }
  close(claim);
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    *reason = std::strerror(errno);
    unlink(to.c_str());
    return Placement::Failed;
  }
  return Placement::Placed;
}

void Remove(const std::string& path) { unlink(path.c_str()); }

bool HoldsOtherThanFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode);
}

bool IsPlainFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

uint64_t ProcessId() { return static_cast<uint64_t>(getpid()); }

// kill with signal 0 only asks: ESRCH is the one answer that says no such process runs.
bool ProcessRunning(uint64_t id) {
  if (id == 0 || id > static_cast<uint64_t>(INT32_MAX)) return true;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

std::string MachineName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

uint64_t RandomBits() {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  static std::random_device device;
  static uint64_t counter = 0;
  uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
  bits ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
          0x9E3779B97F4A7C15ull;
  return bits ^ (++counter * 0xBF58476D1CE4E5B9ull) ^ (ProcessId() << 40);
}

}  // namespace file_system
