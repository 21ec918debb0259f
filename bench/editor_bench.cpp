// Editor frames, run in-process: RunEditor on the scratch library, its keys pushed at the
// virtual PC's host hook. Each keyboard test starts a frame, so one benchmark iteration
// is the span from one test to the next: exactly one frame of the editor's loop.
#include <unistd.h>

#include <vector>

#include "app/app.h"
#include "bench.h"
#include "editor/editor.h"

namespace {

struct Key {
  uint8_t character, scanCode;
};
constexpr Key kUp{0, 72}, kDown{0, 80}, kF5{0, 63}, kPlus{43, 13}, kEsc{27, 1};
constexpr Key kNoKey{0, 0};  // a frame in which no key is waiting

// The frames before timing starts: the start-up frame's full redraw, and the brush moved to
// brick 3 so that the selector shows three bricks.
const Key kWarmUp[] = {kNoKey, kPlus, kPlus, kPlus, kNoKey, kNoKey};
constexpr int kInstrumentedFrames = 500;

enum class Phase { WarmUp, Timed, Instrumented, Leaving };

struct Driver {
  benchmark::State* state = nullptr;
  std::vector<Key> cycle;
  size_t next = 0;
  size_t warmUp = 0;
  Phase phase = Phase::WarmUp;
  int instrumentedLeft = 0;
  pc::Counters from, to;
  double pagesMarked = 0;
  double presentations = 0;
  VpcTime vpc;
};
Driver Run;

void Push(const Key& key) {
  if (key.character != 0 || key.scanCode != 0) pc::PushKeystroke(key.character, key.scanCode);
}

void OnHostEvent(pc::HostEvent event) {
  if (event == pc::HostEvent::PictureStart && Run.phase == Phase::Timed) {
    Run.pagesMarked += MarkedPages();
    ++Run.presentations;
  }
  if (event != pc::HostEvent::KeyTest || pc::KeystrokesWaiting() > 0) return;
  if (Run.phase == Phase::WarmUp) {
    if (Run.warmUp < std::size(kWarmUp)) return Push(kWarmUp[Run.warmUp++]);
    Run.phase = Phase::Timed;
    Run.from = PcNow();
  }
  if (Run.phase == Phase::Timed) {
    if (Run.state->KeepRunning()) return Push(Run.cycle[Run.next++ % Run.cycle.size()]);
    Run.to = PcNow();
    Run.phase = Phase::Instrumented;
    Run.instrumentedLeft = kInstrumentedFrames;
    VpcClockStart();
  }
  if (Run.phase == Phase::Instrumented) {
    if (Run.instrumentedLeft-- > 0) return Push(Run.cycle[Run.next++ % Run.cycle.size()]);
    Run.vpc = VpcClockStop();
    Run.phase = Phase::Leaving;
  }
  Push(kEsc);
}

void EditorFrames(benchmark::State& state, std::vector<Key> cycle) {
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr || chdir(LibraryFolder().c_str()) != 0) {
    state.SkipWithError("cannot enter the library folder");
    return;
  }
  StartMachine();
  Run = Driver{};
  Run.state = &state;
  Run.cycle = std::move(cycle);
  pc::SetHostHook(OnHostEvent);
  RunState = 2;
  RunEditor();
  pc::SetHostHook(nullptr);
  if (chdir(here) != 0) state.SkipWithError("cannot leave the library folder");
  if (Run.phase == Phase::WarmUp) {
    state.SkipWithError("the editor tests no key: not built yet");
    return;
  }
  if (Run.phase != Phase::Leaving) {
    state.SkipWithError("the editor left before its Esc");
    return;
  }
  const double frames = static_cast<double>(state.iterations());
  ReportPcWork(state, Run.from, Run.to, frames);
  ReportVpcTime(state, Run.vpc, kInstrumentedFrames);
  state.counters["pages_marked"] = Run.pagesMarked / frames;
  state.counters["presentations"] = Run.presentations / frames;
}

// The ordinary frame: the cursor steps down and up again, so each frame paints over the
// old outline, draws the new one, the selector and counters, and presents what it marked.
BENCHMARK_CAPTURE(EditorFrames, cursor_move, std::vector<Key>{kDown, kUp})
    ->Name("editor/cursor_move");
// No key: what most frames of a session are (selector, counters, cursor, presentation).
BENCHMARK_CAPTURE(EditorFrames, idle, std::vector<Key>{kNoKey})->Name("editor/idle");
// F5 in every frame: the 400 cells of the window, then the rest of an ordinary frame.
BENCHMARK_CAPTURE(EditorFrames, full_redraw, std::vector<Key>{kF5})->Name("editor/full_redraw");

}  // namespace
