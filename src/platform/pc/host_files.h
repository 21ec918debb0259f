// The host's file system under the virtual PC's file services (files.cpp): one file for each
// host family, files_posix.cpp and files_windows.cpp, picked by the build. Names are the
// program's bytes. Only regular files open, in binary mode: a folder, a device or a pipe
// named as a file, or a name the host cannot hold, fails as a missing file does. Files are
// written through common/'s temporaries (atomic_file.h), never by opening a name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// A stream for reading on a regular file; null on failure.
std::FILE* HostOpenStream(const char* name);
// The stream's data handed to the disk; 0 on success.
int HostFlushStream(std::FILE* file);
// A read-only handle on a regular file; -1 on failure.
int HostOpenHandle(const char* name);
// The handle's file length in bytes, the whole 64 bits; -1 for a handle that is not open.
int64_t HostHandleLength(int handle);
int HostCloseHandle(int handle);
// Renames from to to, replacing an existing to in one step; 0 on success.
int HostReplaceFile(const char* from, const char* to);
int HostRemoveFile(const char* name);

}  // namespace pc
