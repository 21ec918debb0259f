// What the window hosts add to a frame for an unsaved level's journal: the journal's look at
// a level at rest and at one that changed (handing the grid to a writer, as the desktop
// host's thread takes it), the look at the file last saved (once a second), and the draft's
// own write, which the desktop host's writer thread makes away from the frame.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include "atomic_file.h"
#include "bench.h"
#include "editor_view.h"
#include "level_journal.h"
#include "level_watch.h"

namespace {

// The grid handed over under a lock and a wake-up, as the desktop host's drafts are.
class HandedOver {
 public:
  void Take(DraftAction action, const std::array<uint8_t, 640>& grid) {
    if (action != DraftAction::Write) return;
    std::lock_guard<std::mutex> hold(mutex_);
    grid_ = grid;
    wake_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::array<uint8_t, 640> grid_{};
};

// An unsaved level on screen, drafted once.
struct Journaled {
  Journaled() : watch("levels") {
    view.grid[0] = 1;
    watch.Observe(view);
    store.Take(journal.Note(watch, 0), watch.Grid());
  }
  HandedOver store;
  LevelWatch watch;
  LevelJournal journal;
  EditorView view;
};

void JournalAtRest(benchmark::State& state) {
  Journaled j;
  double ms = 0;
  for (auto _ : state) {
    ms += 1000.0 / 60;
    j.store.Take(j.journal.Note(j.watch, ms), j.watch.Grid());
  }
}
BENCHMARK(JournalAtRest)->Name("journal/rest");

// Every frame a new grid, each past the journal's gap: a draft handed over every time.
void JournalChanged(benchmark::State& state) {
  Journaled j;
  double ms = 0;
  uint8_t code = 1;
  for (auto _ : state) {
    ms += LevelJournal::kDraftGapMs;
    j.view.grid[1] = ++code;
    j.watch.Observe(j.view);
    j.store.Take(j.journal.Note(j.watch, ms), j.watch.Grid());
  }
}
BENCHMARK(JournalChanged)->Name("journal/change");

// The file last saved looked at again, unchanged: one stat.
void SavedFileCheck(benchmark::State& state) {
  const std::string folder = ScratchRoot() + "/journal";
  std::filesystem::create_directories(folder);
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  std::string error;
  const std::string level(640, '\1');
  if (!WriteFileAtomically("saved.lvl", level, &error)) {
    std::filesystem::current_path(here);
    return state.SkipWithError(error.c_str());
  }
  LevelWatch watch("levels");
  EditorView view;
  view.grid.fill(1);
  view.promptMode = 1;
  std::snprintf(view.promptText, sizeof view.promptText, "saved.lvl");
  watch.Observe(view);
  WriteFileAtomically("saved.lvl", level, &error);
  view.promptMode = 0;
  view.promptText[0] = 0;
  watch.Observe(view);
  for (auto _ : state) benchmark::DoNotOptimize(watch.CheckSavedFile());
  std::filesystem::current_path(here);
}
BENCHMARK(SavedFileCheck)->Name("journal/file_check");

// One draft written whole and flushed, in the scratch folder's file system.
void DraftWrite(benchmark::State& state) {
  const std::string folder = ScratchRoot() + "/journal";
  std::filesystem::create_directories(folder);
  const std::string draft = folder + "/draft.lvl";
  std::string bytes(640, '\0'), error;
  for (auto _ : state) {
    ++bytes[0];
    if (!WriteFileAtomically(draft, bytes, &error)) return state.SkipWithError(error.c_str());
  }
}
BENCHMARK(DraftWrite)->Name("journal/draft_write")->Unit(benchmark::kMillisecond);

}  // namespace
