// Whole-file reads and atomic writes on a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "atomic_file.h"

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

namespace {

// Writes bytes to a new temporary file named after `near` (same folder), with the mode a
// new file would get, flushed to the disk. Its name in *temporary; errno when it fails
// (and then the temporary is gone).
int WriteTemporary(const std::string& near, const std::string& bytes, std::string* temporary) {
  *temporary = near + ".XXXXXX";
  const int fd = mkstemp(temporary->data());
  if (fd < 0) return errno;
  // mkstemp makes the file private; give it the mode a new file would get, but always
  // readable and writable by its owner: the browser's C library reports a umask of 777,
  // which would leave a file that nobody can read back.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, (0666 & ~mask) | 0600);
  int failure = 0;
  size_t done = 0;
  while (failure == 0 && done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0)
      failure = errno;
    else if (put == 0)
      failure = ENOSPC;
    else
      done += static_cast<size_t>(put);
  }
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) unlink(temporary->c_str());
  return failure;
}

// Gives the complete temporary file the name `path` unless that names a file already:
// 0, EEXIST when it does, else errno. A hard link makes the name and fails on an
// existing one in one step. Where the file system has no hard links (FAT, some network
// and FUSE file systems, the browser's), the name is claimed by an exclusive create and
// the temporary renamed over that empty claim.
int PlaceWithoutReplacing(const std::string& temporary, const std::string& path) {
  if (link(temporary.c_str(), path.c_str()) == 0) {
    unlink(temporary.c_str());
    return 0;
  }
  const int linkError = errno;
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
      linkError != EMLINK && linkError != ENOSYS && linkError != EXDEV) {
    return linkError;
  }
  const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (claim < 0) return errno;
  close(claim);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    unlink(path.c_str());
    return renameError;
  }
  return 0;
}

}  // namespace

bool FlushFolderOf(const std::string& path, std::string* reason) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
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


bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    *error = "cannot write " + path + ": not a regular file";
    return false;
  }
  std::string temporary;
  int failure = WriteTemporary(path, bytes, &temporary);
  if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = errno;
    unlink(temporary.c_str());
  }
  if (failure != 0) {
    *error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
  }
  std::string reason;
  if (!FlushFolderOf(path, &reason)) NoticeFolderNotFlushed(path, reason);
  return true;
}

bool WriteNumberedFile(const std::string& stem, const std::string& suffix, const std::string& bytes,
                       std::string* written, std::string* error) {
  constexpr int kMostNumbers = 9999;
  const std::string first = stem + "1" + suffix;
  std::string temporary;
  const int failure = WriteTemporary(first, bytes, &temporary);
  if (failure != 0) {
    *error = "cannot write " + first + ": " + std::strerror(failure);
    return false;
  }
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string path = stem + std::to_string(n) + suffix;
    const int placed = PlaceWithoutReplacing(temporary, path);
    if (placed == EEXIST) continue;
    if (placed != 0) {
      unlink(temporary.c_str());
      *error = "cannot write " + path + ": " + std::strerror(placed);
      return false;
    }
    *written = path;
    std::string reason;
    if (!FlushFolderOf(path, &reason)) NoticeFolderNotFlushed(path, reason);
    return true;
  }
  unlink(temporary.c_str());
  *error = "cannot write " + first + ": every number up to " + std::to_string(kMostNumbers) +
           " is taken";
  return false;
}
