// Intro frames, run in-process: RunIntro again and again, one benchmark iteration from the
// start of one presentation (window A set to bank 0) to the next, so the 31 frames of the
// intro, its first full presentation included, are averaged as a run of the program shows them.
#include <cmath>

#include "app/app.h"
#include "bench.h"
#include "intro/intro.h"

namespace {

constexpr int kInstrumentedFrames = 62;

enum class Phase { Timed, Instrumented, Done };

struct Driver {
  benchmark::State* state = nullptr;
  Phase phase = Phase::Timed;
  bool started = false;
  int instrumentedLeft = 0;
  long presentations = 0;
  pc::Counters from, to;
  double pagesMarked = 0;
  VpcTime vpc;
};
Driver Run;

void OnHostEvent(pc::HostEvent event) {
  if (event != pc::HostEvent::PictureStart) return;
  ++Run.presentations;
  if (Run.phase == Phase::Timed) {
    if (!Run.started) {
      Run.started = true;
      Run.from = PcNow();
    }
    if (Run.state->KeepRunning()) {
      Run.pagesMarked += MarkedPages();
      return;
    }
    Run.to = PcNow();
    Run.phase = Phase::Instrumented;
    Run.instrumentedLeft = kInstrumentedFrames;
    VpcClockStart();
  }
  if (Run.phase == Phase::Instrumented && Run.instrumentedLeft-- == 0) {
    Run.vpc = VpcClockStop();
    Run.phase = Phase::Done;
  }
}

void IntroFrames(benchmark::State& state) {
  StartMachine();
  Run = Driver{};
  Run.state = &state;
  pc::SetHostHook(OnHostEvent);
  while (Run.phase != Phase::Done) {
    const long before = Run.presentations;
    RunState = 1;
    RunIntro();
    if (Run.presentations == before) break;
  }
  pc::SetHostHook(nullptr);
  if (Run.phase != Phase::Done) {
    state.SkipWithError("the intro presents nothing: not built yet");
    return;
  }
  const double frames = static_cast<double>(state.iterations());
  ReportPcWork(state, Run.from, Run.to, frames);
  ReportVpcTime(state, Run.vpc, kInstrumentedFrames);
  state.counters["pages_marked"] = Run.pagesMarked / frames;
}
BENCHMARK(IntroFrames)->Name("intro/frame");

// The arithmetic an intro frame asks for and no copy makes: its 16 curves of 200 steps, the
// same double-precision products and sines stored back as floats, at an average frame's time
// (the middle of the 31), with nothing plotted. Part of the intro row's floor.
void IntroCurves(benchmark::State& state) {
  float frequencies[32];
  RandomState = 1;
  for (float& f : frequencies) {
    f = static_cast<float>(Random() % 5000 - 2500) / 10000.0f;
  }
  for (auto _ : state) {
    float sum = 0;
    for (int curve = 0; curve < 16; ++curve) {
      float x = 320, y = 240, t = 15;
      for (int step = 0; step < 200; ++step) {
        const double phaseX = static_cast<double>(frequencies[2 * curve]) * t;
        const double phaseY = static_cast<double>(frequencies[2 * curve + 1]) * t;
        x = static_cast<float>(x + std::sin(phaseX));
        y = static_cast<float>(y + std::sin(phaseY + 0.5));
        t = static_cast<float>(t + 0.1);
      }
      sum += x + y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(IntroCurves)->Name("intro/curves");

}  // namespace
