// Brickyard in the browser: the whole program on the virtual PC, the visible image on a
// canvas, keys from the page, pacing at the virtual PC's host hook.
//
// The program's loop never returns to the browser, so the host suspends it (Asyncify)
// once per presentation, until the display's next refresh (the page's requestAnimationFrame).
// While it sleeps the page runs: it paints, takes keys and saves the folder to IndexedDB.
// A page at rest does only what a change asks for: the canvas gets the pixels that changed.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "display/display.h"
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
std::vector<uint32_t> Rgba(kScreenPixels);  // the canvas's picture, as it takes it
uint32_t Colour[256];                       // the DAC through the mask, as the canvas takes it
uint64_t DacWrites = ~uint64_t{0};          // port writes when Colour was made
bool PaintAll = true;
// The frame pages as the presentations copied them to video memory, and the screen rows
// where the copies of the presentation in progress change what the screen shows.
std::vector<uint8_t> CopiedFrame(size_t{kFramePages} * kPageBytes);
bool CopiesKnown = false;  // false until a presentation after the last mode change
bool ChangedRows[pc::kScreenHeight];
std::string ConsoleText;
double LastYieldMs = 0;

// page.js keeps these: the display's refreshes, the painted canvas, the folder.
EM_JS(void, PagePresent, (const uint32_t* rgba, int left, int top, int right, int bottom), {
  Module.brickyardPage.present(HEAPU8.buffer, rgba, left, top, right, bottom);
});
EM_ASYNC_JS(void, PageAwaitRefresh, (double timeoutMs), {
  await Module.brickyardPage.nextRefresh(timeoutMs);
});
EM_JS(void, PageProgramEnded, (const char* console), {
  Module.brickyardPage.programEnded(UTF8ToString(console));
});

// A colour on the canvas: bytes R, G, B, A, so 0xAABBGGRR on a little-endian word.
uint32_t CanvasColour(int index) {
  uint8_t red, green, blue;
  pc::DacEntry(index & pc::DacMask(), &red, &green, &blue);
  return 0xFF000000u | uint32_t{pc::Widen6To8(blue)} << 16 | uint32_t{pc::Widen6To8(green)} << 8 |
         pc::Widen6To8(red);
}

uint32_t VisibleColour(uint32_t linear) {
  return pc::VideoMode() == 0x01 ? Colour[pc::VideoByte(linear)] : 0xFF000000u;
}

// Pixel (x, y) of the visible image into the canvas's picture; true when it changed.
bool PaintPixel(int x, int y) {
  const uint32_t at = static_cast<uint32_t>(y) * pc::kScreenWidth + static_cast<uint32_t>(x);
  const uint32_t colour = VisibleColour(at);
  if (Rgba[at] == colour) return false;
  Rgba[at] = colour;
  return true;
}

// Row y of the visible image into the canvas's picture; widens [*left, *right) to the
// columns that changed, and says whether any did.
bool PaintRow(int y, int* left, int* right) {
  uint32_t* row = &Rgba[size_t{static_cast<unsigned>(y)} * pc::kScreenWidth];
  const uint32_t start = static_cast<uint32_t>(y) * pc::kScreenWidth;
  bool changed = false;
  for (int x = 0; x < pc::kScreenWidth; ++x) {
    const uint32_t colour = VisibleColour(start + static_cast<uint32_t>(x));
    if (row[x] == colour) continue;
    row[x] = colour;
    changed = true;
    if (*left > x) *left = x;
    if (*right < x + 1) *right = x + 1;
  }
  return changed;
}

// The canvas gets the rectangle around the pixels that changed. Only the rows that
// the last presentation can have changed are read: those where it copied other bytes
// than before (see NoteCopiedPages), and the one pixel it stores where it selects a bank,
// (0, 26p) in page p = 0, 4, 8, ... (display/frame.cpp); nothing else writes video
// memory. A palette or mask write, a mode change or the first picture has every row read.
void PaintCanvas() {
  const pc::Counters& counters = pc::GetCounters();
  const uint64_t dacWrites = counters.port3C6 + counters.port3C8 + counters.port3C9;
  if (dacWrites != DacWrites) {
    for (int i = 0; i < 256; ++i) Colour[i] = CanvasColour(i);
    DacWrites = dacWrites;
    PaintAll = true;
  }
  int top = pc::kScreenHeight, bottom = 0, left = pc::kScreenWidth, right = 0;
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    if (PaintAll || ChangedRows[y]) {
      if (!PaintRow(y, &left, &right)) continue;
    } else if (y % 104 != 0 || !PaintPixel(0, y)) {  // 104 rows: 26 x the 4 pages of a bank
      continue;
    } else {
      left = 0;
      right = std::max(right, 1);
    }
    top = std::min(top, y);
    bottom = std::max(bottom, y + 1);
  }
  PaintAll = false;
  PagePresent(Rgba.data(), left, top, right, bottom);
}

// Whether count bytes (a multiple of 8) are the same, compared 8 at a time.
bool SameBytes(const uint8_t* a, const uint8_t* b, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  return true;
}

// At the start of a presentation: the screen rows where the pages it will copy (those
// PageDirty marks) hold other bytes than the last copy of the page put on the screen.
// A page starts and ends at a multiple of 128 bytes, so every piece of a row is whole
// 8-byte units.
void NoteCopiedPages() {
  for (bool& row : ChangedRows) row = false;
  for (uint16_t page = 0; page < kFramePages; ++page) {
    if (PageDirty[page] == 0) continue;
    const uint32_t first = page * kPageBytes;
    const uint32_t end = first + (page == kFramePages - 1 ? kLastPageBytes : kPageBytes);
    uint8_t* copied = &CopiedFrame[first];
    const uint8_t* now = pc::EmsLogicalPage(FrameHandle, page);
    for (uint32_t at = first; at < end;) {
      const uint32_t y = at / pc::kScreenWidth;
      const uint32_t to = std::min(end, (y + 1) * pc::kScreenWidth);
      const uint32_t offset = at - first;
      if (now == nullptr) {
        ChangedRows[y] = true;
      } else if (!CopiesKnown || !SameBytes(now + offset, copied + offset, to - at)) {
        ChangedRows[y] = true;
        std::memcpy(copied + offset, now + offset, to - at);
      }
      at = to;
    }
  }
  CopiesKnown = true;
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
      NoteCopiedPages();
      AwaitRefresh();
      break;
    case pc::HostEvent::ModeChange:
      PaintAll = true;
      CopiesKnown = false;  // a mode change may keep video memory or clear it
      PaintCanvas();
      PaintAll = true;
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
