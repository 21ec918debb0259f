// The end of the Windows session (a logout, a shutdown, a restart): WM_ENDSESSION is sent to
// the window, and the process may be ended as soon as the window procedure returns, with no
// quit event first. A sent message reaches the window procedure alone (SDL's message hook sees
// only posted ones), so the window's procedure is wrapped: the level is kept right there.
#include <SDL_syswm.h>
#include <windows.h>

#include "desktop.h"

namespace {

WNDPROC SdlProcedure = nullptr;

LRESULT CALLBACK OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENDSESSION && wParam != 0 && WindowOpen()) {
    EndForLostDisplay("the Windows session is ending");
  }
  return CallWindowProcW(SdlProcedure, window, message, wParam, lParam);
}

}  // namespace

void WatchForLostDisplay() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SdlWindow() == nullptr || SDL_GetWindowWMInfo(SdlWindow(), &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WINDOWS) {
    return;
  }
  HWND window = info.info.win.window;
  SdlProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OnMessage)));
}

void HandleSystemEvent(const SDL_Event&) {}
