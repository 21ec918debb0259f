// The clock on the virtual PC's own work: the link wraps the two services through which
// the frame's traffic is copied (INT 67h 44h, map a page; INT 10h 4F05h, move window A), so
// that an instrumented pass can time what the board and the card spend inside them.
#include <chrono>

#include "bench.h"
#include "platform/pc_services.h"

namespace {

bool Running = false;
VpcTime Spent;

double Now() {
  return std::chrono::duration<double, std::nano>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The C++ names of Int67_44_MapHandlePage and Int10_4F05_SetWindowPosition, as the
// linker's --wrap sees them (bench/CMakeLists.txt).
extern "C" uint8_t __real__Z22Int67_44_MapHandlePagehtt(uint8_t, uint16_t, uint16_t);
extern "C" uint16_t __real__Z28Int10_4F05_SetWindowPositionht(uint8_t, uint16_t);

extern "C" uint8_t __wrap__Z22Int67_44_MapHandlePagehtt(uint8_t physical, uint16_t logical,
                                                        uint16_t handle) {
  if (!Running) return __real__Z22Int67_44_MapHandlePagehtt(physical, logical, handle);
  const double start = Now();
  const uint8_t status = __real__Z22Int67_44_MapHandlePagehtt(physical, logical, handle);
  Spent.mapNs += Now() - start;
  return status;
}

extern "C" uint16_t __wrap__Z28Int10_4F05_SetWindowPositionht(uint8_t window, uint16_t position) {
  if (!Running) return __real__Z28Int10_4F05_SetWindowPositionht(window, position);
  const double start = Now();
  const uint16_t status = __real__Z28Int10_4F05_SetWindowPositionht(window, position);
  Spent.bankNs += Now() - start;
  return status;
}

void VpcClockStart() {
  Spent = VpcTime{};
  Spent.totalNs = -Now();
  Running = true;
}

VpcTime VpcClockStop() {
  Running = false;
  Spent.totalNs += Now();
  return Spent;
}

void ReportVpcTime(benchmark::State& state, const VpcTime& time, double operations) {
  if (operations <= 0) return;
  state.counters["vpc_map_ns"] = time.mapNs / operations;
  state.counters["vpc_bank_ns"] = time.bankNs / operations;
  state.counters["vpc_total_ns"] = time.totalNs / operations;
}
