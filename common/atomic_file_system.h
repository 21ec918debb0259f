// Each system's calls under the atomic writes (atomic_file.cpp), one file for each system:
// atomic_file_posix.cpp and atomic_file_windows.cpp. Names are the programs' bytes; no call
// follows a link at the name it makes, places or removes. Reasons are one line, worded as
// the C library words them on Linux.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace file_system {

// A new, empty regular file at path, open for writing in binary mode, made only while nothing
// (file, folder, link, dangling or not) holds the name, in one step. Null when it cannot be
// made: *taken tells a name held already from any other reason, in *reason.
std::FILE* CreateNew(const std::string& path, bool* taken, std::string* reason);
// The stream's bytes handed to the disk.
bool FlushToDisk(std::FILE* file, std::string* reason);
// Renames from to to, replacing whatever file or link is there (a link is replaced, not
// followed), in one step.
bool Replace(const std::string& from, const std::string& to, std::string* reason);
// Gives from the name to only while no file or link holds it, in one step; from is then gone.
enum class Placement { Placed, Taken, Failed };
Placement PlaceWithoutReplacing(const std::string& from, const std::string& to,
                                std::string* reason);
void Remove(const std::string& path);
// Whether path names something a write must not replace: a folder, a device, a pipe. A
// missing name, a regular file and a link (to anything) may be replaced.
bool HoldsOtherThanFile(const std::string& path);
// Whether path names a regular file itself (a link to one does not count).
bool IsPlainFile(const std::string& path);
// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// The folder part of a path ("." when it has none) and its last part.
std::string FolderOf(const std::string& path);
std::string LastPart(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
uint64_t ProcessId();
// Whether a process of this id runs on this machine; true when that cannot be told.
bool ProcessRunning(uint64_t id);
// The machine's name, as its system gives it.
std::string MachineName();
// Bits no other process can guess, as far as the system gives them.
uint64_t RandomBits();

}  // namespace file_system
