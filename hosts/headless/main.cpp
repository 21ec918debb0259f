// brickyard-headless: the whole program on the virtual PC, keys from a script,
// screenshots on request, the service counters at exit.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "atomic_file.h"
#include "brickyard_version.h"
#include "editor_view.h"
#include "gestures.h"
#include "history.h"
#include "one_line.h"
#include "platform/pc/machine.h"
#include "png_file.h"
#include "script.h"
#include "standard_streams.h"
#include "typist.h"

namespace {

const char kUsage[] =
    "usage: brickyard-headless [-C DIR] (--keys SCRIPT | --script FILE) [--trace FILE]\n"
    "                          [--record FILE]\n"
    "  -C DIR         work in DIR: Bricks.lst, bitmaps and levels are read and saved there\n"
    "  --keys SCRIPT  play the key script given as this argument\n"
    "  --script FILE  play the key script in FILE\n"
    "  --trace FILE   at the end, write the virtual PC's service counters to FILE as JSON\n"
    "  --record FILE  at the end, write every key the run typed, the typist's too, as a key\n"
    "                 script to FILE: played again, it gives the same run\n"
    "  --version      the program's name and version\n"
    "  --help         this text\n"
    "The script is played exactly as the editor was designed: no status is shown, and a level\n"
    "left unsaved when the program ends is not kept (the window, brickyard, and the browser\n"
    "page keep it as recovered-N.lvl and show the level's status).\n";

std::vector<ScriptItem> Items;
size_t Next = 0;
long WaitLeft = 0;
int Status = 0;
Typist TheTypist;
Gestures Pointer(&TheTypist);
History Steps;
std::string Record;    // the run's keys and waits, as a script
long RecordWaits = 0;  // frames with no key since the last recorded key

void Say(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "brickyard-headless: %s\n", OneLine(why).c_str());
}

// Puts a key in the buffer for this frame, and in the record.
void Push(const PcKeystroke& key) {
  if (RecordWaits > 0) Record += "wait " + std::to_string(RecordWaits) + "\n";
  RecordWaits = 0;
  Record += key.character == 0 ? "ext:" + std::to_string(key.scanCode)
                               : "byte:" + std::to_string(key.character);
  Record += "\n";
  pc::PushKeystroke(key.character, key.scanCode);
}

// A frame without a key of the script's own: the typist's next key, if it has one.
void TypistsFrame(const EditorView& view) {
  PcKeystroke key;
  if (TheTypist.AtKeyTest(view, pc::KeystrokesWaiting(), &key)) {
    Push(key);
  } else {
    ++RecordWaits;
  }
}

// Pointer items, loads and saves: handed to the typist, taking no frame.
bool HandToTypist(const ScriptItem& item, const EditorView& view) {
  using Kind = ScriptItem::Kind;
  switch (item.kind) {
    case Kind::Press:
    case Kind::PressSecond:
      Say(Pointer.Down(
          view, item.x, item.y,
          item.kind == Kind::Press ? Gestures::Button::Primary : Gestures::Button::Secondary));
      return true;
    case Kind::Move:
      Say(Pointer.Move(view, item.x, item.y));
      return true;
    case Kind::Release:
      Pointer.Up();
      return true;
    case Kind::Wheel:
      Say(Pointer.Wheel(static_cast<int>(item.steps)));
      return true;
    case Kind::Load:
      Say(TheTypist.Load(item.path));
      return true;
    case Kind::Save:
      Say(TheTypist.Save(item.path));
      return true;
    case Kind::Undo:
      Steps.Undo();
      return true;
    case Kind::Redo:
      Steps.Redo();
      return true;
    default:
      return false;
  }
}

void TakeShot(const std::string& path) {
  std::vector<uint8_t> rgb(pc::kScreenWidth * pc::kScreenHeight * 3);
  pc::VisibleImageRgb(rgb.data());
  if (!WritePngRgb(path, pc::kScreenWidth, pc::kScreenHeight, rgb.data())) {
    std::fprintf(stderr, "brickyard-headless: cannot write screenshot %s\n", path.c_str());
    Status = 1;
  }
}

