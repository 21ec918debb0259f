// Whole-process figures: the headless host through a long scripted session, and the
// desktop host at rest in the editor.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "bench.h"

// Runs the host programs as child processes on a fresh copy of the scratch library and turns what
// they did into table rows. The headless host gets a generated key script, is waited for to its
// exit, and its trace file supplies the counts from which the frame rate and its floor are worked
// out. The desktop host never ends by itself here, so its CPU clock is read twice while it runs
// and it is then told to stop. Both paths report a failure as a note in the row, so the table
// keeps its rows when a host cannot be run.
extern char** environ;

namespace {

constexpr long kSessionFrames = 10000;

// 10,000 keyboard tests: one key every tenth frame, idle frames between. The keys take
// the cursor 24 columns right and back (scrolling the view on the way), place the brush
// every fourth key, step the brush up and down; every thousandth frame is an F5.
std::string SessionScript() {
  // The cycle has 66 entries: 32 going right, plus, 32 going left, minus. In each 32 every fourth
  // is a space, which leaves the 24 cursor steps.
  std::vector<std::string> cycle;
  for (int i = 0; i < 32; ++i) cycle.push_back(i % 4 == 3 ? "space" : "right");
  cycle.push_back("plus");
  for (int i = 0; i < 32; ++i) cycle.push_back(i % 4 == 3 ? "space" : "left");
  cycle.push_back("minus");
  std::ostringstream script;
  script << "# " << kSessionFrames << " frames for brickyard-bench\n";
  for (long key = 0; key < kSessionFrames / 10; ++key) {
    // True for keys 99, 199 and so on, ten in the session. The F5 takes the place of the cycle's
    // entry at that index instead of pushing it back: key 99 would have been entry 33, a left.
    const bool redraw = key % 100 == 99;
    // A key and nine waits make ten frames, so 1,000 of these lines give the 10,000.
    // SessionFloorNs relies on the same proportions when it splits the frames into kinds, so
    // change both together.
    script << (redraw ? "f5" : cycle[static_cast<size_t>(key) % cycle.size()]) << " wait 9\n";
  }
  return script.str();
}

// A number after "name": in the trace's JSON, or -1.
long JsonNumber(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\":");
  if (at == std::string::npos) return -1;
  // Skips the two quotes and the colon besides the name: for 4F05h that is 5 + 3 = 8 characters.
  // strtol passes over blanks before the number.
  return std::strtol(json.c_str() + at + name.size() + 3, nullptr, 10);
}

