// Level folders: the sample library found through the program's own location, copied file
// by file into a new folder.
#include "level_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "path_bytes.h"
#include "program_location.h"

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// Removes what MakeLevelFolder made, newest first: the copied files, then the folders.
void Undo(const std::vector<fs::path>& made) {
  std::error_code ignored;
  for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ignored);
}

}  // namespace

bool FindSamples(std::string* folder, std::string* error) {
  std::error_code ec;
  fs::path program;
  if (!FindProgramFile(&program, error)) return false;
  const fs::path here = program.parent_path();
  fs::path samples = (here / BRICKYARD_INSTALLED_SAMPLES).lexically_normal();
  if (fs::equivalent(here, BRICKYARD_BUILD_DIR, ec)) samples = BRICKYARD_SOURCE_SAMPLES;
  if (!fs::is_regular_file(samples / "Bricks.lst", ec)) {
    return Fail(error, "no sample library at " + BytesFromPath(samples));
  }
  *folder = BytesFromPath(samples);
  return true;
}

bool MakeLevelFolder(const std::string& folder, std::string* error) {
  std::string samples;
  if (!FindSamples(&samples, error)) return false;
  if (folder.empty()) return Fail(error, "--new needs a folder name");

  std::error_code ec;
  fs::path target = PathFromBytes(folder);
  if (!target.has_filename()) target = target.parent_path();  // "levels/" is "levels"
  std::vector<fs::path> made;
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return Fail(error, folder + " exists and is not a folder");
    const bool empty = fs::is_empty(target, ec);
    if (ec) return Fail(error, "cannot read folder " + folder + ": " + ec.message());
    if (!empty) {
      return Fail(error, folder + " already holds files; --new needs a new or empty folder");
    }
  } else {
    // The folders that do not exist yet, outermost first, so a failure can take them away.
    for (fs::path p = target; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
      made.insert(made.begin(), p);
      if (p == p.parent_path()) break;
    }
    fs::create_directories(target, ec);
    if (ec) {
      Undo(made);
      return Fail(error, "cannot make folder " + folder + ": " + ec.message());
    }
  }

  fs::directory_iterator entry(PathFromBytes(samples), ec), end;
  for (; !ec && entry != end; entry.increment(ec)) {
    std::error_code fileError;
    if (!entry->is_regular_file(fileError)) continue;
    const fs::path copy = target / entry->path().filename();
    if (!fs::copy_file(entry->path(), copy, fs::copy_options::none, fileError)) {
      // A copy cut short (a full disk) is taken away too; a file that was there already is not.
      std::error_code ignored;
      if (fileError != std::errc::file_exists) fs::remove(copy, ignored);
      Undo(made);
      return Fail(error, "cannot copy " + BytesFromPath(entry->path()) + " to " + folder + ": " +
                             fileError.message());
    }
    made.push_back(copy);
    // Installed files may be read-only; the designer's copies are theirs to change.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    fileError);
  }
  if (ec) {
    Undo(made);
    return Fail(error, "cannot read the sample library " + samples + ": " + ec.message());
  }
  return true;
}

bool HasBrickList() {
  std::error_code ec;
  return fs::is_regular_file("Bricks.lst", ec) && access("Bricks.lst", R_OK) == 0;
}
