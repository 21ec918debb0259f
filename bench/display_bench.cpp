// The display memory's own operations: presenting, clearing, mapping, and the bank switch
// underneath presentation.
#include <algorithm>

#include "bench.h"
#include "display/display.h"
#include "platform/pc_services.h"

namespace {

// Times the operation, then counts and clocks the virtual PC's share of it.
template <typename Operation>
void Measure(benchmark::State& state, Operation operation) {
  const pc::Counters from = PcNow();
  for (auto _ : state) operation();
  ReportPcWork(state, from, PcNow(), static_cast<double>(state.iterations()));
  TimeVpc(state, operation, static_cast<int>(std::min<int64_t>(state.iterations(), 2000)));
}

void PresentAllDirty(benchmark::State& state) {
  StartMachine();
  Measure(state, [] {
    MarkAllDirty();
    PresentFrame();
  });
}
BENCHMARK(PresentAllDirty)->Name("present/all_dirty");

void PresentNoneDirty(benchmark::State& state) {
  StartMachine();
  MarkAllDirty();
  PresentFrame();
  Measure(state, [] { PresentFrame(); });
}
BENCHMARK(PresentNoneDirty)->Name("present/none_dirty");

void Clear(benchmark::State& state) {
  StartMachine();
  Measure(state, [] { ClearFrame(); });
}
BENCHMARK(Clear)->Name("clear");

// The same request again: two comparisons in the cache, no driver call.
void MapHit(benchmark::State& state) {
  StartMachine();
  EmsMap(0, 5, FrameHandle);
  uint16_t page = 5;
  Measure(state, [&page] {
    benchmark::DoNotOptimize(page);
    EmsMap(0, page, FrameHandle);
  });
}
BENCHMARK(MapHit)->Name("ems_map/hit");

// Two pages in turn on physical page 0: every request reaches the driver, which writes
// the page shown back and copies the new one in.
void MapMiss(benchmark::State& state) {
  StartMachine();
  uint16_t page = 0;
  Measure(state, [&page] {
    page ^= 1;
    EmsMap(0, page, FrameHandle);
  });
}
BENCHMARK(MapMiss)->Name("ems_map/miss");

// Window A moved between two banks: the card writes the window back and loads the other.
void BankSwitch(benchmark::State& state) {
  StartMachine();
  uint16_t bank = 1;
  Measure(state, [&bank] {
    bank ^= 3;  // 1, 2, 1, 2, ...
    Int10_4F05_SetWindowPosition(0, bank);
  });
}
BENCHMARK(BankSwitch)->Name("bank_switch");

}  // namespace
