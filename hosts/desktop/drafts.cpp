// Drafts in the user's state folder, written by a thread of their own.
#include "drafts.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "atomic_file.h"
#include "keep_level.h"
#include "path_bytes.h"
#include "state_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDraft[] = "draft.lvl";
constexpr char kLock[] = "lock";
constexpr char kFolderFile[] = "folder";
constexpr char kEditorPrefix[] = "editor-";

std::string Hex(uint64_t value, int digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<size_t>(i)] = kHex[value & 15];
  return text;
}

// FNV-1a: the same path gives the same folder on every run and every system.
uint64_t Hash(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The level folder's last name, in letters, digits, '.', '-' and '_' only, to find a folder
// by eye; the hash tells folders of the same name apart.
std::string Readable(const std::string& levelFolder) {
  std::string name = BytesFromPath(PathFromBytes(levelFolder).filename());
  std::string readable;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    readable += plain ? c : '_';
    if (readable.size() == 24) break;
  }
  return readable.empty() || readable[0] == '.' ? "level" + readable : readable;
}

std::string Join(const std::string& folder, const std::string& name) {
  return BytesFromPath(PathFromBytes(folder) / PathFromBytes(name));
}

// Every file of an editor's folder (the draft, a write's leftovers), then the folder.
void RemoveEditorFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove(PathFromBytes(Join(folder, kDraft)), ec);
  fs::remove_all(PathFromBytes(folder), ec);
}

}  // namespace

std::string DraftsFolderFor(const std::string& levelFolder) {
  const std::string state = UserStateFolder();
  if (state.empty()) return "";
  return Join(Join(state, "drafts"), Readable(levelFolder) + "-" + Hex(Hash(levelFolder), 16));
}

std::vector<std::string> RecoverDrafts(const std::string& levelFolder, const std::string& shown) {
  std::vector<std::string> lines;
  const std::string folder = DraftsFolderFor(levelFolder);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(PathFromBytes(folder), ec)) return lines;
  // Two level folders whose paths hash alike would share it: only this one's drafts.
  std::string owner, error;
  if (ReadWholeFile(Join(folder, kFolderFile), &owner, &error) && owner != levelFolder) {
    return lines;
  }
  std::vector<std::string> editors;
  for (fs::directory_iterator entry(PathFromBytes(folder), ec), end; !ec && entry != end;
       entry.increment(ec)) {
    const std::string name = BytesFromPath(entry->path().filename());
    std::error_code ignored;
    if (name.rfind(kEditorPrefix, 0) == 0 && entry->is_directory(ignored)) {
      editors.push_back(Join(folder, name));
    }
  }
  for (const std::string& editor : editors) {
    EditorLock lock;
    if (lock.Take(Join(editor, kLock), &error) != EditorLock::Taken::Yes) continue;  // running
    std::string bytes;
    if (ReadWholeFile(Join(editor, kDraft), &bytes, &error) && bytes.size() == 640) {
      std::array<uint8_t, 640> grid;
      std::copy(bytes.begin(), bytes.end(), grid.begin());
      const KeptLevel kept = KeepLevel(grid, shown, "the level an editor that ended left unsaved");
      if (kept.outcome == KeptLevel::Outcome::Failed) {
        lines.push_back(kept.text + "; its draft stays in " + editor + " for the next start");
        continue;
      }
      lines.push_back(kept.text);
    }
    lock.Release();  // Windows removes no file that is open
    RemoveEditorFolder(editor);
  }
  return lines;
}

EditorDrafts::EditorDrafts(const std::string& levelFolder, void (*warn)(const std::string& line))
    : folder_(DraftsFolderFor(levelFolder)), levelFolder_(levelFolder), warn_(warn) {}

EditorDrafts::~EditorDrafts() {
  std::string stays;
  Finish(&stays);
}