std::string Fixed0(double v) { return std::to_string(static_cast<long>(std::lround(v))); }
std::string Fixed1(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.1f", v);
  return s;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct Child {
  // Stays -1 when the program could not be started, which callers treat like any other non-zero
  // status.
  int status = -1;
  double seconds = 0;
  long maxRssKiB = 0;
};

// Starts a program by its path, with no PATH search, and blocks until it ends. Standard input and
// output go to /dev/null, while standard error is still the benchmark's own.
Child Spawn(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = arguments;
  std::vector<char*> argv;
  // argv points into the strings of this copy, so the vector must not change or go away before the
  // spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Child child;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this one child, so an earlier, larger child cannot raise its peak
    // memory.
    wait4(pid, &status, 0, &usage);
    child.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A death by signal becomes 128 plus its number, as shells report it: signal 9 gives 137.
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    child.maxRssKiB = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// The session's floor: the marked pages of its frames, each kind at its own row's floor
// (the script's idle frames, its keys as cursor moves, its F5 frames, the intro's frames),
// and the copies its trace counts, at the board's and the card's memcpy floors.
double SessionFloorNs(const Results& results, const std::string& json, long frames, long keyTests) {
  const long keys = kSessionFrames / 10, redraws = keys / 100;
  // With 10,000 key tests the split is 9,000 idle frames, 990 keys and 10 redraws. Presentations
  // beyond the key tests count as the intro's.
  const double kinds[][2] = {
      {static_cast<double>(std::max(0L, frames - keyTests)), FloorNs(results, "intro/frame")},
      {static_cast<double>(keyTests - keys), FloorNs(results, "editor/idle")},
      {static_cast<double>(keys - redraws), FloorNs(results, "editor/cursor_move")},
      {static_cast<double>(redraws), FloorNs(results, "editor/full_redraw")},
  };
  double pages = 0;
  for (const auto& kind : kinds) {
    // One kind without a floor makes the sum too low, so the whole floor is given up; 0 tells the
    // caller to set no target.
    if (kind[1] <= 0) return 0;
    pages += kind[0] * kind[1];
  }
  const double copies = CopyingNs(results, static_cast<double>(JsonNumber(json, "page_copies")),
                                  static_cast<double>(JsonNumber(json, "bank_copies")));
  return copies > 0 ? pages + copies : 0;
}

}  // namespace

std::vector<ProcessFigure> MeasureHeadless(const std::string& headless, const Results& results) {
  ProcessFigure rate{"headless session, 10,000 frames", 0, "", "-", false, ""};
  ProcessFigure memory{"headless session, peak memory", 0, "", "< 32 MiB", false, ""};
  if (headless.empty() || access(headless.c_str(), X_OK) != 0) {
    rate.note = memory.note = "brickyard-headless not found";
    return {rate, memory};
  }
  const std::string folder = ScratchRoot() + "/session";
  const std::string script = folder + ".keys", trace = folder + ".json";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The folder was emptied first because this copy, with default options, fails on a file that
  // already exists. The script and trace lie beside the folder, not in it.
  std::filesystem::copy(LibraryFolder(), folder);
  std::ofstream(script, std::ios::binary) << SessionScript();

  std::vector<double> rates;
  long maxRss = 0, frames = 0, keyTests = 0;
  std::string json;
  for (int run = 0; run < 5; ++run) {
    const Child child = Spawn(
        {headless, "-C", folder, "--script", script, "--trace", trace, "--write-outside-folder"});
    std::ifstream in(trace, std::ios::binary);
    // Replaced on every run, so after the loop the trace and its counts are the last run's, while
    // the rate is the median of the five and the memory their maximum.
    json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (child.status != 0 || json.empty()) {
      rate.note = memory.note =
          "brickyard-headless failed (status " + std::to_string(child.status) + ")";
      return {rate, memory};
    }
    keyTests = JsonNumber(json, "key_tests");
    frames = JsonNumber(json, "4F05h") / 5;  // every presentation selects five banks
    rates.push_back(static_cast<double>(frames) / child.seconds);
    maxRss = std::max(maxRss, child.maxRssKiB);
  }
  std::sort(rates.begin(), rates.end());
  const double fps = rates[rates.size() / 2];
  // Fewer tests than the script has frames means it was not played through, so no rate is given;
  // the memory row is still filled in.
  if (keyTests < kSessionFrames) {
    rate.note = "the editor is not built yet: the session ran " + std::to_string(keyTests) +
                " keyboard tests, " + std::to_string(frames) + " presentations";
  } else {
    rate.value = fps;
    rate.unit = "fr/s";
    rate.note = std::to_string(frames) + " presentations, intro included";
    const double floorNs = SessionFloorNs(results, json, frames, keyTests);
    if (floorNs > 0) {
      const double floorRate = static_cast<double>(frames) / (floorNs / 1e9);
      // The session may take 1.2 times its floor: a floor of 1,200 fr/s asks for 1,000, and a run
      // at exactly that shows a ratio of 1.20x.
      rate.target = ">= " + Fixed0(floorRate / 1.2) + " fr/s";
      rate.met = fps >= floorRate / 1.2;
      char ratio[32];
      std::snprintf(ratio, sizeof ratio, "%.2fx", floorRate / fps);
      rate.note += "; floor+copies " + Fixed0(floorRate) + " fr/s, ratio " + ratio;
    }
  }
  memory.value = static_cast<double>(maxRss) / 1024;
  memory.unit = "MiB";
  memory.met = memory.value < 32;
  memory.note = "max RSS";
  return {rate, memory};
}

namespace {

// Nanoseconds the process has run on a CPU, from /proc/PID/schedstat; -1 when it is gone.
double CpuNanoseconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  // A missing file fails the read too, so an xvfb of 0 gives -1 and its share is left out of the
  // note.
  if (!(in >> ns)) return -1;
  return ns;
}

constexpr double kSettleSeconds = 3;  // the window opens, the intro plays, the editor starts
constexpr double kIdleSeconds = 10;

// The desktop host at rest in the editor: its CPU time over 10 s as a share of one core.
ProcessFigure IdleShare(const std::string& desktop, int scale, double limit, int xvfb) {
  ProcessFigure figure{"desktop idle in the editor, " + std::to_string(scale) + "x",
                       0,
                       "",
                       "<= " + Fixed0(limit) + "% core",
                       false,
                       ""};
  // The program's own work at rest: an editor frame with no key, at 60 refreshes a second.
  figure.floorOf = "editor/idle";
  figure.floorRate = 60;
  const std::string folder = ScratchRoot() + "/desktop";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy(LibraryFolder(), folder);
  // Spawn is no use here, since it waits for the exit and this host has to be sampled while it
  // runs.
  std::vector<std::string> arguments = {desktop, "-C", folder, "--scale", std::to_string(scale)};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) {
    figure.note = "cannot start " + desktop;
    return figure;
  }
  Sleep(kSettleSeconds);
  const double hostStart = CpuNanoseconds(pid), serverStart = CpuNanoseconds(xvfb);
  Sleep(kIdleSeconds);
  const double hostEnd = CpuNanoseconds(pid), serverEnd = CpuNanoseconds(xvfb);
  int status = 0;
  // A child that has exited keeps its /proc entry until it is reaped, so good clock readings alone
  // do not prove it was still running. If this call reaps it, the pid is no longer ours to signal.
  const bool running = waitpid(pid, &status, WNOHANG) == 0;
  if (running) {
    kill(pid, SIGTERM);
    // Waits for the end, so that the host is gone before the next scale empties and refills the
    // same folder.
    waitpid(pid, &status, 0);
  }
  if (!running || hostStart < 0 || hostEnd < 0) {
    figure.note = "the desktop host ended before the measurement did";
    return figure;
  }
  // For example, 50 ms of CPU time over the 10 s is 5e7 / 1e10, or 0.5% of a core.
  figure.value = 100 * (hostEnd - hostStart) / (kIdleSeconds * 1e9);
  figure.unit = "% core";
  figure.met = figure.value <= limit;
  figure.note = "over " + Fixed0(kIdleSeconds) + " s after " + Fixed0(kSettleSeconds) + " s";
  if (serverStart >= 0 && serverEnd >= 0) {
    figure.note += "; Xvfb " + Fixed1(100 * (serverEnd - serverStart) / (kIdleSeconds * 1e9)) + "%";
  }
  return figure;
}

}  // namespace

std::vector<ProcessFigure> MeasureDesktop(const std::string& desktop, int xvfb) {
  if (desktop.empty() || access(desktop.c_str(), X_OK) != 0 || std::getenv("DISPLAY") == nullptr) {
    ProcessFigure one{"desktop idle in the editor, 1x", 0, "", "<= 1% core", false, ""};
    ProcessFigure two{"desktop idle in the editor, 2x", 0, "", "<= 1% core", false, ""};
    // A missing program is named before a missing display.
    one.note = two.note = desktop.empty() || access(desktop.c_str(), X_OK) != 0
                              ? "the desktop host (brickyard) is not built yet"
                              : "no X display (Xvfb) to run it on";
    return {one, two};
  }
  // A braced list is evaluated from left to right, so the 1x host has ended before the 2x one
  // starts; they share a folder and would disturb each other's figures.
  return {IdleShare(desktop, 1, 1, xvfb), IdleShare(desktop, 2, 1, xvfb)};
}
