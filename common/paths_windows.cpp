// The current folder on Windows, in UTF-16: GetCurrentDirectoryW whatever the folder's
// length, and SetCurrentDirectoryW, which takes a folder past MAX_PATH by its long form where
// the system's settings refuse the short one.
#include <windows.h>

#include <cerrno>
#include <vector>

#include "file_names.h"
#include "paths.h"

const PathSystem kPathSystem = PathSystem::Windows;

std::string CurrentFolder() {
  std::vector<wchar_t> here(MAX_PATH);
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data());
    if (length == 0) return "";
    // On success the length leaves out the closing zero; when the buffer is too small it is the
    // size needed, zero included. So only a length below the buffer's size means the name was
    // written.
    if (length < here.size()) return BytesFromWindowsName(std::wstring(here.data(), length));
    // The folder may change between two calls, so the larger buffer is tried by the same test and
    // not taken to be enough.
    here.resize(length + 1);
  }
}

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EINVAL;
  }
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide) || wide.empty()) return false;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // The long form is tried only after the plain name failed, and only where it differs, since
    // the same name would fail again.
    const std::string longForm = LongPathForm(AbsolutePath(path), kPathSystem);
    if (longForm != path) attributes = GetFileAttributesW(WideFromBytes(longForm).c_str());
  }
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool ChangeFolder(const std::string& folder) {
  std::wstring wide;
  if (!WindowsNameFromBytes(folder, &wide) || wide.empty()) {
    errno = ENOENT;
    return false;
  }
  if (SetCurrentDirectoryW(wide.c_str()) != 0) return true;
  // Kept before AbsolutePath, whose own Windows calls may replace the last error. If the long form
  // fails too, errno still tells why the folder as given was refused.
  const DWORD error = GetLastError();
  const std::string longForm = LongPathForm(AbsolutePath(folder), kPathSystem);
  if (longForm != folder && SetCurrentDirectoryW(WideFromBytes(longForm).c_str()) != 0) return true;
  errno = ErrnoOf(error);
  return false;
}