// Each keyboard test is one step of the script: a keystroke answers yes, a wait no, and
// in a wait the typist types. A keystroke of the script's own cancels the typist's plans,
// as the designer's own key does. Shots are taken when reached, before the step. When the
// script is used up and the typist is done, every test gets Esc, so the program leaves
// through its own Esc path.
void OnHostEvent(pc::HostEvent event) {
  if (event != pc::HostEvent::KeyTest || pc::KeystrokesWaiting() > 0) return;
  EditorView view;
  ReadEditorView(&view);
  TheTypist.See(view);
  const std::string notice = Steps.Notice();
  Steps.AtKeyTest(view, pc::KeystrokesWaiting(), &TheTypist, Pointer.Pressed());
  if (Steps.Notice() != notice) Say(Steps.Notice());
  if (WaitLeft > 0) {
    --WaitLeft;
    TypistsFrame(view);
    return;
  }
  for (;;) {
    if (Next == Items.size()) {
      if (TheTypist.Busy() || Steps.Busy()) {
        TypistsFrame(view);
      } else {
        Push(PcKeystroke{27, 1});
      }
      return;
    }
    const ScriptItem& item = Items[Next];
    if (item.kind == ScriptItem::Kind::Idle && (TheTypist.Busy() || Steps.Busy())) {
      TypistsFrame(view);
      return;
    }
    ++Next;
    if (HandToTypist(item, view)) continue;
    switch (item.kind) {
      case ScriptItem::Kind::Shot:
        if (RecordWaits > 0) Record += "wait " + std::to_string(RecordWaits) + "\n";
        RecordWaits = 0;
        Record += "shot \"" + item.path + "\"\n";
        TakeShot(item.path);
        continue;
      case ScriptItem::Kind::Wait:
        if (item.steps == 0) continue;
        WaitLeft = item.steps - 1;
        TypistsFrame(view);
        return;
      case ScriptItem::Kind::Key:
        TheTypist.Cancel();
        Push(PcKeystroke{item.character, item.scanCode});
        return;
      default:
        continue;
    }
  }
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "brickyard-headless: %s (try --help)\n", OneLine(message).c_str());
  return 2;
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  pc::SetFileNoticeSink(
      [](const char* text) { std::fprintf(stderr, "brickyard-headless: warning: %s\n", text); });
  SetWriteNoticeSink([](const std::string& text) {
    std::fprintf(stderr, "brickyard-headless: warning: %s\n", text.c_str());
  });
  std::string directory, keys, scriptFile, traceFile, recordFile;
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
    if (arg != "-C" && arg != "--keys" && arg != "--script" && arg != "--trace" &&
        arg != "--record") {
      return Usage("unknown option '" + arg + "'");
    }
    if (i + 1 >= argc) return Usage("option " + arg + " needs an argument");
    const std::string value = argv[++i];
    if (arg == "-C") directory = value;
    if (arg == "--keys") keys = value, haveKeys = true;
    if (arg == "--script") scriptFile = value, haveScript = true;
    if (arg == "--trace") traceFile = Absolute(value);
    if (arg == "--record") recordFile = Absolute(value);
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
  if (!directory.empty() && chdir(directory.c_str()) != 0) {
    return Usage("cannot change to folder " + directory);
  }

  pc::PowerOn();
  pc::SetHostHook(OnHostEvent);
  ProgramEntry();

  error.clear();
  if (!recordFile.empty() && !WriteFileAtomically(recordFile, Record, &error)) {
    std::fprintf(stderr, "brickyard-headless: cannot write the record %s: %s\n", recordFile.c_str(),
                 OneLine(error).c_str());
    Status = 1;
  }
  if (!traceFile.empty()) {
    std::FILE* trace = std::fopen(traceFile.c_str(), "wb");
    if (trace == nullptr || std::fprintf(trace, "%s\n", pc::CountersJson().c_str()) < 0 ||
        std::fclose(trace) != 0) {
      std::fprintf(stderr, "brickyard-headless: cannot write trace %s\n", traceFile.c_str());
      Status = 1;
    }
  }
  return Status;
}
