// The desktop host's pieces: the window, its events, and the pace of the virtual PC.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/pc/machine.h"

// Window: 640 x 480 shown at a whole-number scale, nearest neighbour, aspect kept.
// main opens it before the program starts; the program's switch to text mode closes it.
bool OpenWindow(int scale, bool fullScreen, std::string* error);
bool WindowOpen();
void ShowPicture();    // the virtual PC's visible image, when it changed
void RepaintWindow();  // the last picture again, after the window was exposed or resized
void ToggleFullScreen();
void CloseWindow();
int RefreshRateHz();  // of the window's display; 0 when it does not say

// Events: keys into the PC's keyboard buffer, Alt+Enter, window changes, quit.
extern bool QuitRequested;  // window closed, SIGINT or SIGTERM
void HandleEvent(const SDL_Event& event);
void PumpEvents();

// Pacing at the virtual PC's host hook: one picture per display refresh.
void StartPacing(bool fast);
void OnHostEvent(pc::HostEvent event);
