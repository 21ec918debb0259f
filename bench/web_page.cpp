// The browser page at rest in the editor: its share of a core in headless Chromium
// against a bare page that only runs a requestAnimationFrame loop, both measured in the
// same run by hosts/web/tests/rest_bench.mjs (the DevTools protocol's TaskDuration).
#include <cstdio>
#include <string>

#include "bench.h"

namespace {

constexpr double kMaxRatio = 2;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The number after "key": in the script's one line of JSON; false when it is missing.
bool JsonNumber(const std::string& json, const std::string& key, double* value) {
  const size_t at = json.find("\"" + key + "\":");
  return at != std::string::npos &&
         std::sscanf(json.c_str() + at + key.size() + 3, "%lf", value) == 1;
}

}  // namespace

std::vector<ProcessFigure> MeasureWebPage(const WebPageBench& bench) {
  ProcessFigure figure{
      "browser page at rest in the editor", 0, "", "<= 2x bare rAF page", false, ""};
  if (bench.page.empty()) {
    figure.note =
        bench.missing.empty() ? "the browser page is not built (make web)" : bench.missing;
    return {figure};
  }
  const std::string command = "node " + Quoted(bench.script) + " --web " + Quoted(bench.page) +
                              " --chromium " + Quoted(bench.chromium) + " --seconds 10 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  if (pipe != nullptr) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  }
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  double page = 0, bare = 0, ratio = 0;
  if (status != 0 || !JsonNumber(output, "page", &page) || !JsonNumber(output, "bare", &bare) ||
      !JsonNumber(output, "ratio", &ratio)) {
    figure.note = "rest_bench.mjs failed: " + output.substr(0, 200);
    return {figure};
  }
  char note[160];
  std::snprintf(note, sizeof note, "bare page %.1f%% core in the same run; ratio %.2f; over 10 s",
                100 * bare, ratio);
  figure.value = 100 * page;
  figure.unit = "% core";
  figure.met = ratio <= kMaxRatio;
  figure.note = note;
  return {figure};
}
