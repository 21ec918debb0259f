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

// A rename lives in the folder: until the folder itself is flushed, a power cut can leave it
// holding the old file under the name, or neither.
static bool FlushFolderOf(const std::string& path, std::string* reason) {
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
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; give it the mode a new file would get.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      ok = false;
    else
      done += static_cast<size_t>(put);
  }
  int savedErrno = errno;
  if (ok && fsync(fd) != 0) ok = false, savedErrno = errno;
  if (close(fd) != 0 && ok) ok = false, savedErrno = errno;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false, savedErrno = errno;
  if (!ok) {
    unlink(temporary.c_str());
    *error = "cannot write " + path + ": " + std::strerror(savedErrno);
    return false;
  }
  std::string reason;
  if (!FlushFolderOf(path, &reason)) NoticeFolderNotFlushed(path, reason);
  return true;
}
