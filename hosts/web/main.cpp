// Brickyard in the browser: the whole program on the virtual PC, the visible image on a
// canvas, keys from the page, pacing at the virtual PC's host hook.
//
// The program's loop never returns to the browser, so the host suspends it (Asyncify)
// once per presentation, until the display's next refresh (the page's requestAnimationFrame).
// While it sleeps the page runs: it paints, takes keys and saves the folder to IndexedDB.
// A page at rest does only what a change asks for: the canvas gets the rows that changed.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "dom_keys.h"
#include "pc_keys.h"
#include "platform/pc/machine.h"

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
std::vector<uint32_t> Argb(kScreenPixels);
std::vector<uint32_t> Rgba(kScreenPixels);  // what the canvas shows
bool Painted = false;
std::string ConsoleText;
double LastYieldMs = 0;

// page.js keeps these: the display's refreshes, the painted canvas, the folder.
EM_JS(void, PagePresent, (const uint32_t* rgba, int top, int bottom), {
  Module.brickyardPage.present(HEAPU8.buffer, rgba, top, bottom);
});
EM_ASYNC_JS(void, PageAwaitRefresh, (double timeoutMs), {
  await Module.brickyardPage.nextRefresh(timeoutMs);
});
EM_JS(void, PageProgramEnded, (const char* console), {
  Module.brickyardPage.programEnded(UTF8ToString(console));
});

// The visible image goes to the canvas as bytes R, G, B, A (on a little-endian word,
// 0xAABBGGRR); only the band of rows from the first changed one to the last is put.
void PaintCanvas() {
  pc::VisibleImageArgb(Argb.data());
  int top = pc::kScreenHeight, bottom = 0;
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    const size_t start = size_t{static_cast<unsigned>(y)} * pc::kScreenWidth;
    bool changed = !Painted;
    for (size_t i = start; i < start + pc::kScreenWidth; ++i) {
      const uint32_t argb = Argb[i];
      const uint32_t rgba = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
      changed = changed || rgba != Rgba[i];
      Rgba[i] = rgba;
    }
    if (changed) {
      if (top > y) top = y;
      bottom = y + 1;
    }
  }
  Painted = true;
  PagePresent(Rgba.data(), top, bottom);
}

// Gives the page its turn and comes back at the display's next refresh (or, when the
// page is hidden and gets none, after a while).
void AwaitRefresh() {
  PageAwaitRefresh(kRefreshTimeoutMs);
  LastYieldMs = emscripten_get_now();
}

void FeedKeyboard() {
  while (!QueuedKeys.empty() && pc::PushKeystroke(QueuedKeys.front().character,
                                                  QueuedKeys.front().scanCode)) {
    QueuedKeys.pop_front();
  }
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
      AwaitRefresh();
      break;
    case pc::HostEvent::ModeChange:
      PaintCanvas();
      break;
  }
}

void OnConsole(const char* text, size_t length) { ConsoleText.append(text, length); }

// Keys with Ctrl or Meta stay the browser's (reload, tabs, developer tools): the editor
// has no use for them. Ctrl with Alt is how browsers report AltGr, which types text. Every
// key the PC takes is kept from the browser, F5 and Tab too, and so is every Alt
// combination, lest Alt+Left leave the page.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  if (event->metaKey || (event->ctrlKey && !event->altKey)) return EM_FALSE;
  HostKey key;
  PcKeystroke stroke;
  if (!DomKeyToHostKey(event->key, event->code, event->shiftKey, event->ctrlKey, event->altKey,
                       &key) ||
      !TranslateKey(key, &stroke)) {
    return event->altKey ? EM_TRUE : EM_FALSE;
  }
  if (QueuedKeys.size() < kMaxQueuedKeys) QueuedKeys.push_back(stroke);
  return EM_TRUE;
}

}  // namespace

// For the page: keys taken from the browser that the program has not read yet.
extern "C" EMSCRIPTEN_KEEPALIVE int BrickyardKeysWaiting() {
  return static_cast<int>(QueuedKeys.size() + pc::KeystrokesWaiting());
}

// For the page, before it drops this run of the program for a new one: the keys go.
extern "C" EMSCRIPTEN_KEEPALIVE void BrickyardLetGo() {
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
  QueuedKeys.clear();
}

int main() {
  pc::PowerOn();
  pc::SetHostHook(OnHostEvent);
  pc::SetConsoleSink(OnConsole);
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, OnKeyDown);
  LastYieldMs = emscripten_get_now();
  ProgramEntry();
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
  PageProgramEnded(ConsoleText.c_str());
  return 0;
}
