// brickyard: the whole program on the virtual PC, in a window, with the real keyboard.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "brickyard_version.h"
#include "desktop.h"
#include "level_folder.h"
#include "library_problems.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICKYARD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BRICKYARD_ASAN)
// SDL's drivers and the libraries they load (D-Bus, Mesa, some unloaded again before
// exit) keep blocks for the life of the process, which LeakSanitizer reports without a
// usable stack. The system's own memory is checked through the other hosts and the tests.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

const char kUsage[] =
    "usage: brickyard [-C DIR | --new DIR] [--scale N] [--fullscreen] [--fast]\n"
    "  -C DIR        work in DIR: Bricks.lst, bitmaps and levels are read and saved there\n"
    "  --new DIR     make DIR (new, or an empty folder) with a copy of the sample library,\n"
    "                then work there\n"
    "  --scale N     show each PC pixel as N x N screen pixels (default 2 where it fits, else 1)\n"
    "  --fullscreen  start full screen (Alt+Enter switches at any time)\n"
    "  --fast        run the virtual PC unpaced, as fast as it goes\n"
    "  --version     the program's name and version\n"
    "  --help        this text\n"
    "The window title shows the level's file (and whether it is unsaved), the folder, the\n"
    "cursor's cell, the columns in view, the brush, the name being typed and the last message;\n"
    "a library that brickyard-level check finds problems in is said there and on standard error.\n"
    "A level left unsaved when the program ends (Esc, the window closed, SIGINT, SIGTERM,\n"
    "SIGHUP) is kept as recovered-N.lvl in the folder and said on standard error and in a\n"
    "message box (none with BRICKYARD_NO_MESSAGE_BOX=1); status 1 when it cannot be kept.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "brickyard: %s (try --help)\n", message.c_str());
  return 2;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "brickyard: %s\n", message.c_str());
  return 2;
}

bool HasVariable(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && value[0] != 0;
}

bool ParseScale(const std::string& text, int* scale) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *scale = std::atoi(text.c_str());
  return *scale >= 1 && *scale <= 16;
}

// SDL would fall back to drivers that draw into memory only, and probing a Wayland
// server that is not there prints to the terminal: unless the user names drivers in
// SDL_VIDEODRIVER, try only those of the displays the environment names, and the
// console's own (KMSDRM).
void ChooseVideoDrivers() {
#ifdef __linux__
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != 0) return;
  std::string drivers;
  if (HasVariable("DISPLAY")) drivers += "x11,";
  if (HasVariable("WAYLAND_DISPLAY")) drivers += "wayland,";
  drivers += "KMSDRM";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#endif
}

// The window title is UTF-8 text, and the X11 driver passes it to the window manager only
// when the C library's character type can convert it: the user's own when that is UTF-8,
// else C.UTF-8. Only character conversion changes; the program handles bytes alone.
void UseUtf8Characters() {
  const char* set = std::setlocale(LC_CTYPE, "");
  if (set == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// Status 3 tells scripts (make run) to fall back to the headless host.
constexpr int kNoDisplay = 3;

int NoDisplay(const char* why) {
  std::fprintf(stderr,
               "brickyard: no display available (%s); brickyard-headless runs without one\n", why);
  return kNoDisplay;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory, newFolder;
  bool makeFolder = false;
  int scale = 0;  // 0: chosen to fit the screen
  bool fullScreen = false, fast = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("brickyard " BRICKYARD_VERSION_TEXT);
      return 0;
    }
    if (arg == "--fullscreen") {
      fullScreen = true;
    } else if (arg == "--fast") {
      fast = true;
    } else if (arg == "-C" || arg == "--new" || arg == "--scale") {
      if (i + 1 >= argc) return Usage("option " + arg + " needs an argument");
      const std::string value = argv[++i];
      if (arg == "-C") directory = value;
      if (arg == "--new") newFolder = value, makeFolder = true;
      if (arg == "--scale" && !ParseScale(value, &scale)) {
        return Usage("--scale needs a whole number from 1 to 16, not '" + value + "'");
      }
    } else {
      return Usage("unknown option '" + arg + "'");
    }
  }
  if (makeFolder) {
    if (!directory.empty()) return Usage("give one of -C and --new");
    std::string error;
    if (!MakeLevelFolder(newFolder, &error)) return Refuse(error);
    std::printf("made %s, a level folder with a copy of the sample library\n", newFolder.c_str());
    directory = newFolder;
  }
  if (!directory.empty() && chdir(directory.c_str()) != 0) {
    return Usage("cannot change to folder " + directory);
  }
  // The editor starts with no bricks and says nothing: tell the designer why, and how to
  // start from the samples.
  if (!HasBrickList()) {
    char here[4096];
    const char* folder = getcwd(here, sizeof here) != nullptr ? here : "this folder";
    std::fprintf(stderr,
                 "brickyard: the brick library is empty (no Bricks.lst in %s); "
                 "brickyard --new DIR makes a level folder from the samples\n",
                 folder);
  }
  CheckLibraryAtStart();

  ChooseVideoDrivers();
  UseUtf8Characters();
  // SDL would turn SIGINT and SIGTERM into a quit event, and leave SIGHUP to end the
  // process with the level; the host notes all three itself (signals.cpp).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CatchQuitSignals();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const bool named = HasVariable("DISPLAY") || HasVariable("WAYLAND_DISPLAY");
    return NoDisplay(named ? SDL_GetError() : "DISPLAY is not set");
  }
  std::string error;
  if (!OpenWindow(scale, fullScreen, &error)) {
    std::fprintf(stderr, "brickyard: cannot open a window: %s\n", error.c_str());
    SDL_Quit();
    return kNoDisplay;
  }

  char here[4096];
  StartLevelWatch(getcwd(here, sizeof here) != nullptr ? here : ".");
  pc::PowerOn();
  StartPacing(fast);
  pc::SetHostHook(OnHostEvent);
  ProgramEntry();

  KeepUnsavedLevelAtEnd();  // already done as the window closed, unless it never opened
  CloseWindow();
  SDL_Quit();
  return LevelLost() ? 1 : 0;
}
