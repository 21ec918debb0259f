// The library's problems at start, counted as brickyard-level check counts its defects.
#include "library_problems.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "level_folder.h"
#include "library_check.h"

namespace {

// Empty until CheckLibraryAtStart has something to report. WatchLevel appends it whenever it sets
// the title, so it must be filled before the editor's first presentation.
std::string Note;

}  // namespace

void CheckLibraryAtStart() {
  if (!HasBrickList()) {
    Note = " · library: no Bricks.lst";
    return;
  }
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  // current_path gives an empty path on failure, so these words fill the folder's place in the
  // message below; the check is given "." either way.
  if (ec) folder = "this folder";
  const LibraryReport report = CheckLibrary(".", folder);
  if (report.status == 0) return;
  if (report.status == 2) {
    std::fprintf(stderr, "brickyard: the brick library could not be checked: %s\n",
                 report.error.c_str());
    Note = " · library: not checked (brickyard-level check)";
    return;
  }
  // Any status but 0 and 2 comes here: one defect gives "1 problem", three give "3 problems".
  const size_t count = report.defects.size();
  const std::string problems = std::to_string(count) + (count == 1 ? " problem" : " problems");
  std::fprintf(stderr,
               "brickyard: the brick library in %s has %s; brickyard-level check lists them\n",
               folder.c_str(), problems.c_str());
  Note = " · library: " + problems + " (brickyard-level check)";
}

const std::string& LibraryTitleNote() { return Note; }
