// Brickyard in the browser: the whole program on the virtual PC, the visible image on a
// canvas, keys from the page, pacing at the virtual PC's host hook.
//
// The program's loop never returns to the browser, so the host suspends it (Asyncify)
// once per presentation, until the display's next refresh (the page's requestAnimationFrame).
// While it sleeps the page runs: it paints, takes keys and saves the folder to IndexedDB.
// A page at rest does only what a change asks for: the canvas gets the pixels that changed.
// The level watch (hosts/shared) tells the page where the designer is and whether the level
// on screen is unsaved; an unsaved level is kept as recovered-N.lvl when the editor ends.
#include <dirent.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "dom_keys.h"
#include "editor_view.h"
#include "file_names.h"
#include "gestures.h"
#include "history.h"
#include "keep_level.h"
#include "level_watch.h"
#include "pc_keys.h"
#include "platform/pc/machine.h"
#include "shown_picture.h"
#include "typist.h"

namespace {

// Keys the page has taken and the PC's keyboard buffer has not; the buffer is refilled
// from here at every keyboard test. Past this many the page drops keys, as a BIOS beeps.
constexpr size_t kMaxQueuedKeys = 64;
// The longest the program runs without giving the page a turn, in milliseconds.
constexpr double kLongestRunMs = 20.0;
// A hidden page gets no refreshes; the program still moves on at this pace.
constexpr double kRefreshTimeoutMs = 100.0;

std::deque<PcKeystroke> QueuedKeys;
constexpr size_t kScreenPixels = size_t{pc::kScreenWidth} * pc::kScreenHeight;
std::vector<uint32_t> Rgba(kScreenPixels);   // the canvas's picture, as it takes it
std::vector<uint32_t> Taken(kScreenPixels);  // the rows that may differ, in the same order
std::string ConsoleText;
double LastYieldMs = 0;
LevelWatch* Watch = nullptr;
EditorView View;
std::string KeptText;  // what the last keeping of the level said, for the page
Typist TheTypist;      // what the page asks for, typed as keys
Gestures Pointer(&TheTypist);
History Steps;             // undo and redo, typed the same way
std::string TypistNotice;  // why the last wish was not typed, until the next one is

// page.js keeps these: the display's refreshes, the painted canvas, the folder.
EM_JS(void, PagePresent, (const uint32_t* rgba, int left, int top, int right, int bottom),
      { Module.brickyardPage.present(HEAPU8.buffer, rgba, left, top, right, bottom); });
EM_ASYNC_JS(void, PageAwaitRefresh, (double timeoutMs),
            { await Module.brickyardPage.nextRefresh(timeoutMs); });
EM_JS(void, PageProgramEnded, (const char* console),
      { Module.brickyardPage.programEnded(UTF8ToString(console)); });
EM_JS(void, PageStatusChanged,
      (const char* text, int unsaved, const char* levelName, int x, int y, int firstColumn,
       int brush, const char* brickName, const char* typed, const char* message, int promptMode,
       const uint8_t* grid),
      {
        Module.brickyardPage.statusChanged({
          text : UTF8ToString(text),
          unsaved : !!unsaved,
          levelName : UTF8ToString(levelName),
          cursor : {x : x, y : y},
          firstColumn : firstColumn,
          brush : brush,
          brickName : UTF8ToString(brickName),
          typed : UTF8ToString(typed),
          message : UTF8ToString(message),
          promptMode : promptMode,
          grid : HEAPU8.slice(grid, grid + 640),
        });
      });
// The numbered names (recovered-N.lvl) are chosen while no other tab of the page chooses
// one, with the folder as the other tabs left it; the file is stored before the next may.
EM_ASYNC_JS(void, PageChooseNames, (), { await Module.brickyardFolder.chooseNames(); });
EM_ASYNC_JS(void, PageNamesChosen, (), { await Module.brickyardFolder.namesChosen(); });
EM_JS(void, PageLevelKept, (int outcome, const char* name, const char* text), {
  Module.brickyardPage.levelKept({
    outcome : [ 'nothing', 'there', 'written', 'failed' ][outcome],
    name : UTF8ToString(name),
    text : UTF8ToString(text)
  });
});

// The canvas gets the rectangle around the pixels that changed: the card's picture is
// compared with the one last shown (shown_picture.h), and only the rows that may differ
// are turned into canvas pixels and compared with the canvas's.
void PaintCanvas() {
  int top = pc::kScreenHeight, bottom = 0, left = pc::kScreenWidth, right = 0;
  for (const RowSpan& span : TakeShownPicture()) {
    const size_t start = static_cast<size_t>(span.top) * pc::kScreenWidth;
    ShownRows(span, PixelOrder::Rgba, &Taken[start], pc::kScreenWidth);
    for (int y = span.top; y < span.bottom; ++y) {
      const size_t at = static_cast<size_t>(y) * pc::kScreenWidth;
      const uint32_t* row = &Taken[at];
      uint32_t* canvas = &Rgba[at];
      int first = 0, end = pc::kScreenWidth;
      while (first < end && canvas[first] == row[first]) ++first;
      if (first == end) continue;
      while (canvas[end - 1] == row[end - 1]) --end;
      std::memcpy(canvas + first, row + first, sizeof(uint32_t) * static_cast<size_t>(end - first));
      left = std::min(left, first);
      right = std::max(right, end);
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  PagePresent(Rgba.data(), left, top, right, bottom);
}

void PushStatus() {
  const LevelStatus& status = Watch->Status();
  PageStatusChanged(ShownText(Watch->StatusText()).c_str(), status.unsaved ? 1 : 0,
                    ShownText(status.levelName).c_str(), status.cursorX, status.cursorY,
                    status.firstColumn, status.brush, ShownText(status.brickName).c_str(),
                    ShownText(status.typed).c_str(), ShownText(status.message).c_str(),
                    static_cast<int>(status.promptMode), Watch->Grid().data());
}

// At each presentation: the page hears of the status only when it or the grid changed (a
// brick placed where the cursor stands changes the grid alone, and the page's copy of an
// unsaved level must have it).
void ObserveEditor() {
  if (Watch == nullptr) return;
  ReadEditorView(&View);
  static bool told = false;  // the first status goes to the page, changed or not
  static std::array<uint8_t, 640> toldGrid{};
  if (Watch->Observe(View) || !told || Watch->Grid() != toldGrid) {
    PushStatus();
    toldGrid = Watch->Grid();
  }
  told = true;
}

// The level on screen kept as recovered-N.lvl when it is unsaved; the page is told how.
void KeepLevel() {
  if (Watch == nullptr) return;
  ReadEditorView(&View);
  const KeptLevel kept = KeepUnsavedLevel(Watch, View);
  KeptText = kept.text;
  PageLevelKept(static_cast<int>(kept.outcome), kept.name.c_str(), KeptText.c_str());
  PushStatus();
}

// Gives the page its turn and comes back at the display's next refresh (or, when the
// page is hidden and gets none, after a while).
void AwaitRefresh() {
  PageAwaitRefresh(kRefreshTimeoutMs);
  LastYieldMs = emscripten_get_now();
}

// The history sees every frame; the designer's keys go first, the typist's one a keyboard
// test and only when none wait.
void FeedKeyboard() {
  if (Watch != nullptr) {
    ReadEditorView(&View);
    const std::string notice = Steps.Notice();
    Steps.AtKeyTest(View, QueuedKeys.size() + pc::KeystrokesWaiting(), &TheTypist,
                    Pointer.Pressed());
    if (Steps.Notice() != notice && !Steps.Notice().empty()) TypistNotice = Steps.Notice();
  }
  while (!QueuedKeys.empty() &&
         pc::PushKeystroke(QueuedKeys.front().character, QueuedKeys.front().scanCode)) {
    QueuedKeys.pop_front();
  }
  if (!QueuedKeys.empty() || Watch == nullptr) return;
  PcKeystroke key;
  if (TheTypist.AtKeyTest(View, pc::KeystrokesWaiting(), &key)) {
    pc::PushKeystroke(key.character, key.scanCode);
  }
  if (!TheTypist.Notice().empty()) TypistNotice = TheTypist.Notice();
}

// A key of the designer's own: what the typist was typing is dropped.
void TakeKey(const PcKeystroke& stroke) {
  TheTypist.Cancel();
  Pointer.Up();
  if (QueuedKeys.size() < kMaxQueuedKeys) QueuedKeys.push_back(stroke);
}

// A wish's answer: 1 when planned, else 0 with the reason in BrickyardTypistText.
int Planned(const std::string& why) {
  TypistNotice = why;
  return why.empty() ? 1 : 0;
}

// The picture that the card shows when a presentation starts is the one the last
// presentation finished: that one goes to the canvas, then the program waits for the
// next refresh. A program that tests the keyboard without presenting (a wait for a key)
// is given the same pause once it has run for a refresh's time.
void OnHostEvent(pc::HostEvent event) {
  switch (event) {
    case pc::HostEvent::KeyTest:
      FeedKeyboard();
      if (emscripten_get_now() - LastYieldMs > kLongestRunMs) AwaitRefresh();
      break;
    case pc::HostEvent::PictureStart:
      PaintCanvas();
      ObserveEditor();
      AwaitRefresh();
      break;
    case pc::HostEvent::ModeChange:
      PaintCanvas();
      break;
  }
}

void OnConsole(const char* text, size_t length) { ConsoleText.append(text, length); }

void AskUndo(bool undo) {
  if (!Steps.Busy()) TheTypist.Cancel(), Pointer.Up();  // an undo's own typing goes on
  undo ? Steps.Undo() : Steps.Redo();
}

// Keys with Ctrl or Meta stay the browser's (reload, tabs, developer tools): the editor
// has no use for them. Ctrl with Alt is how browsers report AltGr, which types text. Tab
// and Shift+Tab are the browser's too, so the keyboard can leave the screen for the rest
// of the page; the editor has no use for Tab. Every other key the PC takes is kept from
// the browser, F5 too, and so is every Alt combination, lest Alt+Left leave the page.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y are the host's undo and redo.
  const std::string letter = event->key;
  if (event->ctrlKey && !event->altKey && !event->metaKey &&
      (letter == "z" || letter == "Z" || letter == "y" || letter == "Y")) {
    AskUndo((letter == "z" || letter == "Z") && !event->shiftKey);
    return EM_TRUE;
  }
  if (event->metaKey || (event->ctrlKey && !event->altKey)) return EM_FALSE;
  if (std::strcmp(event->key, "Tab") == 0 && !event->altKey) return EM_FALSE;
  HostKey key;
  PcKeystroke stroke;
  if (!DomKeyToHostKey(event->key, event->code, event->shiftKey, event->ctrlKey, event->altKey,
                       &key) ||
      !TranslateKey(key, &stroke)) {
    return event->altKey ? EM_TRUE : EM_FALSE;
  }
  TakeKey(stroke);
  return EM_TRUE;
}

}  // namespace

// For the page: keys taken from the browser that the program has not read yet.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardKeysWaiting() {
  return static_cast<int>(QueuedKeys.size() + pc::KeystrokesWaiting());
}

