// The editor fuzz targets' scratch folder and their watched editor run.
#include "editor_fixture.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/app.h"
#include "bmp_maker.h"
#include "editor/editor.h"
#include "editor_watch.h"
#include "fuzz_support.h"
#include "key_stream.h"
#include "platform/pc/machine.h"
#include "program_state.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICKYARD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRICKYARD_ASAN 1
#endif
#ifdef BRICKYARD_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

struct FixtureFile {
  const char* name;
  std::string bytes;
};

const std::vector<FixtureFile>& Files() {
  static const std::vector<FixtureFile> files = {
      {"a", MakeBrickBmp(16, 31, 3)},
      {"b", MakeBrickBmp(16, 32, 12)},
      {"t", MakeBrickBmp(32, 33, 4)},
      {"u", MakeBrickBmp(32, 34, 20)},
      {"Bricks.lst", MakeBrickList({"a", "b", "t", "u"})},
      {"l", FixtureLevel()},
      {"x", BrokenLevel()},
      {"w", std::string(100, '\2')}};
  return files;
}

}  // namespace

std::string FixtureLevel() {
  std::string level(640, '\0');
  for (int x = 0; x < 32; ++x) {
    level[static_cast<size_t>(x)] = static_cast<char>(1 + x % 2);           // row 0: short
    level[static_cast<size_t>(5 * 32 + x)] = static_cast<char>(3 + x % 2);  // row 5: tall
    level[static_cast<size_t>(18 * 32 + x)] = static_cast<char>(x % 3 == 0 ? 3 : 0);  // row 18
  }
  return level;
}

std::string BrokenLevel() {
  std::string level(640, '\0');
  for (int x = 0; x < 32; ++x) {
    level[static_cast<size_t>(19 * 32 + x)] = static_cast<char>(3 + x % 2);  // tall on row 19
    level[static_cast<size_t>(7 * 32 + x)] = 4;                              // tall ...
    level[static_cast<size_t>(8 * 32 + x)] = static_cast<char>(1 + x % 4);   // ... with codes under
    level[static_cast<size_t>(12 * 32 + x)] = static_cast<char>(5 + x * 8);  // beyond the library
  }
  return level;
}

void WriteEditorFixture() {
  for (const FixtureFile& file : Files()) {
    if (!WriteBytes(file.name, file.bytes))
      Fail(std::string("cannot write ") + file.name, "set-up");
  }
  mkdir("d", 0755);
}

void RestoreEditorFixture() {
  std::set<std::string> keep = {".", "..", "d"};
  for (const FixtureFile& file : Files()) keep.insert(file.name);
  std::vector<std::string> extra;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) {
      if (keep.count(entry->d_name) == 0) extra.push_back(entry->d_name);
    }
    closedir(folder);
  }
  std::error_code ignored;
  for (const std::string& name : extra) std::filesystem::remove_all(name, ignored);
  WriteEditorFixture();
}

