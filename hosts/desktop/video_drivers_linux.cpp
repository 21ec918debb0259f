// SDL's video drivers on Linux. SDL would fall back to drivers that draw into memory only,
// and probing a Wayland server that is not there prints to the terminal: unless the user
// names drivers in SDL_VIDEODRIVER, try only those of the displays the environment names,
// and the console's own (KMSDRM).
#include <string>

#include "desktop.h"

namespace {

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && value[0] != 0;
}

}  // namespace

void ChooseVideoDrivers() {
  if (Named("SDL_VIDEODRIVER")) return;
  std::string drivers;
  if (Named("DISPLAY")) drivers += "x11,";
  if (Named("WAYLAND_DISPLAY")) drivers += "wayland,";
  drivers += "KMSDRM";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}
