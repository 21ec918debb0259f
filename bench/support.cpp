// The machine, the virtual PC's counters, the scratch library and the result collector.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/app.h"
#include "bench.h"
#include "display/display.h"
#include "palette/palette.h"
#include "program_state.h"

// Prepares what a benchmark needs and gathers what it yields: a restarted machine, per-operation
// counts of the virtual PC's work, a generated brick library on disk, and a reporter that turns
// the framework's runs into a Results map. Two PcNow snapshots, taken before and after the work,
// go to ReportPcWork, whose counters travel through Collector into Results, where the table looks
// them up by the same names. The library is built once under the scratch root, so SetScratchRoot
// has to come before the first call to LibraryFolder.
void StartMachine() {
  pc::PowerOn();
  pc::SetHostHook(nullptr);
  ResetProgramState();
  StartUp();
}

pc::Counters PcNow() { return pc::GetCounters(); }

// The snapshots are subtracted as unsigned numbers, so from must be the earlier one or the
// difference wraps. Growth of 40 maps over 20 operations is reported as 2.
void ReportPcWork(benchmark::State& state, const pc::Counters& from, const pc::Counters& to,
                  double operations) {
  if (operations <= 0) return;
  auto per = [&](uint64_t a, uint64_t b) { return static_cast<double>(b - a) / operations; };
  state.counters["maps"] = per(from.ems44, to.ems44);
  state.counters["page_copies"] = per(from.emsPageCopies, to.emsPageCopies);
  state.counters["banks"] = per(from.vesa4F05, to.vesa4F05);
  state.counters["bank_copies"] = per(from.bankCopies, to.bankCopies);
}

int MarkedPages() {
  int pages = 0;
  for (int p = 0; p < kFramePages; ++p) pages += PageDirty[p] != 0;
  return pages;
}

// ---- Scratch files ----

static std::string Scratch;

void SetScratchRoot(const std::string& folder) {
  // Made absolute so that a later change of the working directory does not move the scratch files.
  Scratch = std::filesystem::absolute(folder).string();
  std::filesystem::create_directories(Scratch);
}

const std::string& ScratchRoot() {
  if (Scratch.empty()) SetScratchRoot(std::filesystem::temp_directory_path() / "brickyard-bench");
  return Scratch;
}

