// A lost display under X11. Xlib's own handlers end the process at the first error about a
// window destroyed from outside, or when the connection to the server goes (the server
// ended, the client killed, the network gone), and keep nothing. The host's handlers keep the
// level first: a connection that is gone cannot be used again, so the process ends after that;
// an error about the editor's own window (and the window's DestroyNotify) means it is gone.
// Xlib is the one SDL loaded; its functions are looked up there, so the program links no X
// library of its own, and nothing here runs under another video driver (Wayland, KMSDRM).
// Before Xlib's headers, whose macros (None, Bool) would meet the virtual PC's names.
#include "desktop.h"
// Then the window system's.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);

::Window OwnWindow = 0;
bool Watching = false;

int OnXError(Display*, XErrorEvent* error) {
  // A window that no longer exists, or a drawing into it: the window is gone.
  if (WindowOpen() && error->resourceid == OwnWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    EndForLostDisplay("the window was destroyed from outside");
  }
  return 0;  // anything else the program can live with
}

int OnXIoError(Display*) { EndForLostDisplay("the connection to the X display was lost"); }

}  // namespace

void WatchForLostDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SdlWindow() == nullptr || SDL_GetWindowWMInfo(SdlWindow(), &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  OwnWindow = info.info.x11.window;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  const auto setError =
      reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  const auto setIoError = reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(
      SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
  if (setError == nullptr || setIoError == nullptr) return;
  setError(OnXError);
  setIoError(OnXIoError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  Watching = true;
}

void HandleSystemEvent(const SDL_Event& event) {
  if (!Watching || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && WindowOpen() && x.xdestroywindow.window == OwnWindow) {
    EndForLostDisplay("the window was destroyed from outside");
  }
}
