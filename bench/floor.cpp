// The memory-copy floors: a plain memcpy of the bytes an operation must move on the real
// machine, from one buffer to another, as fast as this host copies them; and one copy of the
// virtual PC's board and of its card, as plain memcpy between the places they copy between.
#include <cstring>
#include <memory>
#include <set>

#include "bench.h"

namespace {

constexpr size_t kBufferBytes = 1u << 20;

void CopyFloor(benchmark::State& state, uint64_t bytes) {
  static std::unique_ptr<uint8_t[]> source, target;
  if (!source) {
    source = std::make_unique<uint8_t[]>(kBufferBytes);
    target = std::make_unique<uint8_t[]>(kBufferBytes);
    for (size_t i = 0; i < kBufferBytes; ++i) source[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  for (auto _ : state) {
    std::memcpy(target.get(), source.get(), bytes);
    benchmark::ClobberMemory();
  }
}

// The board's copies go between its four physical pages and the frame's nineteen logical
// pages, the card's between window A and the five banks a presentation selects: each copy
// here goes to or from a block of its own in turn, alternately written back and brought in.
// Both lie on 4 KiB boundaries, as the board's and the card's memory do.
alignas(4096) uint8_t FloorWindow[4 * 16384];
alignas(4096) uint8_t FloorStore[5 * 65536];

void BlockCopyFloor(benchmark::State& state, size_t block, size_t windows, size_t blocks) {
  std::memset(FloorWindow, 1, sizeof FloorWindow);
  std::memset(FloorStore, 2, sizeof FloorStore);
  size_t i = 0;
  for (auto _ : state) {
    uint8_t* shown = &FloorWindow[(i % windows) * block];
    uint8_t* kept = &FloorStore[(i % blocks) * block];
    if (i % 2 == 0) {
      std::memcpy(kept, shown, block);
    } else {
      std::memcpy(shown, kept, block);
    }
    benchmark::ClobberMemory();
    ++i;
  }
}

}  // namespace

std::string FloorName(uint64_t bytes) { return "floor/memcpy/" + std::to_string(bytes); }

void MeasureFloors(const std::vector<uint64_t>& bytes, Results* results) {
  benchmark::ClearRegisteredBenchmarks();
  std::set<uint64_t> wanted(bytes.begin(), bytes.end());
  std::string sizes;
  for (uint64_t n : wanted) {
    if (n == 0 || n > kBufferBytes) continue;
    benchmark::RegisterBenchmark(FloorName(n).c_str(), CopyFloor, n);
    if (!sizes.empty()) sizes += "|";
    sizes += std::to_string(n);
  }
  benchmark::RegisterBenchmark(kPageCopyFloor, BlockCopyFloor, size_t{16384}, size_t{4},
                               size_t{19});
  benchmark::RegisterBenchmark(kBankCopyFloor, BlockCopyFloor, size_t{65536}, size_t{1}, size_t{5});
  std::string filter = "^floor/(page_copy|bank_copy";
  if (!sizes.empty()) filter += "|memcpy/(" + sizes + ")";
  const Results floors = RunRegistered(filter + ")(/.*)?$");
  results->insert(floors.begin(), floors.end());
}
