// The library check as data: the brick library as the editor loads it, name by name,
// against its files. brickyard-level check prints it; the desktop host counts its defects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kClaimableEntries = 239;  // palette entries 16..254

// The parts with between between each two: "a, b, c".
std::string Joined(const std::vector<std::string>& parts, const char* between);

// A defect (the editor shows other than the list and its files say) or a warning.
// kind is one of the words the manual lists for check --json.
struct LibraryProblem {
  bool defect = false;
  std::string kind;
  int line = 0;
  int code = 0;  // 0: the list's own
  std::vector<std::string> names;
  std::string message;
};

// One name of the list, as the check's table shows it.
struct LibraryBrick {
  int code = 0;
  std::string name, kind, size;  // name printable; kind "normal", "tall", "missing", ...
  std::vector<LibraryProblem> findings;
};

// What the check found; its value is brickyard-level check's exit status.
enum class CheckStatus {
  kAsPictured = 0,  // every name loads as its file pictures it
  kDefects = 1,     // the editor shows something other than the list and its files say
  kNotChecked = 2,  // no list, or a folder that cannot be entered
};

struct LibraryReport {
  CheckStatus status = CheckStatus::kNotChecked;
  std::string error;  // kNotChecked: why, on one line
  std::string folder, listPath;
  int names = 0, loaded = 0, asPictured = 0, missing = 0, unreadable = 0, hidden = 0;
  std::vector<int> wrong, unfit;             // codes shown otherwise; codes that do not fit
  int paletteClaimed = 0;                    // of kClaimableEntries
  uint32_t storeUsed = 0;                    // of the pixel store's 65536 bytes
  std::vector<LibraryProblem> listFindings;  // the list's own, as found
  std::vector<LibraryBrick> bricks;
  std::vector<LibraryProblem> defects, warnings;  // all findings, list first, then by code
};

// Whether a name of the list reaches a file outside the list's folder: an absolute path
// ("/etc/passwd", "C:\\x", "\\\\server\\x") or one whose ".." parts go up past it. Both / and
// \\ count as separators, as they do on Windows, where a shared list may be used.
bool NameLeavesFolder(const std::string& name);
// The warning on such a name, as check, sheet and render give it.
std::string LeavesFolderText(const std::string& printableName);

// sheet and render: the warning on each such name of the current folder's Bricks.lst, on
// standard error, each line naming listPath and the name's line.
void WarnOfNamesOutsideFolder(const std::string& listPath);

// Enters folder (the current folder changes) and checks "Bricks.lst" there by starting the
// editor's library on a freshly powered-on virtual PC, whose pixel store it frees again.
// looked names where the list was looked for, for the error when there is none. Prints
// nothing.
LibraryReport CheckLibrary(const std::string& folder, const std::string& looked);
