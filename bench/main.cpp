// brickyard-bench: the system's operations on the virtual PC against their memory-copy
// floors, then the whole-process figures of the hosts, printed as one table.
//   brickyard-bench [--scratch DIR] [--headless PATH] [--desktop PATH --display :N
//                   [--xvfb-pid PID]] [--web DIR --web-script PATH --chromium PATH]
//                   [--web-missing REASON] [Google Benchmark flags]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench.h"

// Splits the command line between this program's own options and Google Benchmark's, then measures
// in dependency order: operations, the copy floors sized from their counts, and the hosts judged
// against both. A bad command line returns 2; a missed target or an unmeasured row still returns
// 0.
int main(int argc, char** argv) {
  std::string headless, desktop;
  int xvfb = 0;
  WebPageBench web;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--scratch" || arg == "--headless" || arg == "--desktop" ||
                            arg == "--display" || arg == "--xvfb-pid" || arg == "--web" ||
                            arg == "--web-script" || arg == "--chromium" || arg == "--web-missing";
    // Guards every ++i below: with argc 2 and a lone --web at i = 1, 2 >= 2 stops here before argv
    // is read past its last argument.
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "brickyard-bench: %s needs an argument\n", arg.c_str());
      return 2;
    }
    if (arg == "--scratch") {
      SetScratchRoot(argv[++i]);
    } else if (arg == "--headless") {
      headless = argv[++i];
    } else if (arg == "--desktop") {
      desktop = argv[++i];
    } else if (arg == "--display") {
      // MeasureDesktop looks for DISPLAY in the environment, and the host it spawns inherits it.
      setenv("DISPLAY", argv[++i], 1);
    } else if (arg == "--web") {
      web.page = argv[++i];
    } else if (arg == "--web-script") {
      web.script = argv[++i];
    } else if (arg == "--chromium") {
      web.chromium = argv[++i];
    } else if (arg == "--web-missing") {
      web.missing = argv[++i];
    } else if (arg == "--xvfb-pid") {
      xvfb = std::atoi(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  // Added after the count is taken, so argv ends in a null pointer that restCount leaves out.
  rest.push_back(nullptr);
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

  // Needs the scratch root, so it follows option parsing; building now keeps that work out of the
  // first benchmark that asks for the folder.
  LibraryFolder();
  std::cerr << "brickyard-bench: operations on the virtual PC\n";
  Results results = RunRegistered("");
  std::cerr << "brickyard-bench: memory-copy floors\n";
  // Clears the registered benchmarks, so the operations must already have run.
  MeasureFloors(FloorsNeeded(results), &results);
  std::cerr << "brickyard-bench: whole processes\n";
  std::vector<ProcessFigure> processes = MeasureHeadless(headless, results);
  for (ProcessFigure& figure : MeasureDesktop(desktop, xvfb)) processes.push_back(figure);
  for (ProcessFigure& figure : MeasureWebPage(web)) processes.push_back(figure);
  PrintTable(results, processes);
  benchmark::Shutdown();
  return 0;
}