// The editor runs on a stack of its own. At its first keyboard test, once it has powered
// on, started up and loaded the library, the machine, the program's variables, the watch
// and the used part of that stack are kept; each input puts them back and resumes the
// editor inside that same keyboard test. So every input starts from the state a fresh
// run reaches there, and a saved input reproduces a finding on its own. A second point is
// kept at the second keyboard test, after a first frame with no key (whose full redraw
// costs more than a short input's other frames): an input that starts with no key starts
// there, as its first frame would end the same way.
namespace {

constexpr size_t kStackBytes = size_t{1} << 20;
constexpr size_t kGuardBytes = 4096;
// Below the frame that keeps the state lie the frames of the switch itself.
constexpr uintptr_t kBelowFrame = 16384;
constexpr int kPoints = 2;

struct Point {
  ucontext_t resume;
  std::shared_ptr<const pc::MachineState> machine;
  ProgramState program;
  uintptr_t from = 0;  // the stack kept: [from, top)
  std::vector<uint8_t> stack;
  std::vector<uint8_t> shadow;  // the sanitizer's marks for those bytes
  EditorWatch watch;
  uint64_t tests = 0;
};

struct Session {
  int kept = 0;  // points kept so far
  bool starting = false;
  uint8_t* stack = nullptr;  // kStackBytes, above a guard page
  ucontext_t harness, editor, left;
  // The main stack's bounds, for the sanitizer's view of which stack runs.
  const void* harnessBottom = nullptr;
  size_t harnessSize = 0;
  Point points[kPoints];
  // The input being run.
  KeyStream stream{nullptr, 0};
  EditorWatch watch;
  uint64_t tests = 0;
  std::string broken;
  bool folderTouched = false;  // a save was asked for: the fixture needs restoring
};
Session S;

void DropConsole(const char*, size_t) {}

#ifdef BRICKYARD_ASAN
// The sanitizer's shadow byte of an address: one for each 2^scale bytes of the stack.
// Read and written a byte at a time outside the sanitizer's view, since the shadow has
// no shadow of its own.
volatile uint8_t* Shadow(uintptr_t address) {
  size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  return reinterpret_cast<volatile uint8_t*>((address >> scale) + offset);
}

__attribute__((no_sanitize("address"))) void CopyShadow(volatile uint8_t* to,
                                                        const volatile uint8_t* from,
                                                        size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}
#endif

// From the harness to the editor's stack; `to` runs until it switches back.
void EnterEditor(const ucontext_t* to) {
#ifdef BRICKYARD_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, S.stack, kStackBytes);
  swapcontext(&S.harness, to);
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#else
  swapcontext(&S.harness, to);
#endif
}

// From the editor's stack back to the harness. A kept point is resumed later; `left`
// never is.
void LeaveEditor(ucontext_t* from, bool resumed) {
#ifdef BRICKYARD_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(resumed ? &fake : nullptr, S.harnessBottom, S.harnessSize);
  swapcontext(from, &S.harness);
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#else
  (void)resumed;
  swapcontext(from, &S.harness);
#endif
}

__attribute__((noinline)) void KeepPoint(Point& point) {
  point.machine = pc::SaveMachine();
  point.program = SaveProgramState();
  point.watch = S.watch;
  point.tests = S.tests;
  point.from =
      (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - kBelowFrame) & ~uintptr_t{63};
  LeaveEditor(&point.resume, true);
  // Each input that starts here resumes here.
}

void OnKeyTest() {
  if (S.kept < kPoints) {
    if (S.kept == 0) {
      S.broken = S.watch.Check(false);  // the watch's first look: the fresh library
      if (!S.broken.empty()) Fail(S.broken, "editor start");
    }
    KeepPoint(S.points[S.kept++]);
    if (S.starting) {  // on to the next point: a first frame with no key
      S.broken = S.watch.Check(++S.tests % 64 == 0);
      if (!S.broken.empty()) Fail(S.broken, "editor start");
      return;
    }
  }
  Keystroke key;
  const bool more = S.stream.Next(&key);
  S.broken = S.watch.Check(!more || ++S.tests % 64 == 0);
  // Esc outside the prompt ends the editor: the input ends there, with nothing more to check.
  const bool quits = more && !key.none && key.character == 27 && EditorClock.promptMode == 0;
  if (!S.broken.empty() || !more || quits) LeaveEditor(&S.left, false);
  if (key.none) return;
  if (key.character == 13 && EditorClock.promptMode == 1) S.folderTouched = true;
  S.watch.Note(key.character, key.scanCode);
  PushKey(key.character, key.scanCode);
}

void OnHostEvent(pc::HostEvent event) {
  if (event == pc::HostEvent::KeyTest && pc::KeystrokesWaiting() == 0) OnKeyTest();
}

void EditorMain() {
#ifdef BRICKYARD_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &S.harnessBottom, &S.harnessSize);
#endif
  pc::PowerOn();
  ResetProgramState();
  pc::SetConsoleSink(DropConsole);
  pc::SetHostHook(OnHostEvent);
  StartUp();
  RunState = 2;
  RunEditor();
  Fail("the editor returned without Esc", "editor");
}

// The stack's bytes are read with the marks lifted for a moment.
void KeepStack(Point& point) {
  const auto* from = reinterpret_cast<const uint8_t*>(point.from);
#ifdef BRICKYARD_ASAN
  const uintptr_t top = reinterpret_cast<uintptr_t>(S.stack + kStackBytes);
  point.shadow.resize(static_cast<size_t>(Shadow(top) - Shadow(point.from)));
  CopyShadow(point.shadow.data(), Shadow(point.from), point.shadow.size());
  ASAN_UNPOISON_MEMORY_REGION(S.stack, kStackBytes);
#endif
  point.stack.assign(from, static_cast<const uint8_t*>(S.stack) + kStackBytes);
#ifdef BRICKYARD_ASAN
  CopyShadow(Shadow(point.from), point.shadow.data(), point.shadow.size());
#endif
}

void StartEditor() {
  void* stack = mmap(nullptr, kStackBytes + kGuardBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) Fail("cannot map the editor's stack", "set-up");
  mprotect(stack, kGuardBytes, PROT_NONE);
  S.stack = static_cast<uint8_t*>(stack) + kGuardBytes;
  getcontext(&S.editor);
  S.editor.uc_stack.ss_sp = S.stack;
  S.editor.uc_stack.ss_size = kStackBytes;
  S.editor.uc_link = nullptr;
  makecontext(&S.editor, EditorMain, 0);
  S.starting = true;
  EnterEditor(&S.editor);
  if (S.kept != 1) Fail("the editor never tested the keyboard", "set-up");
  KeepStack(S.points[0]);
  EnterEditor(&S.points[0].resume);
  if (S.kept != 2) Fail("the editor did not test the keyboard again", "set-up");
  KeepStack(S.points[1]);
  S.starting = false;
}

}  // namespace

bool RunKeyStream(const uint8_t* data, size_t size) {
  if (S.kept == 0) StartEditor();
  // A stream that starts with no key starts after the first frame.
  KeyStream stream(data, size);
  Keystroke first;
  const bool idleStart = stream.Next(&first) && first.none;
  const Point& point = S.points[idleStart ? 1 : 0];
  S.stream = idleStart ? stream : KeyStream(data, size);
  pc::RestoreMachine(*point.machine);
  RestoreProgramState(point.program);
  // The stack's bytes, and the sanitizer's marks for them: the guard zones of the frames
  // kept, none for the frames the last input left below them.
#ifdef BRICKYARD_ASAN
  ASAN_UNPOISON_MEMORY_REGION(S.stack, kStackBytes);
#endif
  std::memcpy(reinterpret_cast<uint8_t*>(point.from), point.stack.data(), point.stack.size());
#ifdef BRICKYARD_ASAN
  CopyShadow(Shadow(point.from), point.shadow.data(), point.shadow.size());
#endif
  S.watch = point.watch;
  S.tests = point.tests;
  S.broken.clear();
  S.folderTouched = false;
  EnterEditor(&point.resume);
  Require(S.broken, "editor");
  return S.folderTouched;
}
