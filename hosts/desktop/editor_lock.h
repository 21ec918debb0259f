// A lock that a running editor holds on a file of its own for as long as it runs: the
// system lets it go when the process ends, however it ends (killed, crashed), so another
// editor that can take it knows the first is gone. editor_lock_posix.cpp (flock),
// editor_lock_windows.cpp (LockFileEx).
#pragma once

#include <cstdint>
#include <string>

class EditorLock {
 public:
  enum class Taken {
    Yes,            // held by this process from now on
    HeldElsewhere,  // a running process holds it (or the file went while it was taken)
    Failed,         // could not be opened: *error says why
  };

  EditorLock() = default;
  EditorLock(const EditorLock&) = delete;
  EditorLock& operator=(const EditorLock&) = delete;
  ~EditorLock() { Release(); }

  // Opens `path` (made when missing) and takes its lock without waiting.
  Taken Take(const std::string& path, std::string* error);
  // Lets the lock go and closes the file; the file stays.
  void Release();

 private:
  intptr_t handle_ = -1;
};
