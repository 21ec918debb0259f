// Whole-file reads and atomic writes on Windows. Names go through WindowsNameFromBytes; the
// temporary file is flushed with FlushFileBuffers and replaces the target (or takes a free
// name, for WriteNumberedFile) with MoveFileExW, whose MOVEFILE_WRITE_THROUGH returns once
// the rename is on the disk, so there is no folder to flush after it. Reasons are worded as
// the C library words them on Linux.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "atomic_file.h"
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

namespace {

// Writes bytes to a new temporary file beside `target` (wide, already checked), flushed to the
// disk: its name in *temporary. 0, or the Windows error (and then the temporary is gone).
DWORD WriteTemporary(const std::wstring& target, const std::string& bytes,
                     std::wstring* temporary) {
  // A new name beside the target, as mkstemp makes one.
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_FILE_EXISTS;
  const unsigned long seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[16];
    unsigned long value = (seed + attempt * 40503u) & 0xFFFFFFu;
    for (int i = 0; i < 6; ++i, value >>= 4) suffix[i] = L"0123456789abcdef"[value & 15];
    suffix[6] = 0;
    *temporary = target + L"." + suffix;
    file = CreateFileW(temporary->c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      code = GetLastError();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) return code;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const size_t left = bytes.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD put = 0;
    if (WriteFile(file, bytes.data() + done, chunk, &put, nullptr) == 0 || put == 0) {
      ok = false, code = GetLastError();
    } else {
      done += put;
    }
  }
  if (ok && FlushFileBuffers(file) == 0) ok = false, code = GetLastError();
  if (CloseHandle(file) == 0 && ok) ok = false, code = GetLastError();
  if (!ok) {
    DeleteFileW(temporary->c_str());
    return code == 0 ? ERROR_WRITE_FAULT : code;
  }
  return 0;
}

}  // namespace

// MOVEFILE_WRITE_THROUGH has already put the folder's new entry on the disk.
bool FlushFolderOf(const std::string&, std::string*) { return true; }

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide)) {
    *error = "cannot write " + path + ": " + kNameNotKept;
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "cannot write " + path + ": not a regular file";
    return false;
  }
  std::wstring temporary;
  DWORD code = WriteTemporary(wide, bytes, &temporary);
  if (code == 0 && MoveFileExW(temporary.c_str(), wide.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    code = GetLastError();
    DeleteFileW(temporary.c_str());
  }
  if (code != 0) *error = "cannot write " + path + ": " + Reason(code);
  return code == 0;
}

// MoveFileExW without MOVEFILE_REPLACE_EXISTING gives the complete file its name only while
// no file holds that name, checked and done in one step by the file system; the name of a
// file made meanwhile by another process is refused, never replaced.
bool WriteNumberedFile(const std::string& stem, const std::string& suffix, const std::string& bytes,
                       std::string* written, std::string* error) {
  constexpr int kMostNumbers = 9999;
  const std::string first = stem + "1" + suffix;
  std::wstring wide;
  if (!WindowsNameFromBytes(first, &wide)) {
    *error = "cannot write " + first + ": " + kNameNotKept;
    return false;
  }
  std::wstring temporary;
  const DWORD failure = WriteTemporary(wide, bytes, &temporary);
  if (failure != 0) {
    *error = "cannot write " + first + ": " + Reason(failure);
    return false;
  }
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string path = stem + std::to_string(n) + suffix;
    if (!WindowsNameFromBytes(path, &wide)) {
      DeleteFileW(temporary.c_str());
      *error = "cannot write " + path + ": " + kNameNotKept;
      return false;
    }
    if (MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
      *written = path;
      return true;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) continue;
    DeleteFileW(temporary.c_str());
    *error = "cannot write " + path + ": " + Reason(code);
    return false;
  }
  DeleteFileW(temporary.c_str());
  *error = "cannot write " + first + ": every number up to " + std::to_string(kMostNumbers) +
           " is taken";
  return false;
}
