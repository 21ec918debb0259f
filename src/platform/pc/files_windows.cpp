// The virtual PC's files on Windows. Names go through WindowsNameFromBytes (UTF-8, else code
// page 437; a name Windows would change or cannot hold opens nothing), files open for reading
// with CreateFileW and count only when they are disk files, and a save replaces its target with
// MoveFileExW, which with MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "file_names.h"
#include "platform/pc/host_files.h"

namespace pc {

static HANDLE OpenRegular(const char* name) {
  std::wstring wide;
  if (!WindowsNameFromBytes(name, &wide)) return INVALID_HANDLE_VALUE;
  // Shared as a POSIX file is: others may read, write, rename or delete it meanwhile.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info;
  const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(file, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!regular) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

static int HandleToDescriptor(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return -1;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

std::FILE* HostOpenStream(const char* name) {
  const int fd = HandleToDescriptor(OpenRegular(name));
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "rb");
  if (file == nullptr) _close(fd);
  return file;
}

int HostFlushStream(std::FILE* file) {
  if (std::fflush(file) != 0) return -1;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return FlushFileBuffers(handle) != 0 ? 0 : -1;
}

int HostOpenHandle(const char* name) { return HandleToDescriptor(OpenRegular(name)); }

int64_t HostHandleLength(int handle) {
  const intptr_t os = _get_osfhandle(handle);
  LARGE_INTEGER size;
  if (os == -1 || GetFileSizeEx(reinterpret_cast<HANDLE>(os), &size) == 0) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

int HostCloseHandle(int handle) { return _close(handle); }

int HostReplaceFile(const char* from, const char* to) {
  std::wstring wideFrom, wideTo;
  if (!WindowsNameFromBytes(from, &wideFrom) || !WindowsNameFromBytes(to, &wideTo)) return -1;
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags) != 0 ? 0 : -1;
}

int HostRemoveFile(const char* name) {
  std::wstring wide;
  if (!WindowsNameFromBytes(name, &wide)) return -1;
  return DeleteFileW(wide.c_str()) != 0 ? 0 : -1;
}

}  // namespace pc
