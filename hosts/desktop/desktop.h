// The desktop host's pieces: the window, its events, and the pace of the virtual PC.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/pc/machine.h"

// Window: 640 x 480 shown at a whole-number scale, nearest neighbour, aspect kept (with fill,
// at any scale, kept sharp); scale 0 chooses the one that fits the display (window_scale.h).
// main opens it before the program starts; the program's switch to text mode closes it.
bool OpenWindow(int scale, bool fullScreen, bool fill, std::string* error);
bool WindowOpen();
SDL_Window* SdlWindow();  // the window while it is open, else nullptr
void ShowPicture();       // the virtual PC's visible image, when it changed
void RepaintWindow();     // the last picture again, after the window was exposed
void WindowResized();     // held at the whole picture's size, the picture fitted again
void ToggleFullScreen();
void CloseWindow();
int RefreshRateHz();  // of the window's display; 0 when it does not say
void SetWindowTitle(const std::string& title);
// A message box over the window (over no window once it is closed), until it is dismissed.
void ShowMessageBox(bool error, const std::string& text);

// The video drivers SDL may try, before it starts: on Linux only those of the displays the
// environment names; Windows has one. video_drivers_linux.cpp, video_drivers_windows.cpp.
void ChooseVideoDrivers();

// The C library's characters as UTF-8, for the window title, before SDL starts.
// utf8_characters_posix.cpp, utf8_characters_windows.cpp.
void UseUtf8Characters();

// Events: keys into the PC's keyboard buffer, Alt+Enter, window changes, quit.
extern bool QuitRequested;  // window closed, SIGINT, SIGTERM or SIGHUP
void HandleEvent(const SDL_Event& event);
void PumpEvents();

// Signals: SIGINT, SIGTERM and SIGHUP (Windows: SIGINT and SIGTERM) are noted; the host
// hook makes them a quit. signals_posix.cpp, signals_windows.cpp.
void CatchQuitSignals();
bool QuitSignalled();
// Once the level is safe: a signal ends the process at once again (a second Ctrl+C while
// the message box waits, say).
void ReleaseQuitSignals();

// The level: its status in the window title, read at each presentation of the editor;
// at the end, an unsaved level kept in the folder and said on standard error (where it
// reaches someone, user_messages.h) and in a message box (none when BRICKYARD_NO_MESSAGE_BOX
// is set).
// The drafts that editors of this folder which no longer run left (drafts.h) are kept as
// recovered-N.lvl at the start, before the display is opened, and said on standard error and
// in the title. While the level is unsaved its draft follows it (level_journal.h); a load
// that replaces an unsaved level keeps it first; the file last saved or loaded is looked at
// about once a second, and a change to it on disk is said in the title.
void RecoverDraftsAtStart(const std::string& folder);
void StartLevelWatch(const std::string& folder);
void WatchLevel();
void KeepUnsavedLevelAtEnd();  // as the program leaves, before the window closes
bool LevelLost();              // it was unsaved and could not be kept
// The window or its display is gone: the level kept at once, `why` and what was kept said on
// standard error, and the process ends with status 1.
[[noreturn]] void EndForLostDisplay(const std::string& why);

// The display going away is an ending path: once the window is open, a window destroyed from
// outside or a lost X connection (display_loss_x11.cpp), or the end of the Windows session
// (display_loss_windows.cpp), ends the program through EndForLostDisplay.
void WatchForLostDisplay();
// The window system's own events (SDL_SYSWMEVENT), for the same purpose.
void HandleSystemEvent(const SDL_Event& event);

// The mouse and a level opened or dropped, typed as keys (pointer.cpp). A key of the
// designer's own cancels what is being typed; the rest is typed one key a keyboard test.
bool HandlePointerEvent(const SDL_Event& event);  // false: not the pointer's
void OpenLevelOnceUp(const std::string& level);   // a level file in the working folder
void CancelTyping();
void AskUndo(bool undo);  // Ctrl+Z; false: Ctrl+Shift+Z or Ctrl+Y
void TypeAtKeyTest();
// " · undo: 3 steps · going to (24,3)…", or why the last wish was not typed.
std::string TypistTitleNote();

// Pacing at the virtual PC's host hook: one picture per display refresh.
void StartPacing(bool fast);
void OnHostEvent(pc::HostEvent event);
