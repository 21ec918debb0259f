// Editor locks on Windows: LockFileEx on a file of the lock's own, opened without sharing
// deletion, so that no one removes the file while its lock is held. Windows lets the lock
// go when the process ends, however it ends.
#include <windows.h>

#include "editor_lock.h"
#include "file_names.h"

EditorLock::Taken EditorLock::Take(const std::string& path, std::string* error) {
  Release();
  std::wstring wide;
  if (!WindowsNameFromBytes(path, &wide)) {
    *error = "cannot open " + path + ": Windows cannot hold the name";
    return Taken::Failed;
  }
  const HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Open by an editor that is removing it, or by one that holds it.
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) {
      return Taken::HeldElsewhere;
    }
    *error = "cannot open " + path + " (Windows error " + std::to_string(code) + ")";
    return Taken::Failed;
  }
  OVERLAPPED at{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) == 0) {
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Taken::HeldElsewhere;
    *error = "cannot lock " + path + " (Windows error " + std::to_string(code) + ")";
    return Taken::Failed;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Taken::Yes;
}

void EditorLock::Release() {
  if (handle_ == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}
