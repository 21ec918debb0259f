// The memory-copy floors: a plain memcpy of the bytes an operation must move on the real
// machine, from one buffer to another, as fast as this host copies them.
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
  if (sizes.empty()) return;
  const Results floors = RunRegistered("^floor/memcpy/(" + sizes + ")(/.*)?$");
  results->insert(floors.begin(), floors.end());
}
