// A file's identity from stat(2).
#include <sys/stat.h>

#include "file_identity.h"

// stat follows a symbolic link to its target, and whatever makes it fail leaves the identity at
// its defaults.
FileIdentity IdentifyFile(const char* name) {
  struct stat info;
  FileIdentity identity;
  if (stat(name, &info) != 0) return identity;
  identity.exists = true;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  // Two seconds and 5 ns become 2000000005.
  identity.modified = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  identity.changed = int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
  return identity;
}
