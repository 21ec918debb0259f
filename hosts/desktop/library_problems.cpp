// The library's problems at start, counted as brickyard-level check counts its defects.
#include "library_problems.h"

#include <filesystem>
#include <system_error>

#include "level_folder.h"
#include "library_check.h"
#include "path_bytes.h"
#include "user_messages.h"

namespace {

// Stays empty unless the check at start has something to report; ShowTitle appends it unchanged,
// so each text brings its own leading separator.
std::string Note;

}  // namespace

void CheckLibraryAtStart() {
  if (!HasBrickList()) {
    Note = " · library: no Bricks.lst";
    return;
  }
  std::error_code ec;
  std::string folder = BytesFromPath(std::filesystem::current_path(ec));
  // The folder's name serves only the messages: the check itself opens ".", so it still runs when
  // the current path cannot be read.
  if (ec) folder = "this folder";
  const LibraryReport report = CheckLibrary(".", folder);
  if (report.status == CheckStatus::kAsPictured) return;
  if (report.status == CheckStatus::kNotChecked) {
    TellUser("brickyard: the brick library could not be checked: " + report.error);
    Note = " · library: not checked (brickyard-level check)";
    return;
  }
  const size_t count = report.defects.size();
  // One wording for both the message and the title: 1 gives "1 problem", 2 gives "2 problems".
  const std::string problems = std::to_string(count) + (count == 1 ? " problem" : " problems");
  TellUser("brickyard: the brick library in " + folder + " has " + problems +
           "; brickyard-level check lists them");
  Note = " · library: " + problems + " (brickyard-level check)";
}

const std::string& LibraryTitleNote() { return Note; }
