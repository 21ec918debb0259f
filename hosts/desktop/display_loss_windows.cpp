// The end of the Windows session (a logout, a shutdown, a restart): WM_ENDSESSION comes to the
// window, and the process is ended as soon as its window procedure returns, with no quit
// event first. The message hook sees it inside that procedure, and the level is kept there.
#include <SDL_syswm.h>
#include <windows.h>

#include "desktop.h"

namespace {

void SDLCALL OnMessage(void*, void*, unsigned int message, Uint64 wParam, Sint64) {
  if (message == WM_ENDSESSION && wParam != 0 && WindowOpen()) {
    EndForLostDisplay("the Windows session is ending");
  }
}

}  // namespace

void WatchForLostDisplay() { SDL_SetWindowsMessageHook(OnMessage, nullptr); }

void HandleSystemEvent(const SDL_Event&) {}
