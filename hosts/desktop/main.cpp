// brickyard: the whole program on the virtual PC, in a window, with the real keyboard.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "atomic_file.h"
#include "brickyard_version.h"
#include "default_folder.h"
#include "desktop.h"
#include "level_folder.h"
#include "library_problems.h"
#include "path_bytes.h"
#include "paths.h"
#include "platform/pc/machine.h"
#include "standard_streams.h"
#include "user_messages.h"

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
    "usage: brickyard [-C DIR] [PLACE] [--new DIR] [--scale N] [--fullscreen] [--fill] [--fast]\n"
    "  -C DIR        work in DIR: Bricks.lst, bitmaps and levels are read and saved there\n"
    "  PLACE         a folder to work in, or a level to open: the editor works in its folder\n"
    "                and types its load (Shift+F2, the name, Enter); taken from DIR with -C\n"
    "  --new DIR     make DIR (new, or an empty folder) with a copy of the sample library,\n"
    "                then work there\n"
    "  --scale N     show each PC pixel as N x N screen pixels (default 2, more on a dense\n"
    "                display, as much as fits the screen)\n"
    "  --fullscreen  start full screen (Alt+Enter switches at any time)\n"
    "  --fill        fill the full screen or window at any scale, PC pixels kept sharp\n"
    "                (default: the largest whole-number scale that fits)\n"
    "  --fast        run the virtual PC unpaced, as fast as it goes\n"
    "  --version     the program's name and version\n"
    "  --help        this text\n"
    "The window title shows the level's file (and whether it is unsaved), the folder, the\n"
    "cursor's cell, the columns in view, the brush, the name being typed and the last message;\n"
    "a library that brickyard-level check finds problems in is said there and on standard error.\n"
    "A level left unsaved when the program ends (Esc, the window closed, SIGINT, SIGTERM,\n"
    "and SIGHUP where the system has one), or replaced by a load, is kept as recovered-N.lvl\n"
    "in the folder and said on standard error, and in a message box when it was ended in its\n"
    "window (none with BRICKYARD_NO_MESSAGE_BOX=1); status 1 when it cannot be kept. A draft\n"
    "of an unsaved level follows it in the user's state folder, and the next start in the\n"
    "folder keeps the draft of an editor that was killed or crashed.\n";

int Usage(const std::string& message) {
  TellUser("brickyard: " + message + " (try --help)");
  return 2;
}

int Refuse(const std::string& message) {
  TellUser("brickyard: " + message);
  return 2;
}

// A place given alone (a folder or a level dropped on the program, a level opened from the
// file manager): the folder itself, or the folder the file is in.
bool FolderOf(const std::string& place, std::string* folder) {
  std::error_code ec;
  const std::filesystem::path path = PathFromBytes(place);
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return false;
  if (std::filesystem::is_directory(status)) {
    *folder = place;
  } else {
    const std::string parent = FolderOfPath(place, kPathSystem);
    *folder = parent.empty() ? "." : parent;
  }
  return true;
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

// Started with no folder where there is no brick library: the platform's own level folder, if
// it has one, made from the samples while it is missing or empty; the designer's once it
// holds files, whatever they are.
void UseDefaultFolder(std::string* directory) {
  const std::string folder = DefaultLevelFolder();
  if (folder.empty()) return;
  std::error_code ec;
  const std::filesystem::path path = PathFromBytes(folder);
  const bool made = std::filesystem::is_directory(path, ec) && !std::filesystem::is_empty(path, ec);
  std::string error;
  if (!made && !MakeLevelFolder(folder, &error)) {
    TellUser("brickyard: " + error);
    return;
  }
  *directory = folder;
}

// Status 3 tells scripts (make run) to fall back to the headless host.
constexpr int kNoDisplay = 3;

int NoDisplay(const std::string& why) {
  TellUser("brickyard: no display available (" + why + "); brickyard-headless runs without one");
  return kNoDisplay;
}

}  // namespace

