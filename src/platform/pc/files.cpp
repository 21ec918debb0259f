// The C library's files over the host's file system. As on DOS, only regular files
// open: a folder, a device or a pipe named as a file fails like a missing one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

struct FileStream {
  std::FILE* file;
};

namespace pc {

static FileFault PendingFault = FileFault::None;

void ResetFiles() { PendingFault = FileFault::None; }

void InjectFileFault(FileFault fault) { PendingFault = fault; }

std::function<void()> KeepFiles() {
  return [fault = PendingFault] { PendingFault = fault; };
}

static bool TakeFault(FileFault fault) {
  if (PendingFault != fault) return false;
  PendingFault = FileFault::None;
  return true;
}

static bool IsRegularFile(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace pc

FileStream* StreamOpen(const char* name, const char* mode) {
  const bool write = std::strchr(mode, 'w') != nullptr;
  if (write && pc::TakeFault(pc::FileFault::OpenWrite)) return nullptr;
  if (!write && pc::TakeFault(pc::FileFault::OpenRead)) return nullptr;
  int fd;
  if (write) {
    // Refuse to open anything but a regular file (or a new one) before truncating it.
    struct stat info;
    if (stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return nullptr;
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return nullptr;
  if (!pc::IsRegularFile(fd)) {
    close(fd);
    return nullptr;
  }
  if (!write) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, write ? "wb" : "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  return new FileStream{file};
}

size_t StreamRead(void* buffer, size_t size, size_t count, FileStream* stream) {
  if (pc::TakeFault(pc::FileFault::Read)) return 0;
  return std::fread(buffer, size, count, stream->file);
}

size_t StreamWrite(const void* buffer, size_t size, size_t count, FileStream* stream) {
  if (pc::TakeFault(pc::FileFault::Write)) return 0;
  return std::fwrite(buffer, size, count, stream->file);
}

int StreamSeek(FileStream* stream, int32_t offset) {
  return std::fseek(stream->file, offset, SEEK_SET) == 0 ? 0 : -1;
}

int StreamFlush(FileStream* stream) {
  if (pc::TakeFault(pc::FileFault::Flush)) return -1;
  if (std::fflush(stream->file) != 0) return -1;
  return fsync(fileno(stream->file)) == 0 ? 0 : -1;
}

int StreamClose(FileStream* stream) {
  const bool fault = pc::TakeFault(pc::FileFault::Close);
  const int result = std::fclose(stream->file);
  delete stream;
  return (fault || result != 0) ? -1 : 0;
}

int HandleOpenReadOnly(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (!pc::IsRegularFile(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int32_t HandleFileLength(int handle) {
  struct stat info;
  if (handle < 0 || fstat(handle, &info) != 0) return -1;
  if (info.st_size > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(info.st_size);
}

int HandleClose(int handle) { return handle < 0 ? -1 : close(handle); }

int FileRename(const char* from, const char* to) {
  if (pc::TakeFault(pc::FileFault::Rename)) return -1;
  return std::rename(from, to) == 0 ? 0 : -1;
}

int FileRemove(const char* name) { return std::remove(name) == 0 ? 0 : -1; }
