// Messages on Windows: brickyard.exe is a window program, started from Explorer or the Start
// menu with no console, where standard error goes nowhere. A stream the program was given (a
// redirection, a pipe, Wine's terminal) is written as on Linux; from a console (cmd,
// PowerShell) the program writes to that console; otherwise SDL shows a message box, which
// needs no SDL_Init.
#include <SDL.h>
#include <windows.h>

#include <cstdio>

#include "user_messages.h"

namespace {

bool Reaches(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A window program started from a console is given no handles to it: take the console's own.
bool Written(FILE* stream, DWORD which, const std::string& text) {
  if (!Reaches(which)) {
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached || std::freopen("CONOUT$", "w", stream) == nullptr) return false;
  }
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
  return true;
}

}  // namespace

void TellUser(const std::string& line) {
  if (!Written(stderr, STD_ERROR_HANDLE, line + "\n")) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brickyard", line.c_str(), nullptr);
  }
}

void SayOnStandardError(const std::string& line) { Written(stderr, STD_ERROR_HANDLE, line + "\n"); }

void ShowText(const std::string& text) {
  if (!Written(stdout, STD_OUTPUT_HANDLE, text)) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Brickyard", text.c_str(), nullptr);
  }
}
