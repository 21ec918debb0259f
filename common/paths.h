// Paths as users type them, on both systems: the root of a path (POSIX's "/"; on Windows a
// drive "C:\", a drive's current folder "C:", the current drive's root "\", a share
// "\\server\share\", a long or device name "\\?\C:\", "\\?\UNC\server\share\", "\\.\"), both
// of Windows' separators, joining and splitting. The rules are plain code for either system,
// so that both are tested everywhere; kPathSystem is this build's, and paths_posix.cpp and
// paths_windows.cpp hold its current-folder calls.
#pragma once

#include <cstddef>
#include <string>

enum class PathSystem { Posix, Windows };
extern const PathSystem kPathSystem;

bool IsPathSeparator(char c, PathSystem system);
// The length of path's root, with the separator that ends it: 0 for a relative path.
size_t PathRootLength(const std::string& path, PathSystem system);
// Whether path names the same file whatever the current folder (and drive) is.
bool IsAbsolutePath(const std::string& path, PathSystem system);
// path seen from the folder here (itself absolute): path when it is absolute; on Windows "\x"
// on here's drive or share, and "C:x" in here when here is on C:, else from C:'s root (where
// a program's other drives start).
std::string PathFrom(const std::string& here, const std::string& path, PathSystem system);
// What comes before path's last name: the root whole ("/", "C:\", "C:", "\\server\share\"),
// else the folder without the separators that end it; "" for a bare name.
std::string FolderOfPath(const std::string& path, PathSystem system);
// path's last name, after its root and its last separator: "" when path ends in one.
std::string NameOfPath(const std::string& path, PathSystem system);
// name inside folder, with the folder's own separator ("/" where it has none); folder "" or
// "." gives name itself.
std::string PathInFolder(const std::string& folder, const std::string& name, PathSystem system);
// One spelling of a path, for telling whether two name the same place: empty and "." parts
// dropped; on Windows "\" as the separator, ".." taken back below the root (as Windows reads
// a path) and ASCII letters in upper case (Windows' names are case-blind). POSIX keeps ".."
// (a symbolic link may stand before it).
std::string PathKey(const std::string& path, PathSystem system);
// Windows' long form of an absolute path, which opens past MAX_PATH whatever the system's
// settings: "\\?\C:\..." or "\\?\UNC\server\share\...", "\" between parts, "." and ".."
// resolved. Any other path (and every POSIX path) comes back unchanged.
std::string LongPathForm(const std::string& path, PathSystem system);
// The ordinary form of a long name: "\\?\C:\..." as "C:\...", "\\?\UNC\server\share\..." as
// "\\server\share\..."; any other path (and every POSIX path) unchanged. For comparing a long
// name with a folder named the ordinary way.
std::string ShortPathForm(const std::string& path, PathSystem system);

// This system's current folder, as bytes; "" when it cannot be told.
std::string CurrentFolder();
// Makes folder the current folder (on Windows through its long form where the short one
// fails). False with errno set.
bool ChangeFolder(const std::string& folder);
// Whether path names a regular file (on Windows through its long form past MAX_PATH).
bool IsRegularFile(const std::string& path);
// path from the current folder (path itself when that cannot be told): stays valid when the
// current folder changes.
std::string AbsolutePath(const std::string& path);
// Whether a and b, both seen from the current folder, are spelled as the same place.
bool SamePlace(const std::string& a, const std::string& b);