void EditorDrafts::WriteDraft(const std::array<uint8_t, 640>& grid) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stop_) return;
  if (!thread_.joinable()) thread_ = std::thread(&EditorDrafts::Run, this);
  job_ = Job::Write;
  grid_ = grid;
  wake_.notify_one();
}

void EditorDrafts::RemoveDraft() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stop_ || !thread_.joinable()) return;
  job_ = Job::Remove;
  wake_.notify_one();
}

void EditorDrafts::Finish(std::string* stays) {
  {
    std::unique_lock<std::mutex> hold(mutex_);
    stop_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  stays->clear();
  if (own_.empty()) return;
  if (drafted_) {
    *stays = own_;
    return;
  }
  lock_.Release();
  RemoveEditorFolder(own_);
  own_.clear();
  // The level folder's own folder goes with its last editor.
  std::error_code ec;
  bool alone = true;
  for (fs::directory_iterator entry(PathFromBytes(folder_), ec), end; !ec && entry != end;
       entry.increment(ec)) {
    alone = alone && entry->path().filename() == kFolderFile;
  }
  if (ec || !alone) return;
  fs::remove(PathFromBytes(Join(folder_, kFolderFile)), ec);
  fs::remove(PathFromBytes(folder_), ec);
}

// The thread: one job at a time, the newest one handed over (a grid handed over while the
// last was written replaces the one before it).
void EditorDrafts::Run() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return job_ != Job::None || stop_; });
    if (job_ == Job::None) return;  // stopped, with nothing left to do
    const Job job = job_;
    const std::array<uint8_t, 640> grid = grid_;
    job_ = Job::None;
    hold.unlock();
    Do(job, grid);
    hold.lock();
  }
}

bool EditorDrafts::MakeOwnFolder(std::string* error) {
  if (folder_.empty()) {
    *error = "the system names no folder for the program's state (HOME is not set)";
    return false;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::error_code ec;
    const fs::path folder = PathFromBytes(folder_);
    fs::create_directories(folder, ec);
    if (ec) {
      *error = "cannot make " + folder_ + ": " + ec.message();
      return false;
    }
    // The drafts are the user's alone.
    fs::permissions(folder.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    // The level folder's path, for a person and for RecoverDrafts; another editor of the
    // folder may be writing it at the same moment (which Windows refuses one of), and then
    // that one's stands.
    std::string owner, ignored;
    if (!ReadWholeFile(Join(folder_, kFolderFile), &owner, &ignored)) {
      WriteFileAtomically(Join(folder_, kFolderFile), levelFolder_, &ignored);
    }
    const uint64_t nonce =
        ((uint64_t{random()} << 32) ^ random()) +
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string own = Join(folder_, kEditorPrefix + Hex(nonce, 16));
    if (!fs::create_directory(PathFromBytes(own), ec)) {
      if (ec) *error = "cannot make " + own + ": " + ec.message();
      continue;  // taken, or the level folder's folder went with its last editor meanwhile
    }
    const EditorLock::Taken taken = lock_.Take(Join(own, kLock), error);
    if (taken == EditorLock::Taken::Yes) {
      own_ = own;
      return true;
    }
    if (taken == EditorLock::Taken::Failed) return false;
  }
  return false;
}

void EditorDrafts::Do(Job job, const std::array<uint8_t, 640>& grid) {
  std::string error;
  if (job == Job::Remove) {
    if (!drafted_) return;
    std::error_code ec;
    fs::remove(PathFromBytes(Join(own_, kDraft)), ec);
    drafted_ = false;
    return;
  }
  bool written = !own_.empty() || MakeOwnFolder(&error);
  if (written) {
    const std::string bytes(reinterpret_cast<const char*>(grid.data()), grid.size());
    written = WriteFileAtomically(Join(own_, kDraft), bytes, &error);
    drafted_ = drafted_ || written;
  }
  if (!written && !warned_) {
    warned_ = true;
    warn_("no draft of the unsaved level can be kept (" + error +
          "); it is kept when the editor ends, but a crash would lose it");
  }
}
