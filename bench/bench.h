// Support for the benchmarks: the program loaded afresh on a powered-on virtual PC, the
// virtual PC's own copying counted per operation, the scratch library, and the pieces of
// the one table that `make bench` prints.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

// ---- The machine ----

// Power-on, every program-wide variable back to its load-time zero, no host hook, then
// the entry's start-up steps (graphics mode, palette, cleared frame, pixel store).
void StartMachine();

// The virtual PC's counters at one moment; ReportPcWork stores what happened since, per
// operation, in the run's counters: "maps" (44h calls), "page_copies" (16 KiB copies of
// the board), "banks" (4F05h calls), "bank_copies" (64 KiB copies of the card).
pc::Counters PcNow();
void ReportPcWork(benchmark::State& state, const pc::Counters& from, const pc::Counters& to,
                  double operations);

// The time the virtual PC spends inside its map (44h) and window (4F05h) services, taken in
// an instrumented pass after the timed one (the clock's own cost stays out of the figures
// the table shows). ReportVpcTime stores "vpc_map_ns", "vpc_bank_ns" and "vpc_total_ns"
// (the instrumented pass's whole time) per operation.
struct VpcTime {
  double mapNs = 0, bankNs = 0, totalNs = 0;
};
void VpcClockStart();
VpcTime VpcClockStop();
void ReportVpcTime(benchmark::State& state, const VpcTime& time, double operations);

// The instrumented pass for an operation that a plain loop repeats.
template <typename Operation>
void TimeVpc(benchmark::State& state, Operation operation, int count = 2000) {
  VpcClockStart();
  for (int i = 0; i < count; ++i) operation();
  ReportVpcTime(state, VpcClockStop(), count);
}

// Frame pages 0..18 whose dirty counter is set now.
int MarkedPages();

// ---- Scratch files ----

// The folder this run writes into (--scratch); created when set.
void SetScratchRoot(const std::string& folder);
const std::string& ScratchRoot();
// The library: 128 short bricks whose pixels use 239 distinct colours, each far enough
// from the default palette and from the others to claim an entry, and a "Bricks.lst"
// naming them. Built once per run; returns its folder.
const std::string& LibraryFolder();
constexpr int kLibraryBricks = 128;
constexpr int kLibraryColours = 239;

// ---- Results ----

// One measured benchmark, as the table needs it (median of the repetitions when repeated).
struct Measured {
  double nanoseconds = 0;  // real time per operation
  std::map<std::string, double> counters;
  std::string error;  // non-empty: skipped, with the reason
  double Counter(const std::string& name) const {
    auto it = counters.find(name);
    return it == counters.end() ? 0 : it->second;
  }
};
using Results = std::map<std::string, Measured>;

// Runs every registered benchmark that the filter selects (empty: --benchmark_filter) and
// collects its results.
Results RunRegistered(const std::string& filter);

// Registers and runs the memory-copy floors for these byte counts; the result of n bytes
// is under FloorName(n).
// Runs, too, one 16 KiB copy of the board and one 64 KiB copy of the card as memcpy.
void MeasureFloors(const std::vector<uint64_t>& bytes, Results* results);
std::string FloorName(uint64_t bytes);
constexpr const char* kPageCopyFloor = "floor/page_copy";
constexpr const char* kBankCopyFloor = "floor/bank_copy";

// Whole-process figures, measured by running the hosts; each entry is a table row.
struct ProcessFigure {
  std::string label;
  double value = 0;  // in the unit below; meaningless when note is set
  std::string unit;
  std::string target;
  bool met = false;
  std::string note;  // set when not measured, or a remark that goes into the row
  // The floor, as a share of a core: this benchmark's time per operation, floorRate times
  // a second (none when null or not run).
  const char* floorOf = nullptr;
  double floorRate = 0;
};
// The session's frame rate is set against the floors of its frames, from `results`.
std::vector<ProcessFigure> MeasureHeadless(const std::string& headless, const Results& results);
// The desktop host under the X display that DISPLAY names (a private Xvfb); xvfb is the X
// server's process, whose share goes into the note (0: not known).
std::vector<ProcessFigure> MeasureDesktop(const std::string& desktop, int xvfb);

// The table, on standard output.
void PrintTable(const Results& results, const std::vector<ProcessFigure>& processes);
// The floor sizes the table needs, known once the frame benchmarks have counted pages.
std::vector<uint64_t> FloorsNeeded(const Results& results);
// A measured benchmark's floor as the table gives it (0: none, or not measured), and the
// time of this many 16 KiB page copies and 64 KiB bank copies as memcpy, by the floors.
double FloorNs(const Results& results, const std::string& benchmark);
double CopyingNs(const Results& results, double pageCopies, double bankCopies);

// The browser page at rest (bench/web_page.cpp): page is the built page's folder (empty:
// not measured, for the reason in missing), script hosts/web/tests/rest_bench.mjs.
struct WebPageBench {
  std::string page, script, chromium, missing;
};
std::vector<ProcessFigure> MeasureWebPage(const WebPageBench& bench);
