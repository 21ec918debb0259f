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

struct LibraryReport {
  int status = 2;     // 0 every name loads as its file pictures it, 1 defects, 2 not checked
  std::string error;  // status 2: why, on one line
  std::string folder, listPath;
  int names = 0, loaded = 0, asPictured = 0, missing = 0, unreadable = 0, hidden = 0;
  std::vector<int> wrong, unfit;             // codes shown otherwise; codes that do not fit
  int paletteClaimed = 0;                    // of kClaimableEntries
  uint32_t storeUsed = 0;                    // of the pixel store's 65536 bytes
  std::vector<LibraryProblem> listFindings;  // the list's own, as found
  std::vector<LibraryBrick> bricks;
  std::vector<LibraryProblem> defects, warnings;  // all findings, list first, then by code
};

// Enters folder (the current folder changes) and checks "Bricks.lst" there by starting the
// editor's library on a freshly powered-on virtual PC, whose pixel store it frees again.
// looked names where the list was looked for, for the error when there is none. Prints
// nothing.
LibraryReport CheckLibrary(const std::string& folder, const std::string& looked);