int main(int argc, char** argv) {
  UseBinaryStandardStreams();
  pc::SetFileNoticeSink(
      [](const char* text) { TellUser(std::string("brickyard: warning: ") + text); });
  // The kept level's write (recovered-N.lvl, --new's copies) tells its notices the same way.
  SetWriteNoticeSink([](const std::string& text) { TellUser("brickyard: warning: " + text); });
  std::string directory, newFolder, place;
  bool makeFolder = false;
  int scale = 0;  // 0: chosen to fit the screen
  bool fullScreen = false, fill = false, fast = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      ShowText(kUsage);
      return 0;
    }
    if (arg == "--version") {
      ShowText("brickyard " BRICKYARD_VERSION_TEXT "\n");
      return 0;
    }
    if (arg == "--fullscreen") {
      fullScreen = true;
    } else if (arg == "--fill") {
      fill = true;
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
    } else if (arg.empty() || arg[0] == '-') {
      return Usage("unknown option '" + arg + "'");
    } else if (!place.empty()) {
      return Usage("give one place, not both '" + place + "' and '" + arg + "'");
    } else {
      place = arg;
    }
  }
  std::string level;  // a level to open, by its full path
  if (!place.empty()) {
    if (makeFolder) return Usage("give one of --new and a place");
    if (!directory.empty() && PathFromBytes(place).is_relative()) {
      place = BytesFromPath(PathFromBytes(directory) / PathFromBytes(place));
    }
    std::error_code ec;
    const bool file = std::filesystem::is_regular_file(PathFromBytes(place), ec);
    if (!directory.empty() && !file) {
      return Usage("give one folder, not both -C " + directory + " and " + place);
    }
    if (!FolderOf(place, &directory)) return Refuse("no folder or file named " + place);
    if (file) level = BytesFromPath(std::filesystem::absolute(PathFromBytes(place), ec));
  }
  if (makeFolder) {
    if (!directory.empty()) return Usage("give one of -C and --new");
    std::string error;
    if (!MakeLevelFolder(newFolder, &error)) return Refuse(error);
    ShowText("made " + newFolder + ", a level folder with a copy of the sample library\n");
    directory = newFolder;
  }
  if (directory.empty() && !HasBrickList()) UseDefaultFolder(&directory);
  if (!directory.empty() && !ChangeFolder(directory)) {
    return Usage("cannot change to folder " + directory);
  }
  // The editor starts with no bricks and says nothing: tell the designer why, and how to
  // start from the samples.
  if (!HasBrickList()) {
    std::string text = "brickyard: the brick library is empty (no Bricks.lst in ";
    const std::string in = CurrentFolder();
    text += in.empty() ? "this folder" : in;
    text += "); brickyard --new DIR makes a level folder from the samples";
    TellUser(text);
  }
  CheckLibraryAtStart();
  if (!level.empty()) OpenLevelOnceUp(level);
  const std::string here = CurrentFolder();
  const std::string folder = here.empty() ? std::string(".") : here;
  // Before the display: a start that finds none still keeps what an editor that ended left.
  RecoverDraftsAtStart(folder);

  ChooseVideoDrivers();
  UseUtf8Characters();
  // SDL would turn SIGINT and SIGTERM into a quit event, and leave SIGHUP to end the
  // process with the level; the host notes them itself (signals_posix.cpp, signals_windows.cpp).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Windows: each display's own pixels, as the manifest declares, never a stretched bitmap.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  CatchQuitSignals();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const bool named = HasVariable("DISPLAY") || HasVariable("WAYLAND_DISPLAY");
    return NoDisplay(named ? SDL_GetError() : "DISPLAY is not set");
  }
  std::string error;
  if (!OpenWindow(scale, fullScreen, fill, &error)) {
    TellUser("brickyard: cannot open a window: " + error);
    SDL_Quit();
    return kNoDisplay;
  }

  WatchForLostDisplay();
  StartLevelWatch(folder);
  pc::PowerOn();
  StartPacing(fast);
  pc::SetHostHook(OnHostEvent);
  ProgramEntry();

  KeepUnsavedLevelAtEnd();  // already done as the window closed, unless it never opened
  CloseWindow();
  SDL_Quit();
  return LevelLost() ? 1 : 0;
}
