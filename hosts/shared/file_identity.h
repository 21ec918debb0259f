// What tells one state of a file from another: the file itself (device and inode; on Windows
// the volume and the file index), its size and its times. file_identity_posix.cpp and
// file_identity_windows.cpp.
#pragma once

#include <cstdint>

struct FileIdentity {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name (the program's bytes) names; exists false when none.
FileIdentity IdentifyFile(const char* name);
