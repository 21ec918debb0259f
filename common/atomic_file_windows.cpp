// Whole-file reads and the calls under the atomic writes on Windows. Names go through
// WindowsNameFromBytes; a temporary is made by CreateFileW with CREATE_NEW, which fails on any
// name that exists (a link or junction included, which FILE_FLAG_OPEN_REPARSE_POINT would
// open itself in any case), flushed with FlushFileBuffers and replaces the target (or takes a
// free name, for WriteNumberedFile) with MoveFileExW, which moves a link at the target's name
// rather than its target, and whose MOVEFILE_WRITE_THROUGH returns once the rename is on the
// disk, so there is no folder to flush after it. Reasons are worded as the C library words
// them on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

#include "atomic_file.h"
#include "atomic_file_system.h"
#include "file_names.h"

namespace {

std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_WRITE_PROTECT:
      return std::strerror(EROFS);
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 ? std::wstring(text, length) : L"";
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.' ||
                           wide.back() == L' ')) {
    wide.pop_back();
  }
  return wide.empty() ? "Windows error " + std::to_string(code) : BytesFromWindowsName(wide);
}

// What a name Windows would change or cannot hold is told: as missing, the way a load of it
// fails in the editor.
const char kNameNotKept[] = "not a name Windows can keep as it is";

bool IsRegular(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide)) {
    *error = "cannot open " + path + ": " + kNameNotKept;
    return false;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A folder opens only with backup semantics: say what it is, as on Linux.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *error = path + " is not a regular file";
    } else {
      *error = "cannot open " + path + ": " + Reason(code);
    }
    return false;
  }
  if (!IsRegular(file)) {
    CloseHandle(file);
    *error = path + " is not a regular file";
    return false;
  }
  bytes->clear();
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (ReadFile(file, buffer, sizeof buffer, &got, nullptr) == 0) {
      *error = "cannot read " + path + ": " + Reason(GetLastError());
      CloseHandle(file);
      return false;
    }
    if (got == 0) break;
    bytes->append(buffer, got);
  }
  CloseHandle(file);
  return true;
}

// MOVEFILE_WRITE_THROUGH has already put the folder's new entry on the disk.
bool FlushFolderOf(const std::string&, std::string*) { return true; }

namespace file_system {

std::FILE* CreateNew(const std::string& path, bool* taken, std::string* reason) {
  *taken = false;
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide)) {
    *reason = kNameNotKept;
    return nullptr;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    *reason = Reason(code);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    DeleteFileW(wide.c_str());
    *reason = std::strerror(EMFILE);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) {
    _close(fd);
    DeleteFileW(wide.c_str());
    *reason = std::strerror(errno);
  }
  return stream;
}

bool FlushToDisk(std::FILE* file, std::string* reason) {
  if (std::fflush(file) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (FlushFileBuffers(handle) == 0) {
    *reason = Reason(GetLastError());
    return false;
  }
  return true;
}

bool Replace(const std::string& from, const std::string& to, std::string* reason) {
  std::wstring wideFrom, wideTo;
  if (!WindowsNameFromBytes(from, &wideFrom) || !WindowsNameFromBytes(to, &wideTo)) {
    *reason = kNameNotKept;
    return false;
  }
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return true;
  }
  *reason = Reason(GetLastError());
  return false;
}

// MoveFileExW without MOVEFILE_REPLACE_EXISTING gives the complete file its name only while
// no file holds that name, checked and done in one step by the file system; the name of a
// file made meanwhile by another process is refused, never replaced.
Placement PlaceWithoutReplacing(const std::string& from, const std::string& to,
                                std::string* reason) {
  std::wstring wideFrom, wideTo;
  if (!WindowsNameFromBytes(from, &wideFrom) || !WindowsNameFromBytes(to, &wideTo)) {
    *reason = kNameNotKept;
    return Placement::Failed;
  }
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
    return Placement::Placed;
  }
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Placement::Taken;
  *reason = Reason(code);
  return Placement::Failed;
}

void Remove(const std::string& path) {
  std::wstring wide;
  if (WindowsNameFromBytes(path, &wide)) DeleteFileW(wide.c_str());
}

namespace {

DWORD AttributesOf(const std::string& path) {
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(wide.c_str());
}

}  // namespace

bool HoldsOtherThanFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring wide;
  if (!WindowsNameFromBytes(folder, &wide)) return names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((wide + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(BytesFromWindowsName(name));
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return names;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) + "." : ".";
  }
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  size_t start = path.find_last_of("/\\");
  if (start == std::string::npos)
    start = path.size() >= 2 && path[1] == ':' ? 1 : std::string::npos;
  return start == std::string::npos ? path : path.substr(start + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "\\" + name;
}

uint64_t ProcessId() { return GetCurrentProcessId(); }

bool ProcessRunning(uint64_t id) {
  if (id > 0xFFFFFFFFull) return true;
  HANDLE process =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

std::string MachineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (GetComputerNameW(name, &size) == 0) return "";
  return BytesFromWindowsName(std::wstring(name, size));
}

uint64_t RandomBits() {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  static std::random_device device;
  static uint64_t counter = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
  bits ^= static_cast<uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull;
  return bits ^ (++counter * 0xBF58476D1CE4E5B9ull) ^ (ProcessId() << 40);
}

}  // namespace file_system
