// Recovery of an unsaved level into the folder.
#include "keep_level.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "atomic_file.h"
#include "path_bytes.h"

namespace {

namespace fs = std::filesystem;

// The first name, in name order, of a regular file of the folder that holds exactly these
// 640 bytes; "" when none does. A write's temporary does not count (it is removed as a
// leftover once its writer is gone), nor does a link (what it points at may go).
std::string FileHolding(const std::array<uint8_t, 640>& grid) {
  std::error_code ec;
  std::string found;
  for (fs::directory_iterator entry(".", ec), end; !ec && entry != end; entry.increment(ec)) {
    // Errors on one entry go here, so that entry is passed over without ending the listing, which
    // watches `ec`.
    std::error_code ignored;
    if (entry->is_symlink(ignored) || !entry->is_regular_file(ignored) ||
        entry->file_size(ignored) != grid.size()) {
      continue;
    }
    const std::string name = BytesFromPath(entry->path().filename());
    if (IsTemporaryName(name)) continue;
    // Skipping later names before reading saves the read and leaves the lowest matching name in
    // `found`.
    if (!found.empty() && found < name) continue;
    std::string bytes, error;
    if (ReadWholeFile(name, &bytes, &error) && bytes.size() == grid.size() &&
        std::memcmp(bytes.data(), grid.data(), grid.size()) == 0) {
      found = name;
    }
  }
  return found;
}

}  // namespace

// The saved file is looked at again before the status is read, because a file gone or changed can
// make the level unsaved. Only a Written result is reported to the watch, which then counts the
// new file as the saved one.
KeptLevel KeepUnsavedLevel(LevelWatch* watch, const EditorView& last) {
  watch->Observe(last);
  watch->CheckSavedFile();
  if (!watch->Status().unsaved) return KeptLevel{};
  const KeptLevel kept = KeepLevel(watch->Grid(), watch->Status().folder);
  if (kept.outcome == KeptLevel::Outcome::Written) watch->Kept(kept.name);
  return kept;
}

// Taking the grid clears the watch's flag, so each replaced level is handled once. AlreadyThere
// adds no note to the status line.
KeptLevel KeepLevelReplacedByLoad(LevelWatch* watch, std::array<uint8_t, 640>* replaced) {
  std::array<uint8_t, 640> grid;
  if (!watch->TakeReplacedGrid(&grid)) return KeptLevel{};
  // Handed over before the attempt to keep it, so the host has the level even when writing fails.
  if (replaced != nullptr) *replaced = grid;
  const LevelStatus& status = watch->Status();
  KeptLevel kept = KeepLevel(grid, status.folder,
                             "the level the load of " + ShownText(status.levelName) + " replaced");
  if (kept.outcome == KeptLevel::Outcome::Written) {
    // KeptAside, not Kept: the screen now shows the loaded level, whose saved name and state must
    // stay.
    watch->KeptAside(kept.name, "the level it replaced is kept as " + kept.name);
  } else if (kept.outcome == KeptLevel::Outcome::Failed) {
    watch->KeptAside("", "the level it replaced could not be kept: " + kept.error);
  }
  return kept;
}

// Looks for an equal file first, so keeping the same level twice makes no second copy. `folder`
// only words the text; files are sought and written in the current folder.
KeptLevel KeepLevel(const std::array<uint8_t, 640>& grid, const std::string& folder,
                    const std::string& what) {
  KeptLevel kept;
  const std::string in = folder.empty() ? "" : " in " + ShownText(folder);
  kept.name = FileHolding(grid);
  if (!kept.name.empty()) {
    kept.outcome = KeptLevel::Outcome::AlreadyThere;
    kept.text = what + " is the same as " + ShownText(kept.name) + in + ": it was not kept again";
    return kept;
  }
  const std::string bytes(reinterpret_cast<const char*>(grid.data()), grid.size());
  if (!WriteNumberedFile("recovered-", ".lvl", bytes, &kept.name, &kept.error)) {
    kept.outcome = KeptLevel::Outcome::Failed;
    // A failed result carries no name, so no caller can take it for a file that exists.
    kept.name.clear();
    kept.text = what + " could not be kept" + in + ": " + ShownText(kept.error);
    return kept;
  }
  kept.outcome = KeptLevel::Outcome::Written;
  kept.text = what + " is kept as " + kept.name + in;
  return kept;
}