// For the page, before it drops this run of the program for a new one (a restart, another
// folder): the unsaved level kept, as when the editor ends.
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardKeepLevel() { KeepLevel(); }

// For the page, before it drops this run of the program for a new one: the keys go.
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardLetGo() {
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
  QueuedKeys.clear();
}

// For the page's renames (folder_calls.js): whether a file of the folder may take the name
// at the end of path (a save under a name typed at the prompt): by the one rule for a file's
// name, and not when another file of the folder differs from it only in case (one file on
// a disk that ignores case). Why not, in words, or "" when it may.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrickyardNameRefused(const char* path) {
  static std::string why;
  const std::string whole = path;
  const size_t cut = whole.rfind('/');
  const std::string name = cut == std::string::npos ? whole : whole.substr(cut + 1);
  const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : whole.substr(0, cut);
  why = CheckFileName(name).text;
  DIR* entries = why.empty() ? opendir(folder.c_str()) : nullptr;
  if (entries != nullptr) {
    while (const dirent* entry = readdir(entries)) {
      if (why.empty() && name != entry->d_name && SameIgnoringCase(name, entry->d_name)) {
        why = std::string("the folder has ") + entry->d_name +
              ", which a disk that ignores case holds as the same file";
      }
    }
    closedir(entries);
  }
  return why.c_str();
}

