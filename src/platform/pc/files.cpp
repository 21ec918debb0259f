// The C library's files over the host's file system (host_files.h), with the faults tests
// inject and the counts of renames and folder flushes.
//
// A file opened for writing is never the name's own file: the stream writes a new temporary
// that common/ makes exclusively beside it (atomic_file.h), and the name is the program's
// until it renames or removes it. A read of the name reads that temporary; a rename of it
// renames the temporary onto the target in one step; a remove removes it. So a save's own
// temporary name ("<name> ~save") never exists on the disk: a link left there is never
// written through, and a process killed mid-save leaves only a temporary that carries its
// process's id, which the next save or start in that folder removes. A written name that is
// neither renamed nor removed is given its name when the program ends or the machine is
// powered on again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
// Names the program wrote, each with the temporary that holds its bytes.
static std::map<std::string, std::string> Written;

// The name's temporary, or the name itself when the program has not written it.
static std::string OnDisk(const char* name) {
  const auto found = Written.find(name);
  return found == Written.end() ? std::string(name) : found->second;
}

static void Forget(const std::string& name, bool remove) {
  const auto found = Written.find(name);
  if (found == Written.end()) return;
  EndTemporary(found->second, remove);
  Written.erase(found);
}

static void PlaceWrittenFiles() {
  for (const auto& [name, temporary] : Written) {
    EndTemporary(temporary, HostReplaceFile(temporary.c_str(), name.c_str()) != 0);
  }
  Written.clear();
}

void ResetFiles() {
  PendingFault = FileFault::None;
  PlaceWrittenFiles();
  RemoveLeftoverTemporaries(".");
}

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
  if (!write) {
    std::FILE* file = pc::HostOpenStream(pc::OnDisk(name).c_str());
    return file == nullptr ? nullptr : new FileStream{file};
  }
  // As the C library does, a name that holds a folder, a device or a pipe does not open.
  if (!MayReplace(name)) return nullptr;
  static const bool placedAtExit = std::atexit(pc::PlaceWrittenFiles) == 0;
  (void)placedAtExit;
  std::string error;
  TemporaryFile temporary;
  RemoveLeftoverTemporaries(FolderOfPath(name));
  if (!CreateTemporaryFor(name, &temporary, &error)) return nullptr;
  pc::Forget(name, true);  // written again: the earlier bytes are gone, as a truncation loses them
  pc::Written[name] = temporary.path;
  return new FileStream{temporary.stream};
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

int HandleOpenReadOnly(const char* name) { return pc::HostOpenHandle(pc::OnDisk(name).c_str()); }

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
  const std::string source = pc::OnDisk(from);
  if (std::strcmp(from, to) != 0) pc::Forget(to, true);  // replaced, as its file would be
  if (pc::HostReplaceFile(source.c_str(), to) != 0) return -1;
  pc::Forget(from, false);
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

int FileRemove(const char* name) {
  if (pc::Written.count(name) != 0) {
    pc::Forget(name, true);
    return 0;
  }
  return pc::HostRemoveFile(name);
}
