// The rules of POSIX and Windows paths, as plain code.
#include "paths.h"

#include <vector>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ASCII only: bytes from 128 up, and so the parts of UTF-8 characters, pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The size is tested before either character is read, so at may lie at or past the end of path.
bool HasDrive(const std::string& path, size_t at) {
  return path.size() >= at + 2 && IsLetter(path[at]) && path[at + 1] == ':';
}

// Only a's letters are raised, so word must be in upper case. This is a prefix match: "UNCLE"
// passes for "UNC", so callers also test for the separator behind it.
bool SameLetters(const std::string& a, size_t at, const char* word) {
  for (size_t i = 0; word[i] != 0; ++i) {
    if (at + i >= a.size() || Upper(a[at + i]) != word[i]) return false;
  }
  return true;
}

// The end of the part that starts at from: the next separator, or the path's end.
size_t PartEnd(const std::string& path, size_t from, PathSystem system) {
  while (from < path.size() && !IsPathSeparator(path[from], system)) ++from;
  return from;
}

// Past the separator at at, when there is one.
size_t PastSeparator(const std::string& path, size_t at, PathSystem system) {
  return at < path.size() && IsPathSeparator(path[at], system) ? at + 1 : at;
}

// "\\server\share\" (from is where server starts): its length.
size_t ShareRootLength(const std::string& path, size_t from, PathSystem system) {
  const size_t server = PartEnd(path, from, system);
  // A server with nothing after it is all root. Without this return the next scan would start at
  // size + 1 and give a root longer than the path.
  if (server == path.size()) return server;
  // For "\\srv\pub\x" with from 2, server is 5, the share ends at 9 and the root is 10 long.
  return PastSeparator(path, PartEnd(path, server + 1, system), system);
}

// The names after the root, without empty and "." parts; ".." taken back where resolve is set.
std::vector<std::string> Parts(const std::string& path, size_t from, PathSystem system,
                               bool resolve) {
  std::vector<std::string> parts;
  while (from < path.size()) {
    const size_t end = PartEnd(path, from, system);
    const std::string part = path.substr(from, end - from);
    if (part == ".." && resolve) {
      // A ".." with nothing left to take back is dropped, so the result never climbs above the
      // root: "a\..\..\b" leaves just "b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = end + 1;
  }
  return parts;
}

// Nothing is put between root and the first part, so a root that needs a separator must bring it.
// That keeps "C:" with "x" as "C:x", which is not "C:\x".
std::string Joined(std::string root, const std::vector<std::string>& parts, char separator) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) root += separator;
    root += parts[i];
  }
  return root;
}

}  // namespace

// On POSIX a backslash is an ordinary character of a name.
bool IsPathSeparator(char c, PathSystem system) {
  return c == '/' || (system == PathSystem::Windows && c == '\\');
}

size_t PathRootLength(const std::string& path, PathSystem system) {
  const auto separator = [&](size_t at) {
    return at < path.size() && IsPathSeparator(path[at], system);
  };
  if (system == PathSystem::Posix) return separator(0) ? 1 : 0;
  // "C:\x" has root 3 and "C:x" root 2; IsAbsolutePath and PathFrom tell the two apart by this
  // length.
  if (HasDrive(path, 0)) return separator(2) ? 3 : 2;
  if (!separator(0)) return 0;
  if (!separator(1)) return 1;
  // "\\?\" and "\\.\": a long name or a device, then a drive, "UNC\server\share\" or a volume.
  if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && separator(3)) {
    // "\\?\C:\x" has root 7: the four characters of the prefix, the drive and its separator.
    if (HasDrive(path, 4)) return PastSeparator(path, 6, system);
    // The server starts at 8, behind "\\?\UNC\", so "\\?\UNC\srv\pub\x" has root 16.
    if (SameLetters(path, 4, "UNC") && separator(7)) return ShareRootLength(path, 8, system);
    // The first part after the prefix belongs to the root: "\\.\COM1" is root throughout, 8 long.
    return PastSeparator(path, PartEnd(path, 4, system), system);
  }
  return ShareRootLength(path, 2, system);
}

bool IsAbsolutePath(const std::string& path, PathSystem system) {
  const size_t root = PathRootLength(path, system);
  if (system == PathSystem::Posix) return root == 1;
  // Drives are settled before the test below, which would let "C:x" through with its root of 2,
  // though it depends on the drive's current folder.
  if (HasDrive(path, 0)) return root == 3;
  return root >= 2;  // a share, a long name or a device
}