// For the page's pointer, key bar and panel: what the designer asks for, typed by the typist
// (hosts/shared/typist.h, gestures.h) as the keys they could have typed, one a frame. Pixels
// are the PC screen's (640 x 480: the canvas's own, before any CSS scaling). Each call that
// plans returns 1, or 0 with the reason in BrickyardTypistText().
// button: 0 the primary (mouse's left, a pen, a finger), 2 the secondary (erases).
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardPointerDown(int px, int py, int button) {
  return Planned(Pointer.Down(
      View, px, py, button == 2 ? Gestures::Button::Secondary : Gestures::Button::Primary));
}
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardPointerMove(int px, int py) {
  return Planned(Pointer.Move(View, px, py));
}
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardPointerUp() { Pointer.Up(); }
// notches: +1 the next brick, -1 the one before.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardWheel(int notches) {
  return Planned(Pointer.Wheel(notches));
}
// The panel's Use: brush n (0 the eraser, n the n-th brick of Bricks.lst).
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardPickBrush(int n) {
  return Planned(TheTypist.Brush(n));
}
// The panel's Load and Load it, and a save by name: Shift+F2 or Shift+F1, the name, Enter.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardTypeLoad(const char* name) {
  return Planned(TheTypist.Load(name));
}
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardTypeSave(const char* name) {
  return Planned(TheTypist.Save(name));
}
// The key bar: a PC keystroke as the designer's own (it cancels what the typist types).
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardPressKey(int character, int scanCode) {
  TakeKey(PcKeystroke{static_cast<uint8_t>(character), static_cast<uint8_t>(scanCode)});
}
// The Undo and Redo buttons (Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the canvas do the same).
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardUndo() { AskUndo(true); }
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardRedo() { AskUndo(false); }
// brickyardStatus.undo and .redo: the steps each way.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardUndoSteps() { return Steps.UndoSteps(); }
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardRedoSteps() { return Steps.RedoSteps(); }
// "undo: 3 steps · redo: 1 step" while the history is not empty, else "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrickyardHistoryText() {
  static std::string text;
  text = Steps.StatusText();
  return text.c_str();
}
// brickyardStatus.typing: keys still planned, 0 when idle.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardTyping() { return TheTypist.KeysLeft(); }
// What is being typed ("going to (24,3)…"), else why the last wish was not typed, else "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrickyardTypistText() {
  static std::string text;
  text = TheTypist.Progress().empty() ? ShownText(TypistNotice) : TheTypist.Progress();
  return text.c_str();
}

// argv[1]: the folder's name, as the page shows it.
int main(int argc, char** argv) {
  static LevelWatch watch(argc > 1 ? argv[1] : "");
  Watch = &watch;
  pc::PowerOn();
  pc::SetHostHook(OnHostEvent);
  pc::SetConsoleSink(OnConsole);
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, OnKeyDown);
  LastYieldMs = emscripten_get_now();
  ProgramEntry();
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
  PageChooseNames();
  KeepLevel();
  PageNamesChosen();
  PageProgramEnded(ConsoleText.c_str());
  return 0;
}
