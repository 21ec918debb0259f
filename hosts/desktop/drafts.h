// The desktop editor's drafts of an unsaved level (what level_journal.h asks for): in
// the user's state folder (state_folder.h), one folder for each level folder, and in it one
// folder for each running editor, with the lock that editor holds while it runs:
//   <state>/drafts/<name>-<hash of the level folder's path>/folder       the level folder's path
//   <state>/drafts/<name>-<hash of the level folder's path>/editor-<random>/lock, draft.lvl
// A draft is the grid's 640 bytes, written atomically and flushed. The level folder itself
// is never written for a draft, so a read-only folder, one under version control and
// two editors in one folder all work.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor_lock.h"
#include "level_journal.h"

// The drafts' folder for a level folder (an absolute path); "" when there is no state folder.
std::string DraftsFolderFor(const std::string& levelFolder);

// At the start, in the level folder (the current folder), named `levelFolder` (absolute):
// the draft of each editor of this folder that no longer runs kept as recovered-N.lvl, by
// the rules of keep_level.h, and its folder removed; a draft that cannot be kept stays for
// the next start. One line for each, to tell the designer.
std::vector<std::string> RecoverDrafts(const std::string& levelFolder, const std::string& shown);

class EditorDrafts {
 public:
  // `warn` says, once, that drafts cannot be written (from the writer thread).
  EditorDrafts(const std::string& levelFolder, void (*warn)(const std::string& line));
  ~EditorDrafts();

  // Handed to a writer thread, which makes this editor's folder and takes its lock on the
  // first draft: the editor's frame never waits for the disk.
  void WriteDraft(const std::array<uint8_t, 640>& grid);
  void RemoveDraft();
  // Waits until what was handed over is done; then, with no draft left, removes this editor's
  // folder. The thread ends. Where the draft stays, in *stays (else "").
  void Finish(std::string* stays);

 private:
  enum class Job { None, Write, Remove };
  void Run();
  bool MakeOwnFolder(std::string* error);
  void Do(Job job, const std::array<uint8_t, 640>& grid);

  std::string folder_;  // DraftsFolderFor the level folder
  std::string levelFolder_;
  std::string own_;  // this editor's folder, once made
  EditorLock lock_;
  bool drafted_ = false;  // draft.lvl exists (the writer's own)
  void (*warn_)(const std::string& line);
  bool warned_ = false;

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job job_ = Job::None;
  bool busy_ = false;
  bool stop_ = false;
  std::array<uint8_t, 640> grid_{};
  std::thread thread_;
};
