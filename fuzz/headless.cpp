// Fuzz target: brickyard-headless as a whole, in this process: its command line (arguments
// separated by NUL bytes; after two NULs in a row, the rest is the file "s", for --script)
// on the editor fixture. Refused: status 2, one line on standard error, nothing written.
// Run: the script's steps, each one keyboard test, then Esc; every screenshot it names
// taken; the trace, when asked for, the counters as the run left them. --help and --version
// print and write nothing.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bmp_maker.h"
#include "editor_fixture.h"
#include "fuzz_support.h"
#include "program_state.h"

#define main HeadlessMain
#include "main.cpp"
#undef main

namespace {

std::string Scratch;

// Every file under the scratch folder with its bytes ("d/x" for the folder d).
std::map<std::string, std::string> Files(const std::string& folder = ".") {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder == "." ? name : folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      files[path + "/"] = "";
      for (const auto& inner : Files(path)) files.insert(inner);
    } else {
      std::ifstream in(path, std::ios::binary);
      files[path] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  closedir(dir);
  return files;
}

// A folder reads as nothing.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
  }
  return bytes;
}

size_t Lines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

bool PlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = MakeScratchFolder("headless");
  std::atexit([] {
    std::remove((Scratch + "-out").c_str());
    std::remove((Scratch + "-err").c_str());
  });
  InScratchFolder here;
  WriteEditorFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(std::string("\0\0", 2));
  const std::string line = input.substr(0, split);
  const std::string scriptFile = split == std::string::npos ? "" : input.substr(split + 2);
  std::vector<std::string> arguments = {"brickyard-headless"};
  for (size_t at = 0; at <= line.size();) {
    const size_t end = std::min(line.find('\0', at), line.size());
    arguments.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (line.empty()) arguments.pop_back();

  InScratchFolder here;
  RestoreEditorFixture();
  if (!WriteBytes("s", scriptFile)) Fail("cannot write s", "set-up");

  // What the run would do, so that it stays in the scratch folder and ends soon: every
  // path a plain name, at most a few hundred steps.
  std::string keys, folder, trace;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg != "-C" && arg != "--keys" && arg != "--script" && arg != "--trace") continue;
    if (i + 1 == arguments.size()) break;
    const std::string& value = arguments[++i];
    if (arg != "--keys" && !PlainName(value)) return 0;
    if (arg == "-C") folder = value;
    if (arg == "--keys") keys = value;
    if (arg == "--script") keys = ReadAll(value);
    if (arg == "--trace") trace = value;
  }
  std::vector<ScriptItem> steps;
  std::string ignored;
  const bool readable = ParseScript(keys, &steps, &ignored);
  long keyTests = 0, keyReads = 0;
  bool quits = false;
  for (const ScriptItem& step : steps) {
    if (step.kind == ScriptItem::Kind::Shot && !PlainName(step.path)) return 0;
    if (step.kind == ScriptItem::Kind::Wait) keyTests += step.steps;
    if (step.kind != ScriptItem::Kind::Key) continue;
    ++keyTests;
    keyReads += step.character == 0 ? 2 : 1;
    quits = quits || step.character == 27;
  }
  if (keyTests > 300) return 0;

  const std::map<std::string, std::string> before = Files();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Items.clear();
  Next = 0;
  WaitLeft = 0;
  Status = 0;
  TheTypist = Typist();
  Pointer = Gestures(&TheTypist);
  Steps = History();
  Record.clear();
  RecordWaits = 0;
  WriteAnywhere = false;
  WorkingFolder.clear();
  ResetProgramState();
  const std::string outPath = Scratch + "-out", errPath = Scratch + "-err";
  int status;
  {
    Redirected out(1, outPath.c_str());
    Redirected err(2, errPath.c_str());
    status = HeadlessMain(static_cast<int>(arguments.size()), argv.data());
  }
  // -C has moved the process into its folder.
  if (chdir(Scratch.c_str()) != 0) Fail("cannot return to " + Scratch, "set-up");
  const std::string out = ReadAll(outPath), err = ReadAll(errPath);
  const std::map<std::string, std::string> after = Files();
  const std::string said = " (said: " + err + ")";

  if (status == 2) {
    if (Lines(err) != 1 || err.back() != '\n' || !out.empty())
      Fail("a refusal that is not one line on standard error" + said, "headless");
    if (after != before) Fail("a refusal wrote files" + said, "headless");
    return 0;
  }
  if (status != 0 && status != 1) Fail("status " + std::to_string(status) + said, "headless");
  if (out.rfind("usage:", 0) == 0 || out.rfind("brickyard-headless ", 0) == 0) {
    if (status != 0 || !err.empty() || after != before ||
        Lines(out) != (out[0] == 'u' ? Lines(kUsage) : 1))
      Fail("--help or --version did more than print: " + out, "headless");
    return 0;
  }
  if (!readable) Fail("ran a script its reader refuses" + said, "headless");
  if (out != "Cya...\n") Fail("standard output: " + out, "headless");
  if ((status == 1) != !err.empty()) Fail("status " + std::to_string(status) + said, "headless");
  if (status == 0 && !trace.empty() && ReadAll(trace) != pc::CountersJson() + "\n")
    Fail("the trace is not the counters of the run", "headless");
  if (quits) return 0;  // Esc in the script may end the editor before its last step
  const pc::Counters& c = pc::GetCounters();
  const auto tests = static_cast<long>(c.keyTests), reads = static_cast<long>(c.keyReads);
  // After the last step, one Esc ends the editor, or two when it closes the prompt first.
  if (tests < keyTests + 1 || tests > keyTests + 2 || reads != keyReads + (tests - keyTests))
    Fail("the run made " + std::to_string(tests) + " keyboard tests and " + std::to_string(reads) +
             " reads for " + std::to_string(keyTests) + " steps with " + std::to_string(keyReads) +
             " reads",
         "headless");
  if (status == 0) {
    const std::string in = folder.empty() ? "" : folder + "/";
    for (const ScriptItem& step : steps) {
      // The trace is written last, over a screenshot of the same name.
      const bool traced = folder.empty() && step.path == trace;
      if (step.kind == ScriptItem::Kind::Shot && !traced &&
          ReadAll(in + step.path).rfind("\x89PNG", 0) != 0)
        Fail("no screenshot at " + in + step.path, "headless");
    }
  }
  return 0;
}