std::string PathFrom(const std::string& here, const std::string& path, PathSystem system) {
  if (path.empty() || IsAbsolutePath(path, system)) return path;
  const size_t root = PathRootLength(path, system);
  if (system == PathSystem::Windows && root == 1) {
    // The current drive's root: here's drive, or its share without the separator that ends it.
    size_t hereRoot = PathRootLength(here, system);
    while (hereRoot > 0 && IsPathSeparator(here[hereRoot - 1], system)) --hereRoot;
    // With here "\\srv\pub\a" the root of 10 is trimmed to 9, and "\x" becomes "\\srv\pub\x";
    // untrimmed, the separator would be doubled.
    return here.substr(0, hereRoot) + path;
  }
  // Absolute paths have already returned, "\\" alone among them, so a root of 2 can only be a
  // drive without a separator.
  if (system == PathSystem::Windows && root == 2) {
    const std::string rest = path.substr(2);
    // From "c:\a", "C:x" gives "c:\a\x" and "D:x" gives "D:\x".
    if (HasDrive(here, 0) && Upper(here[0]) == Upper(path[0])) {
      return rest.empty() ? here : PathInFolder(here, rest, system);
    }
    return path.substr(0, 2) + "\\" + rest;
  }
  return PathInFolder(here, path, system);
}

// Each loop stops at the root, so "/x" gives "/" and never "". "a/b/" shrinks to "a/b", then "a/",
// then "a".
std::string FolderOfPath(const std::string& path, PathSystem system) {
  const size_t root = PathRootLength(path, system);
  size_t end = path.size();
  while (end > root && IsPathSeparator(path[end - 1], system)) --end;  // "levels/" is "levels"
  while (end > root && !IsPathSeparator(path[end - 1], system)) --end;
  while (end > root && IsPathSeparator(path[end - 1], system)) --end;
  return path.substr(0, end);
}

// Separators at the end are not skipped first, as FolderOfPath does: "levels/" gives "" from both,
// so the two results do not always rebuild the path.
std::string NameOfPath(const std::string& path, PathSystem system) {
  const size_t root = PathRootLength(path, system);
  size_t start = path.size();
  while (start > root && !IsPathSeparator(path[start - 1], system)) --start;
  return path.substr(start);
}

std::string PathInFolder(const std::string& folder, const std::string& name, PathSystem system) {
  if (folder.empty() || folder == ".") return name;
  if (IsPathSeparator(folder.back(), system)) return folder + name;
  if (system == PathSystem::Posix) return folder + "/" + name;
  // A separator here would turn the drive's current folder into its root. The size test is needed
  // because "C:a" has root 2 as well, and that one does take a separator.
  if (PathRootLength(folder, system) == 2 && folder.size() == 2) return folder + name;  // "C:"
  // "/" where the folder has no separator of its own: Windows takes it, and messages stay
  // those of every system.
  const size_t last = folder.find_last_of("/\\");
  // The last separator decides where both kinds occur: "C:\a/b" goes on with "/".
  const char separator = last != std::string::npos ? folder[last] : '/';
  return folder + separator + name;
}

std::string PathKey(const std::string& path, PathSystem system) {
  const size_t root = PathRootLength(path, system);
  if (system == PathSystem::Posix)
    return Joined(path.substr(0, root), Parts(path, root, system, false), '/');
  std::string key = Joined(path.substr(0, root), Parts(path, root, system, true), '\\');
  // This runs over the joined string so that the root is covered too: "c:/a/../b" becomes "C:\B".
  for (char& c : key) c = c == '/' ? '\\' : Upper(c);
  return key;
}

std::string LongPathForm(const std::string& path, PathSystem system) {
  if (system == PathSystem::Posix || !IsAbsolutePath(path, system)) return path;
  const size_t root = PathRootLength(path, system);
  std::string prefix;
  if (HasDrive(path, 0)) {
    prefix = "\\\\?\\" + path.substr(0, 2) + "\\";
  } else if (path[2] == '?' || path[2] == '.') {
    return path;  // already a long or device name
  } else {
    // The root from its third character on is server and share: "\\srv\pub\x" gives
    // "\\?\UNC\srv\pub\" here, and the parts follow.
    prefix = "\\\\?\\UNC\\" + path.substr(2, root - 2);
    // Windows does not take "/" as a separator in a "\\?\" name, so those in the root are turned
    // here; Parts drops the others.
    for (char& c : prefix) c = c == '/' ? '\\' : c;
  }
  // Windows does not resolve "." and ".." behind "\\?\" either, so they must be gone before the
  // prefix goes on.
  const std::vector<std::string> parts = Parts(path, root, system, true);
  if (!parts.empty() && prefix.back() != '\\') prefix += '\\';
  return Joined(prefix, parts, '\\');
}

std::string ShortPathForm(const std::string& path, PathSystem system) {
  if (system == PathSystem::Posix || path.size() < 4 || path.compare(0, 4, "\\\\?\\") != 0) {
    return path;
  }
  if (HasDrive(path, 4)) return path.substr(4);
  // The eight characters "\\?\UNC\" give way to "\\"; "unc" in lower case matches too.
  if (SameLetters(path, 4, "UNC\\")) return "\\\\" + path.substr(8);
  return path;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path, kPathSystem)) return path;
  const std::string here = CurrentFolder();
  return here.empty() ? path : PathFrom(here, path, kPathSystem);
}

// Only spellings are compared and no file is looked up: a link and its target count as different,
// and so do "a/../b" and "b" on POSIX.
bool SamePlace(const std::string& a, const std::string& b) {
  return PathKey(AbsolutePath(a), kPathSystem) == PathKey(AbsolutePath(b), kPathSystem);
}
