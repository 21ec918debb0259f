// brickyard-headless: the whole program on the virtual PC, keys from a script,
// screenshots on request, the service counters at exit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "inside_folder.h"
#include "one_line.h"
#include "path_bytes.h"
#include "paths.h"
#include "platform/pc/machine.h"
#include "png_file.h"
#include "script.h"
#include "standard_streams.h"
#include "typist.h"

namespace {

const char kUsage[] =
    "usage: brickyard-headless [-C DIR] (--keys SCRIPT | --script FILE) [--trace FILE]\n"
    "                          [--record FILE] [--write-outside-folder]\n"
    "  -C DIR         work in DIR: Bricks.lst, bitmaps and levels are read and saved there\n"
    "  --keys SCRIPT  play the key script given as this argument\n"
    "  --script FILE  play the key script in FILE (a regular file of at most 16 MiB)\n"
    "  --trace FILE   at the end, write the virtual PC's service counters to FILE as JSON\n"
    "  --record FILE  at the end, write every key the run typed, the typist's too, as a key\n"
    "                 script to FILE: played again, it gives the same run\n"
    "  --write-outside-folder\n"
    "                 let shots, the trace and the record be written outside their folder (DIR\n"
    "                 for shots, the folder the command started in for the trace and record)\n"
    "  --version      the program's name and version\n"
    "  --help         this text\n"
    "The script is played exactly as the editor was designed: no status is shown, and a level\n"
    "left unsaved when the program ends is not kept (the window, brickyard, and the browser\n"
    "page keep it as recovered-N.lvl and show the level's status).\n"
    "A script is tokens separated by white space; # starts a comment to the end of the line.\n"
    "  up down left right home end pgup pgdn ins del   the arrows and the keys beside them\n"
    "  f1 ... f10  shift+f1 ... shift+f10              function keys (shift+f1 saves,\n"
    "                                                  shift+f2 loads, f5 redraws)\n"
    "  esc enter backspace tab space plus minus        those keys (plus, minus: + and -)\n"
    "  byte:N      the character byte N (1..255)       ext:N   an extended key, scan code N\n"
    "  \"text\"      one keystroke per byte of text      wait N  N keyboard tests with no key\n"
    "  shot FILE   a 640 x 480 PNG of the screen as it stands\n"
    "  press X Y  press2 X Y  move X Y  release        the mouse: the first or second button\n"
    "                                                  at pixel (X, Y), a drag, the release\n"
    "  wheel N     the wheel, N notches (negative: down)\n"
    "  load NAME  save NAME  undo  redo                Shift+F2 or Shift+F1 with the name;\n"
    "                                                  Ctrl+Z, Ctrl+Y of the window\n"
    "  idle        wait until the typist is done: it types the tokens above as keys, one at\n"
    "              each keyboard test with no key of the script's own\n"
    "Key names may be given in any case. Example:\n"
    "  brickyard-headless -C levels --keys 'plus space shift+f1 \"one.lvl\" enter'\n";

// A script file larger than this is refused unread: no script of key steps comes near it.
constexpr uintmax_t kMostScriptBytes = 16u << 20;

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
bool WriteAnywhere = false;
std::string WorkingFolder;

void TakeShot(const std::string& path) {
  if (!WriteAnywhere && !IsInsideFolder(WorkingFolder, ShortPathForm(path, kPathSystem))) {
    std::fprintf(stderr,
                 "brickyard-headless: screenshot %s is outside the folder the script works in "
                 "(--write-outside-folder allows it)\n",
                 OneLine(path).c_str());
    Status = 1;
    return;
  }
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

// Returns 2 so that main can report and leave in one statement; a bad option or script thus
// differs from the 1 of a failed shot or trace.
int Usage(const std::string& message) {
  std::fprintf(stderr, "brickyard-headless: %s (try --help)\n", OneLine(message).c_str());
  return 2;
}

// The current folder by the programs' byte names (UTF-8 on Windows, whatever its code page).
std::string Here() {
  const std::string here = CurrentFolder();
  return here.empty() ? "." : here;
}

// The script file's bytes: a regular file (never a device, a pipe or a folder, which could
// be read without end) of at most kMostScriptBytes. False with the reason in *error.
bool ReadScript(const std::string& name, std::string* keys, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path = PathFromBytes(name);
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    *error = "cannot read script " + name;
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = "script " + name + " is not a regular file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMostScriptBytes) {
    *error = "script " + name + " is larger than 16 MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read script " + name;
    return false;
  }
  // Read up to one byte past the limit, in case the file grew since its size was taken.
  keys->resize(static_cast<size_t>(kMostScriptBytes) + 1);
  in.read(keys->data(), static_cast<std::streamsize>(keys->size()));
  if (in.bad()) {
    *error = "cannot read script " + name;
    return false;
  }
  keys->resize(static_cast<size_t>(in.gcount()));
  if (keys->size() > kMostScriptBytes) {
    *error = "script " + name + " is larger than 16 MiB";
    return false;
  }
  return true;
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
    if (arg == "--write-outside-folder") {
      WriteAnywhere = true;
      continue;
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
    if (arg == "--trace") traceFile = AbsolutePath(value);  // before -C
    if (arg == "--record") recordFile = AbsolutePath(value);
  }
  if (haveKeys == haveScript) return Usage("give exactly one of --keys and --script");
  std::string error;
  if (haveScript && !ReadScript(scriptFile, &keys, &error)) return Usage(error);
  if (!ParseScript(keys, &Items, &error)) return Usage(error);
  if (!traceFile.empty() && !WriteAnywhere &&
      !IsInsideFolder(Here(), ShortPathForm(traceFile, kPathSystem))) {
    return Usage("trace " + traceFile +
                 " is outside the folder the command started in (--write-outside-folder "
                 "allows it)");
  }
  if (!recordFile.empty() && !WriteAnywhere &&
      !IsInsideFolder(Here(), ShortPathForm(recordFile, kPathSystem))) {
    return Usage("record " + recordFile +
                 " is outside the folder the command started in (--write-outside-folder "
                 "allows it)");
  }
  if (!directory.empty() && !ChangeFolder(directory)) {
    return Usage("cannot change to folder " + directory);
  }
  WorkingFolder = Here();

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
    if (!WriteFileAtomically(traceFile, pc::CountersJson() + "\n", &error)) {
      std::fprintf(stderr, "brickyard-headless: cannot write trace %s\n", traceFile.c_str());
      Status = 1;
    }
  }
  return Status;
}