namespace {

// Low byte first, the byte order of BMP header fields; Put32 relies on it and writes its low half
// first.
void Put16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A 24-bit bottom-up BMP of 32 x 16 pixels; pixel(i) gives the 8-bit (red, green, blue)
// of the i-th pixel in file order.
template <typename Pixel>
std::string ShortBrickBmp(Pixel pixel) {
  // A row takes 32 x 3 = 96 bytes, already a multiple of 4, so the format needs no padding after
  // it. With 54 header bytes the file is 54 + 1,536 = 1,590 bytes.
  const uint32_t pixelBytes = 32 * 16 * 3;
  std::string s = "BM";
  Put32(&s, 54 + pixelBytes);
  Put32(&s, 0);
  Put32(&s, 54);
  Put32(&s, 40);
  Put32(&s, 32);
  Put32(&s, 16);
  Put16(&s, 1);
  Put16(&s, 24);
  Put32(&s, 0);
  Put32(&s, pixelBytes);
  Put32(&s, 2835);
  Put32(&s, 2835);
  Put32(&s, 0);
  Put32(&s, 0);
  for (int i = 0; i < 32 * 16; ++i) {
    uint8_t rgb[3];
    pixel(i, rgb);
    // BMP stores blue first, so the callback's red, green, blue is written in reverse.
    s.push_back(static_cast<char>(rgb[2]));
    s.push_back(static_cast<char>(rgb[1]));
    s.push_back(static_cast<char>(rgb[0]));
  }
  return s;
}

// Colours whose 5-bit components are all even lie at least 16 apart on the 6-bit scale,
// so each claims an entry of its own, once it is also more than 4 from every default colour.
std::vector<std::array<uint8_t, 3>> DistinctColours() {
  std::vector<std::array<uint8_t, 3>> colours;
  for (int r = 0; r < 32; r += 2) {
    for (int g = 0; g < 32; g += 2) {
      for (int b = 0; b < 32; b += 2) {
        bool far = true;
        // The last eight defaults are the first eight plus 32 in each component. Doubling r, g and
        // b puts them on the same 6-bit scale; a candidate off by 2 in one component has squared
        // distance 4 and is dropped, one off by 2 and 1 has 5 and stays.
        for (int i = 0; i < 16 && far; ++i) {
          const int dr = DefaultColours[i % 8][0] + (i >= 8 ? 32 : 0) - 2 * r;
          const int dg = DefaultColours[i % 8][1] + (i >= 8 ? 32 : 0) - 2 * g;
          const int db = DefaultColours[i % 8][2] + (i >= 8 ? 32 : 0) - 2 * b;
          far = dr * dr + dg * dg + db * db > 4;
        }
        if (!far) continue;
        colours.push_back(
            {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
      }
    }
  }
  // Spread over the cube rather than ramping one component.
  std::vector<std::array<uint8_t, 3>> picked;
  // Erasing each pick keeps the colours distinct and shifts the rest down, so the first picks are
  // entries 0, 18 and 36 of the original list. The modulo keeps the index inside the shrinking
  // list.
  for (size_t i = 0; picked.size() < kLibraryColours; i += 17) {
    picked.push_back(colours[i % colours.size()]);
    colours.erase(colours.begin() + static_cast<long>(i % colours.size()));
  }
  return picked;
}

}  // namespace

const std::string& LibraryFolder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  folder = ScratchRoot() + "/library";
  // Clears what an earlier run left, so the folder holds just the files written below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto colours = DistinctColours();
  std::string list = "; 128 short bricks, 239 colours\r\n";
  for (int brick = 0; brick < kLibraryBricks; ++brick) {
    char name[32];
    std::snprintf(name, sizeof name, "brick%03d.bmp", brick);
    list += std::string(name) + "\r\n";
    // Eight bands of four columns; brick b starts at colour 2b, so the 239 colours are
    // all claimed, a few new ones with each brick.
    const std::string bmp = ShortBrickBmp([&](int i, uint8_t* rgb) {
      // Brick 0 shows colours 0 to 7 and brick 1 colours 2 to 9, so neighbours share six; past
      // colour 238 the index wraps to 0.
      const auto& c = colours[(2 * brick + (i % 32) / 4) % kLibraryColours];
      // The 4 puts the value in the middle of the eight that share its top five bits: 30 becomes
      // 244, within 240 to 247.
      for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>((c[k] << 3) | 4);
    });
    std::ofstream(folder + "/" + name, std::ios::binary) << bmp;
  }
  std::ofstream(folder + "/Bricks.lst", std::ios::binary) << list;
  return folder;
}

// ---- Collecting results ----

namespace {

class Collector : public benchmark::BenchmarkReporter {
 public:
  explicit Collector(Results* results) : results_(results) {}
  bool ReportContext(const Context&) override { return true; }
  // Keeps one figure for each benchmark: the median when it was repeated, the lone run when it was
  // not. Failed runs pass the filter too, so that their message reaches the table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single && !run.error_occurred) continue;
      // The key is the function name alone, so runs differing just in their arguments would
      // overwrite each other.
      Measured& m = (*results_)[run.run_name.function_name];
      if (run.error_occurred) {
        m.error = run.error_message;
        continue;
      }
      // The adjusted time is per iteration in the run's own unit, hence the scaling: 2.5 in
      // microseconds is stored as 2500.
      m.nanoseconds = run.GetAdjustedRealTime() * ToNanoseconds(run.time_unit);
      for (const auto& [name, counter] : run.counters) m.counters[name] = counter.value;
      // Progress goes to standard error, leaving standard output to the table.
      std::cerr << "  " << run.run_name.function_name << "\n";
    }
  }

 private:
  static double ToNanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1;
  }
  Results* results_;
};

}  // namespace

Results RunRegistered(const std::string& filter) {
  Results results;
  Collector collector(&results);
  if (filter.empty()) {
    benchmark::RunSpecifiedBenchmarks(&collector);  // --benchmark_filter
  } else {
    benchmark::RunSpecifiedBenchmarks(&collector, filter);
  }
  return results;
}
