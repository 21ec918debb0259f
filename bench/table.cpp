// The one table of `make bench`: each operation in absolute time, against its memory-copy
// floor, against that floor plus the copies the virtual PC's board and card make for it,
// against its target, with the virtual PC's own copying itemised.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"

namespace {

// Turns the results of a benchmark run into a text table with one line for each row of a fixed
// list, followed by one for each process figure. The work has two stages. FloorsNeeded first reads
// the finished benchmarks and says which memory-copy sizes must be timed; with those timings in
// the results under their FloorName, PrintTable builds each line and pads the columns. FloorBytes
// is the link between the stages, since both ask it for the size and so arrive at the same key.
// Throughout, a time or ratio of 0 means that none is known, and its cell is left empty or
// unjudged.
constexpr uint64_t kPageBytes = 16384;
constexpr uint64_t kBankBytes = 65536;
constexpr uint64_t kFrameBytes = 640 * 480;

enum class Floor {
  None,         // the real machine moves no frame bytes for it
  Frame,        // the whole frame: 307,200 bytes
  MarkedPages,  // 16 KiB for each page the operation marked
  Curves,       // the whole frame cleared, 16 KiB for each page marked, and the intro's
                // own curve arithmetic: "intro/curves"
  Files,        // the same files opened and read as the loader reads them: "library/read"
};

// The benchmark name must equal the key in the results exactly. At most one target is judged:
// MeasuredLine tries maxCopyingRatio, then maxRatio, then maxMillis, and stops at the first above
// 0.
struct Row {
  const char* label;
  const char* benchmark;
  Floor floor;
  double maxRatio;         // 0: no target on the ratio to the floor
  double maxMillis;        // 0: no target on the time
  double maxCopyingRatio;  // 0: no target on the ratio to the floor plus the copies
};

// The order here is the order of the printed lines. A row with Floor::None and a copying ratio,
// such as present/none_dirty, is judged against the copies alone.
const Row kRows[] = {
    {"editor frame, cursor move", "editor/cursor_move", Floor::MarkedPages, 0, 0, 1.2},
    {"editor frame, no key", "editor/idle", Floor::MarkedPages, 0, 0, 1.2},
    {"editor frame, F5 full redraw", "editor/full_redraw", Floor::MarkedPages, 0, 0, 1.2},
    {"intro frame", "intro/frame", Floor::Curves, 0, 0, 1.2},
    {"PresentFrame, all pages dirty", "present/all_dirty", Floor::Frame, 0, 0, 1.2},
    {"PresentFrame, no page dirty", "present/none_dirty", Floor::None, 0, 0, 1.2},
    {"ClearFrame", "clear", Floor::Frame, 0, 0, 0},
    {"EmsMap, cache hit", "ems_map/hit", Floor::None, 0, 0, 0},
    {"EmsMap, cache miss", "ems_map/miss", Floor::None, 0, 0, 0},
    {"window A to another bank (4F05h)", "bank_switch", Floor::None, 0, 0, 0},
    {"LoadBrickList, 128 bricks", "library/load", Floor::Files, 2, 0, 0},
    {"MatchColour, full palette", "palette/match", Floor::None, 0, 0, 0},
    {"level journal, a frame at rest", "journal/rest", Floor::None, 0, 0, 0},
    {"level journal, a frame with a new grid", "journal/change", Floor::None, 0, 0, 0},
    {"saved file looked at (once a second)", "journal/file_check", Floor::None, 0, 0, 0},
    {"draft written and flushed (its thread)", "journal/draft_write", Floor::None, 0, 0, 0},
};

uint64_t FloorBytes(const Row& row, const Measured& m) {
  // The page count is an average and may be a fraction, so the size is rounded to a multiple of 8
  // bytes: 1.3 pages give 2662.4 eights, hence 2662 * 8 = 21,296 bytes.
  const uint64_t pages =
      static_cast<uint64_t>(std::llround(m.Counter("pages_marked") * kPageBytes / 8) * 8);
  switch (row.floor) {
    case Floor::None:
      return 0;
    case Floor::Frame:
      return kFrameBytes;
    case Floor::MarkedPages:
      return pages;
    case Floor::Curves:
      return kFrameBytes + pages;
    case Floor::Files:
      return 0;  // not a copy: the bytes read are the reading benchmark's
  }
  return 0;
}

std::string Fixed(double v, int decimals) {
  char s[32];
  std::snprintf(s, sizeof s, "%.*f", decimals, v);
  return s;
}

std::string Time(double ns) {
  if (ns < 1e3) return Fixed(ns, 1) + " ns";
  if (ns < 1e6) return Fixed(ns / 1e3, 2) + " us";
  if (ns < 1e9) return Fixed(ns / 1e6, 2) + " ms";
  return Fixed(ns / 1e9, 2) + " s";
}

std::string Grouped(uint64_t v) {
  const std::string digits = std::to_string(v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: for 307200 that
    // is at i = 3, giving "307,200". The test on i keeps a comma from leading the number.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// "calls (copies)", whole numbers without decimals.
std::string Count(double calls, double copies) {
  // Averages within 0.05 of a whole number lose their decimal: 2.96 prints as "3", 2.5 as "2.5".
  auto number = [](double v) { return Fixed(v, std::fabs(v - std::round(v)) < 0.05 ? 0 : 1); };
  return number(calls) + " (" + number(copies) + ")";
}

// A memcpy floor measured in this run, or 0.
double CopyNs(const Results& results, uint64_t bytes) {
  auto it = results.find(FloorName(bytes));
  // Zero bytes never count as a floor, and a size that was not timed also gives 0, which callers
  // take as unknown.
  return bytes != 0 && it != results.end() ? it->second.nanoseconds : 0;
}

const Row* FindRow(const std::string& benchmark) {
  for (const Row& row : kRows) {
    if (benchmark == row.benchmark) return &row;
  }
  return nullptr;
}

// These values index every Line as well as kHeads and kLeft, so a new column needs an entry at the
// same position in both arrays. kColumns stays last because it is the count.
enum Column {
  kOperation,
  kTime,
  kFloorBytes,
  kFloorTime,
  kRatio,
  kCopyBytes,
  kCopyFloor,
  kCopyRatio,
  kTarget,
  kStanding,
  kMaps,
  kMapTime,
  kBanks,
  kBankTime,
  kVpc,
  kNote,
  kColumns
};
const char* const kHeads[kColumns] = {"operation",      "time/op",   "floor B",       "floor",
                                      "ratio",          "copies B",  "+copies",       "ratio",
                                      "target",         "standing",  "maps (16K cp)", "map time",
                                      "banks (64K cp)", "bank time", "VPC",           "note"};
const bool kLeft[kColumns] = {true,  false, false, false, false, false, false, false,
                              false, true,  false, false, false, false, false, true};

using Line = std::vector<std::string>;

// Starts with every cell empty and fills only what is known. A benchmark that is absent or ended
// in an error returns early, with the reason in the note.
Line MeasuredLine(const Row& row, const Results& results) {
  Line line(kColumns);
  line[kOperation] = row.label;
  auto it = results.find(row.benchmark);
  if (it == results.end()) {
    line[kStanding] = "not run";
    line[kNote] = "filtered out, or its code is not built yet";
    return line;
  }
  const Measured& m = it->second;
  if (!m.error.empty()) {
    line[kStanding] = "not run";
    line[kNote] = m.error;
    return line;
  }
  line[kTime] = Time(m.nanoseconds);

  double ratio = 0;
  const double floorNs = FloorNs(results, row.benchmark);
  const uint64_t floorBytes = FloorBytes(row, m);
  line[kFloorBytes] = floorBytes == 0 ? "-" : Grouped(floorBytes);
  // FloorBytes gives 0 for files, so the dash is replaced by the bytes that the reading benchmark
  // counted. A floor time above 0 proves that library/read is in the results, so at() cannot throw
  // here.
  if (row.floor == Floor::Files && floorNs > 0) {
    line[kFloorBytes] = Grouped(static_cast<uint64_t>(results.at("library/read").Counter("bytes")));
  }
  if (floorNs > 0) {
    line[kFloorTime] = Time(floorNs);
    ratio = m.nanoseconds / floorNs;
    line[kRatio] = Fixed(ratio, 2) + "x";
  }

  // The board's and the card's copies: what no copying PC can leave out.
  double copyingRatio = 0;
  const double pageCopies = m.Counter("page_copies"), bankCopies = m.Counter("bank_copies");
  const double copyingNs = CopyingNs(results, pageCopies, bankCopies);
  // A floor that should exist but is unknown must not count as zero, or the ratio would come out
  // too high. Only a row with Floor::None may be compared with the copies alone.
  if (copyingNs > 0 && (floorNs > 0 || row.floor == Floor::None)) {
    line[kCopyBytes] =
        Grouped(static_cast<uint64_t>(std::llround(pageCopies * static_cast<double>(kPageBytes) +
                                                   bankCopies * static_cast<double>(kBankBytes))));
    line[kCopyFloor] = Time(floorNs + copyingNs);
    copyingRatio = m.nanoseconds / (floorNs + copyingNs);
    line[kCopyRatio] = Fixed(copyingRatio, 2) + "x";
  }

  line[kTarget] = "-";
  line[kStanding] = "-";
  if (row.maxCopyingRatio > 0) {
    line[kTarget] = "<= " + Fixed(row.maxCopyingRatio, 1) + "x +copies";
    // A ratio still at 0 could not be formed, so the standing stays "-" instead of passing as met.
    if (copyingRatio > 0) line[kStanding] = copyingRatio <= row.maxCopyingRatio ? "met" : "MISSED";
  } else if (row.maxRatio > 0) {
    line[kTarget] = "<= " + Fixed(row.maxRatio, 0) + "x floor";
    if (ratio > 0) line[kStanding] = ratio <= row.maxRatio ? "met" : "MISSED";
  } else if (row.maxMillis > 0) {
    line[kTarget] = "< " + Fixed(row.maxMillis, 0) + " ms";
    line[kStanding] = m.nanoseconds < row.maxMillis * 1e6 ? "met" : "MISSED";
  }

  if (m.Counter("maps") + m.Counter("banks") > 0) {
    line[kMaps] = Count(m.Counter("maps"), m.Counter("page_copies"));
    line[kBanks] = Count(m.Counter("banks"), m.Counter("bank_copies"));
  }
  // The instrumented pass gives the virtual PC's share; it is applied to the timed figure.
  const double total = m.Counter("vpc_total_ns");
  // Only the proportions of the instrumented pass are used: 200 ns of maps in a total of 1000 ns
  // is a share of 0.2, so an operation timed at 900 ns shows 180 ns of map time.
  if (total > 0 && m.Counter("maps") + m.Counter("banks") > 0) {
    const double mapShare = m.Counter("vpc_map_ns") / total;
    const double bankShare = m.Counter("vpc_bank_ns") / total;
    line[kMapTime] = Time(mapShare * m.nanoseconds);
    line[kBankTime] = Time(bankShare * m.nanoseconds);
    line[kVpc] = Fixed(100 * (mapShare + bankShare), 0) + "%";
  }
  if (m.Counter("pages_marked") > 0) {
    line[kNote] = Fixed(m.Counter("pages_marked"), 1) + " pages marked";
  }
  if (std::string(row.benchmark) == "intro/frame") {
    line[kNote] += "; floor: the clear, the pages and its 6,400 sines (intro/curves)";
  }
  if (std::string(row.benchmark) == "library/load") {
    auto match = results.find("palette/match");
    if (match != results.end() && match->second.error.empty()) {
      // An estimate from the separate palette/match timing: at 10 ns a call it gives 655.36 us,
      // which is then shown as a percentage of this row's own time.
      const double matching = 65536 * match->second.nanoseconds;
      line[kNote] = "65,536 x MatchColour = " + Time(matching) + " (" +
                    Fixed(100 * matching / m.nanoseconds, 0) + "%)";
    }
  }
  return line;
}

Line ProcessLine(const ProcessFigure& p, const Results& results) {
  Line line(kColumns);
  line[kOperation] = p.label;
  line[kTarget] = p.target;
  line[kNote] = p.note;
  // An empty unit marks a figure that was not measured; MeasureWebPage leaves it so when it fails
  // and puts the reason in the note.
  if (p.unit.empty()) {
    line[kStanding] = "not run";
  } else {
    line[kTime] = Fixed(p.value, p.value >= 100 ? 0 : 1) + " " + p.unit;
    // The verdict was reached by whoever made the figure and is only printed here; a target of "-"
    // means there is nothing to judge.
    line[kStanding] = p.target == "-" ? "-" : p.met ? "met" : "MISSED";
  }
  auto floor = p.floorOf != nullptr ? results.find(p.floorOf) : results.end();
  if (floor != results.end() && floor->second.error.empty() && floor->second.nanoseconds > 0) {
    // Nanoseconds per operation times operations per second gives the share of a core: 1,000,000
    // ns at a rate of 60 is 6 %. The ratio below divides by it, so a figure with a floor must
    // itself be in percent of a core.
    const double share = 100 * floor->second.nanoseconds * p.floorRate / 1e9;
    line[kFloorTime] = Fixed(share, 2) + " % core";
    if (!p.unit.empty()) line[kRatio] = Fixed(p.value / share, 2) + "x";
  }
  return line;
}

}  // namespace

// Returns 0 when the benchmark has no row, did not run or failed, and also when its floor is none
// or was not timed.
double FloorNs(const Results& results, const std::string& benchmark) {
  const Row* row = FindRow(benchmark);
  auto it = results.find(benchmark);
  if (row == nullptr || it == results.end() || !it->second.error.empty()) return 0;
  if (row->floor == Floor::Files) {
    auto reading = results.find("library/read");
    return reading != results.end() && reading->second.error.empty() ? reading->second.nanoseconds
                                                                     : 0;
  }
  double ns = CopyNs(results, FloorBytes(*row, it->second));
  if (row->floor == Floor::Curves) {
    auto curves = results.find("intro/curves");
    // Without the curves' time the sum would be too low and the ratio too high, so no floor is
    // given at all.
    if (curves == results.end() || !curves->second.error.empty()) return 0;
    ns += curves->second.nanoseconds;
  }
  return ns;
}

// The counts are per operation: 2 pages at 300 ns and 1 bank at 1500 ns make 2100 ns. Both copy
// timings must be present, even if one of the counts is 0.
double CopyingNs(const Results& results, double pageCopies, double bankCopies) {
  auto page = results.find(kPageCopyFloor), bank = results.find(kBankCopyFloor);
  if (page == results.end() || bank == results.end()) return 0;
  return pageCopies * page->second.nanoseconds + bankCopies * bank->second.nanoseconds;
}

// Must be called once the benchmarks have run, because some sizes depend on the pages they marked.
// A size may appear more than once, as 307,200 does when both present/all_dirty and clear have
// run.
std::vector<uint64_t> FloorsNeeded(const Results& results) {
  std::vector<uint64_t> bytes;
  for (const Row& row : kRows) {
    auto it = results.find(row.benchmark);
    if (it == results.end() || !it->second.error.empty()) continue;
    const uint64_t n = FloorBytes(row, it->second);
    if (n != 0) bytes.push_back(n);
  }
  return bytes;
}

void PrintTable(const Results& results, const std::vector<ProcessFigure>& processes) {
  std::vector<Line> lines;
  lines.emplace_back(kHeads, kHeads + kColumns);
  // Holds the place of the rule under the headings at index 1; its dashes can be drawn only when
  // the widths are known.
  lines.emplace_back(kColumns);
  for (const Row& row : kRows) lines.push_back(MeasuredLine(row, results));
  for (const ProcessFigure& p : processes) lines.push_back(ProcessLine(p, results));

  size_t width[kColumns] = {};
  for (const Line& line : lines) {
    for (int c = 0; c < kColumns; ++c) width[c] = std::max(width[c], line[c].size());
  }
  for (int c = 0; c < kColumns; ++c) lines[1][c] = std::string(width[c], '-');
  for (const Line& line : lines) {
    std::string out;
    for (int c = 0; c < kColumns; ++c) {
      // The width is the largest size in the column, so this subtraction cannot wrap below zero.
      const std::string pad(width[c] - line[c].size(), ' ');
      out += kLeft[c] ? line[c] + pad : pad + line[c];
      if (c + 1 < kColumns) out += "  ";
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    std::puts(out.c_str());
  }
}
