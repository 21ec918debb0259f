// The pace of the virtual PC, kept at its host hook. The program's own loops run
// unpaced; here each presentation waits for the next display refresh (at most 60 a
// second), so the program's frame counts become a pace a person can watch. Software
// renderers do not wait for the vertical retrace, so presenting alone would not pace.
// The wait is one sleep and then one look at the events: waking for each event as it
// comes (SDL_WaitEventTimeout) costs the X connection some twenty reads a refresh, at
// rest, for keys that the program reads only at its next keyboard test anyway.
//
// A presentation starts when window A is set to bank 0 (PictureStart). The picture it
// leaves in video memory is shown at the next keyboard test (the editor) or the next
// presentation (the intro, which tests no keys), whichever comes first.
#include <chrono>
#include <thread>

#include "desktop.h"

namespace {

constexpr int kMaxRateHz = 60;

bool Fast = false;
Uint64 Period = 0;         // performance-counter ticks per refresh
Uint64 NextRefresh = 0;    // when the next picture may go up
bool PictureOwed = false;  // a presentation started and has not been shown yet
bool PresentedSinceKeyTest = false;
bool EditorRunning = false;  // a keyboard test came: the intro is over

// Sleeps until the next refresh, then handles the events that arrived meanwhile.
void AwaitRefresh() {
  Uint64 now = SDL_GetPerformanceCounter();
  if (now > NextRefresh + Period) NextRefresh = now;  // fell behind: no burst to catch up
  if (now < NextRefresh) {
    const double seconds =
        static_cast<double>(NextRefresh - now) / static_cast<double>(SDL_GetPerformanceFrequency());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  PumpEvents();
  NextRefresh += Period;
}

// Unpaced: the picture and the events at most once a refresh, without waiting.
void FastHook(pc::HostEvent event) {
  if (event == pc::HostEvent::ModeChange) return;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now < NextRefresh) return;
  NextRefresh = now + Period;
  ShowPicture();
  PumpEvents();
}

}  // namespace

void StartPacing(bool fast) {
  Fast = fast;
  int rate = RefreshRateHz();
  if (rate <= 0 || rate > kMaxRateHz) rate = kMaxRateHz;
  Period = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
  NextRefresh = SDL_GetPerformanceCounter();
}

void OnHostEvent(pc::HostEvent event) {
  if (!WindowOpen()) return;
  if (QuitSignalled()) QuitRequested = true;
  if (event == pc::HostEvent::ModeChange) {
    if (pc::VesaMode() == 0) {  // text mode: the program is taking leave
      KeepUnsavedLevelAtEnd();
      CloseWindow();
    }
    return;
  }
  // The editor's frame is drawn when its presentation starts; the intro tests no keys.
  if (event == pc::HostEvent::KeyTest) EditorRunning = true;
  if (event == pc::HostEvent::PictureStart && EditorRunning) WatchLevel();
  if (Fast) {
    FastHook(event);
  } else if (event == pc::HostEvent::PictureStart) {
    if (PictureOwed) ShowPicture();
    AwaitRefresh();
    PictureOwed = true;
    PresentedSinceKeyTest = true;
  } else {
    if (PictureOwed) ShowPicture();
    PictureOwed = false;
    // A loop that tests keys without presenting (a wait for a key) is paced here; after
    // a presentation, the events were handled when its refresh came.
    if (!PresentedSinceKeyTest) AwaitRefresh();
    PresentedSinceKeyTest = false;
  }
  // Leaving takes the program's own way out: Esc, and again Esc if a prompt was open.
  if (event == pc::HostEvent::KeyTest && QuitRequested) {
    CancelTyping();
    if (pc::KeystrokesWaiting() == 0) pc::PushKeystroke(27, 1);
  }
  if (event == pc::HostEvent::KeyTest) TypeAtKeyTest();
}
