// The one table of `make bench`: each operation in absolute time, against its memory-copy
// floor, against its target, with the virtual PC's own copying itemised.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"

namespace {

constexpr uint64_t kPageBytes = 16384;
constexpr uint64_t kFrameBytes = 640 * 480;

enum class Floor {
  None,           // the real machine moves no frame bytes for it
  Frame,          // the whole frame: 307,200 bytes
  MarkedPages,    // 16 KiB for each page the operation marked
  ClearAndPages,  // the whole frame cleared, then 16 KiB for each page marked
};

struct Row {
  const char* label;
  const char* benchmark;
  Floor floor;
  double maxRatio;   // 0: no target on the ratio
  double maxMillis;  // 0: no target on the time
};

const Row kRows[] = {
    {"editor frame, cursor move", "editor/cursor_move", Floor::MarkedPages, 10, 0},
    {"editor frame, F5 full redraw", "editor/full_redraw", Floor::MarkedPages, 0, 0},
    {"intro frame", "intro/frame", Floor::ClearAndPages, 0, 0},
    {"PresentFrame, all pages dirty", "present/all_dirty", Floor::Frame, 4, 0},
    {"PresentFrame, no page dirty", "present/none_dirty", Floor::None, 0, 0},
    {"ClearFrame", "clear", Floor::Frame, 0, 0},
    {"EmsMap, cache hit", "ems_map/hit", Floor::None, 0, 0},
    {"EmsMap, cache miss", "ems_map/miss", Floor::None, 0, 0},
    {"window A to another bank (4F05h)", "bank_switch", Floor::None, 0, 0},
    {"LoadBrickList, 128 bricks", "library/load", Floor::None, 0, 10},
    {"MatchColour, full palette", "palette/match", Floor::None, 0, 0},
};

uint64_t FloorBytes(const Row& row, const Measured& m) {
  const double pages = m.Counter("pages_marked");
  switch (row.floor) {
    case Floor::None:
      return 0;
    case Floor::Frame:
      return kFrameBytes;
    case Floor::MarkedPages:
      return static_cast<uint64_t>(std::llround(pages * kPageBytes / 8) * 8);
    case Floor::ClearAndPages:
      return kFrameBytes + static_cast<uint64_t>(std::llround(pages * kPageBytes / 8) * 8);
  }
  return 0;
}

std::string Time(double ns) {
  char s[32];
  if (ns < 1e3)
    std::snprintf(s, sizeof s, "%.1f ns", ns);
  else if (ns < 1e6)
    std::snprintf(s, sizeof s, "%.2f us", ns / 1e3);
  else if (ns < 1e9)
    std::snprintf(s, sizeof s, "%.2f ms", ns / 1e6);
  else
    std::snprintf(s, sizeof s, "%.2f s", ns / 1e9);
  return s;
}

std::string Fixed(double v, int decimals) {
  char s[32];
  std::snprintf(s, sizeof s, "%.*f", decimals, v);
  return s;
}

std::string Grouped(uint64_t v) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

constexpr int kColumns = 12;

struct Line {
  std::string cells[kColumns];
};

const char* const kHeads[kColumns] = {"operation", "time/op",        "floor B",   "floor",
                                      "ratio",     "target",         "standing",  "maps (16K cp)",
                                      "map time",  "banks (64K cp)", "bank time", "VPC"};

std::string Count(double calls, double copies) {
  auto number = [](double v) { return Fixed(v, std::fabs(v - std::round(v)) < 0.05 ? 0 : 1); };
  return number(calls) + " (" + number(copies) + ")";
}

}  // namespace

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
  for (const Row& row : kRows) {
    Line line;
    line.cells[0] = row.label;
    auto it = results.find(row.benchmark);
    if (it == results.end()) {
      line.cells[6] = "not run (filtered out, or its code is not built yet)";
      lines.push_back(line);
      continue;
    }
    const Measured& m = it->second;
    if (!m.error.empty()) {
      line.cells[6] = "not measured: " + m.error;
      lines.push_back(line);
      continue;
    }
    line.cells[1] = Time(m.nanoseconds);
    const uint64_t floorBytes = FloorBytes(row, m);
    double ratio = 0;
    if (floorBytes != 0) {
      line.cells[2] = Grouped(floorBytes);
      auto floor = results.find(FloorName(floorBytes));
      if (floor != results.end() && floor->second.error.empty() && floor->second.nanoseconds > 0) {
        line.cells[3] = Time(floor->second.nanoseconds);
        ratio = m.nanoseconds / floor->second.nanoseconds;
        line.cells[4] = Fixed(ratio, 2) + "x";
      }
    } else {
      line.cells[2] = "-";
    }
    std::string standing = "-";
    if (row.maxRatio > 0) {
      line.cells[5] = "<= " + Fixed(row.maxRatio, 0) + "x";
      if (ratio > 0) standing = ratio <= row.maxRatio ? "met" : "MISSED";
    } else if (row.maxMillis > 0) {
      line.cells[5] = "< " + Fixed(row.maxMillis, 0) + " ms";
      standing = m.nanoseconds < row.maxMillis * 1e6 ? "met" : "MISSED";
    } else {
      line.cells[5] = "-";
    }
    line.cells[6] = standing;
    line.cells[7] = Count(m.Counter("maps"), m.Counter("page_copies"));
    line.cells[9] = Count(m.Counter("banks"), m.Counter("bank_copies"));
    // The instrumented pass gives the virtual PC's share; it is applied to the timed figure.
    const double total = m.Counter("vpc_total_ns");
    if (total > 0) {
      const double mapShare = m.Counter("vpc_map_ns") / total;
      const double bankShare = m.Counter("vpc_bank_ns") / total;
      line.cells[8] = Time(mapShare * m.nanoseconds);
      line.cells[10] = Time(bankShare * m.nanoseconds);
      line.cells[11] = Fixed(100 * (mapShare + bankShare), 0) + "%";
    }
    lines.push_back(line);
  }
  for (const ProcessFigure& p : processes) {
    Line line;
    line.cells[0] = p.label;
    line.cells[5] = p.target;
    if (p.unit.empty()) {
      line.cells[6] = "not measured: " + p.note;
    } else {
      line.cells[1] = Fixed(p.value, p.value >= 100 ? 0 : 1) + " " + p.unit;
      line.cells[6] = p.met ? "met" : "MISSED";
      if (!p.note.empty()) line.cells[6] += " (" + p.note + ")";
    }
    lines.push_back(line);
  }

  // Column widths. A long note in the standing column (a row not measured) does not widen
  // the column: it spills over the empty counter cells of its own row.
  size_t width[kColumns];
  for (int c = 0; c < kColumns; ++c) width[c] = std::string(kHeads[c]).size();
  for (const Line& line : lines) {
    for (int c = 0; c < kColumns; ++c) {
      if (c == 6 && line.cells[c].size() > 12) continue;
      width[c] = std::max(width[c], line.cells[c].size());
    }
  }
  auto print = [&](const std::string* cells) {
    std::string out;
    for (int c = 0; c < kColumns; ++c) {
      const std::string& s = cells[c];
      const bool left = c == 0 || c == 6;
      std::string pad(s.size() < width[c] ? width[c] - s.size() : 0, ' ');
      out += left ? s + pad : pad + s;
      if (c + 1 < kColumns) out += "  ";
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    std::puts(out.c_str());
  };
  std::string heads[kColumns];
  for (int c = 0; c < kColumns; ++c) heads[c] = kHeads[c];
  print(heads);
  std::string rule[kColumns];
  for (int c = 0; c < kColumns; ++c) rule[c] = std::string(width[c], '-');
  print(rule);
  for (const Line& line : lines) print(line.cells);
}
