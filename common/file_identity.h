// What tells one version of a file from another without reading it: the window hosts' level
// watch looks at a level before and after the editor saves it. file_identity_posix.cpp and
// file_identity_windows.cpp.
#pragma once

#include <cstdint>
#include <string>

struct FileIdentity {
  bool exists = false;
  // On Windows device and inode are the volume's serial number and the file's index.
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds; Windows: 100 ns units
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a byte name names; exists is false where there is none.
FileIdentity IdentifyFile(const std::string& name);
