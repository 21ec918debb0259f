// brickyard-headless: the whole program on the virtual PC, keys from a script,
// screenshots on request, the service counters at exit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "atomic_file.h"
#include "brickyard_version.h"
#include "one_line.h"
#include "paths.h"
#include "platform/pc/machine.h"
#include "png_file.h"
#include "script.h"
#include "standard_streams.h"

namespace {

const char kUsage[] =
    "usage: brickyard-headless [-C DIR] (--keys SCRIPT | --script FILE) [--trace FILE]\n"
    "  -C DIR         work in DIR: Bricks.lst, bitmaps and levels are read and saved there\n"
    "  --keys SCRIPT  play the key script given as this argument\n"
    "  --script FILE  play the key script in FILE\n"
    "  --trace FILE   at the end, write the virtual PC's service counters to FILE as JSON\n"
    "  --version      the program's name and version\n"
    "  --help         this text\n"
    "The script is played exactly as the editor was designed: no status is shown, and a level\n"
    "left unsaved when the program ends is not kept (the window, brickyard, and the browser\n"
    "page keep it as recovered-N.lvl and show the level's status).\n";

std::vector<ScriptItem> Items;
size_t Next = 0;
long WaitLeft = 0;
int Status = 0;

void TakeShot(const std::string& path) {
  std::vector<uint8_t> rgb(pc::kScreenWidth * pc::kScreenHeight * 3);
  pc::VisibleImageRgb(rgb.data());
  if (!WritePngRgb(path, pc::kScreenWidth, pc::kScreenHeight, rgb.data())) {
    std::fprintf(stderr, "brickyard-headless: cannot write screenshot %s\n", path.c_str());
    Status = 1;
  }
}

// Each keyboard test is one step of the script: a keystroke answers yes, a wait no.
// Shots are taken when reached, before the step. When the script is used up, every
// test gets Esc, so the program leaves through its own Esc path.
void OnHostEvent(pc::HostEvent event) {
  if (event != pc::HostEvent::KeyTest || pc::KeystrokesWaiting() > 0) return;
  if (WaitLeft > 0) {
    --WaitLeft;
    return;
  }
  for (;;) {
    if (Next == Items.size()) {
      pc::PushKeystroke(27, 1);
      return;
    }
    const ScriptItem& item = Items[Next++];
    switch (item.kind) {
      case ScriptItem::Kind::Shot:
        TakeShot(item.path);
        continue;
      case ScriptItem::Kind::Wait:
        if (item.steps == 0) continue;
        WaitLeft = item.steps - 1;
        return;
      case ScriptItem::Kind::Key:
        pc::PushKeystroke(item.character, item.scanCode);
        return;
    }
  }
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "brickyard-headless: %s (try --help)\n", OneLine(message).c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  pc::SetFileNoticeSink(
      [](const char* text) { std::fprintf(stderr, "brickyard-headless: warning: %s\n", text); });
  SetWriteNoticeSink([](const std::string& text) {
    std::fprintf(stderr, "brickyard-headless: warning: %s\n", text.c_str());
  });
  std::string directory, keys, scriptFile, traceFile, tracePath;
  bool haveKeys = false, haveScript = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("brickyard-headless " BRICKYARD_VERSION_TEXT);
      return 0;
    }
    if (arg != "-C" && arg != "--keys" && arg != "--script" && arg != "--trace") {
      return Usage("unknown option '" + arg + "'");
    }
    if (i + 1 >= argc) return Usage("option " + arg + " needs an argument");
    const std::string value = argv[++i];
    if (arg == "-C") directory = value;
    if (arg == "--keys") keys = value, haveKeys = true;
    if (arg == "--script") scriptFile = value, haveScript = true;
    if (arg == "--trace") traceFile = value, tracePath = AbsolutePath(value);  // before -C
  }
  if (haveKeys == haveScript) return Usage("give exactly one of --keys and --script");
  if (haveScript) {
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) return Usage("cannot read script " + scriptFile);
    // A folder opens, and its first read throws.
    try {
      keys.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      return Usage("cannot read script " + scriptFile);
    }
    if (in.bad()) return Usage("cannot read script " + scriptFile);
  }
  std::string error;
  if (!ParseScript(keys, &Items, &error)) return Usage(error);
  if (!directory.empty() && !ChangeFolder(directory)) {
    return Usage("cannot change to folder " + directory);
  }

  pc::PowerOn();
  pc::SetHostHook(OnHostEvent);
  ProgramEntry();

  if (!traceFile.empty()) {
    std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
    if (trace == nullptr || std::fprintf(trace, "%s\n", pc::CountersJson().c_str()) < 0 ||
        std::fclose(trace) != 0) {
      std::fprintf(stderr, "brickyard-headless: cannot write trace %s\n", traceFile.c_str());
      Status = 1;
    }
  }
  return Status;
}
