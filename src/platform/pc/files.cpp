// The C library's files over the host's file system (host_files.h), with the faults tests
// inject and the counts of renames and folder flushes.
#include <cstdio>
#include <cstring>
#include <string>

#include "atomic_file.h"
#include "platform/pc/host_files.h"
#include "platform/pc/internal.h"
#include "platform/pc_services.h"

struct FileStream {
  std::FILE* file;
};

namespace pc {

static FileFault PendingFault = FileFault::None;
static FileNoticeSink NoticeSink = nullptr;

void ResetFiles() { PendingFault = FileFault::None; }

void InjectFileFault(FileFault fault) { PendingFault = fault; }

void SetFileNoticeSink(FileNoticeSink sink) { NoticeSink = sink; }

std::function<void()> KeepFiles() {
  return [fault = PendingFault] { PendingFault = fault; };
}

static bool TakeFault(FileFault fault) {
  if (PendingFault != fault) return false;
  PendingFault = FileFault::None;
  return true;
}

static void Notice(const std::string& text) {
  if (NoticeSink != nullptr) {
    NoticeSink(text.c_str());
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace pc

FileStream* StreamOpen(const char* name, const char* mode) {
  const bool write = std::strchr(mode, 'w') != nullptr;
  if (write && pc::TakeFault(pc::FileFault::OpenWrite)) return nullptr;
  if (!write && pc::TakeFault(pc::FileFault::OpenRead)) return nullptr;
  std::FILE* file = pc::HostOpenStream(name, write);
  return file == nullptr ? nullptr : new FileStream{file};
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
  return pc::HostFlushStream(stream->file);
}

int StreamClose(FileStream* stream) {
  const bool fault = pc::TakeFault(pc::FileFault::Close);
  const int result = std::fclose(stream->file);
  delete stream;
  return (fault || result != 0) ? -1 : 0;
}

int HandleOpenReadOnly(const char* name) { return pc::HostOpenHandle(name); }

// DOS's lengths are 32-bit: a longer file reports the largest, which no caller takes as a
// file of its own kind.
int32_t HandleFileLength(int handle) {
  if (handle < 0) return -1;
  const int64_t length = pc::HostHandleLength(handle);
  if (length < 0) return -1;
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

int HandleClose(int handle) { return handle < 0 ? -1 : pc::HostCloseHandle(handle); }

// Once the rename is done the file is saved: a folder that could not be flushed after it is
// told through the notice sink, not reported as a failed rename.
int FileRename(const char* from, const char* to) {
  if (pc::TakeFault(pc::FileFault::Rename)) return -1;
  if (pc::HostReplaceFile(from, to) != 0) return -1;
  ++pc::Count.fileRenames;
  std::string reason;
  bool flushed;
  if (pc::TakeFault(pc::FileFault::FolderFlush)) {
    flushed = false;
    reason = "input/output error";
  } else {
    flushed = FlushFolderOf(to, &reason);
  }
  if (flushed) {
    ++pc::Count.folderFlushes;
  } else {
    pc::Notice(std::string(to) + " was saved, but its folder could not be flushed to the disk (" +
               reason + "); a power cut now could lose it");
  }
  return 0;
}

int FileRemove(const char* name) { return pc::HostRemoveFile(name); }
