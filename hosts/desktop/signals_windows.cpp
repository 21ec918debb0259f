// Ctrl+C, Ctrl+Break and a console closed: as the POSIX signals are (signals_posix.cpp), the
// handler only notes the event and the host hook turns it into the program's own Esc. Windows
// runs a console control handler on a thread of its own; the main thread does the quitting.
#include <windows.h>

#include <atomic>

#include "desktop.h"

namespace {

std::atomic<bool> Signalled{false};
std::atomic<bool> Caught{false};

BOOL WINAPI NoteControl(DWORD event) {
  if (!Caught) return FALSE;  // released: the default handler ends the process
  (void)event;
  Signalled = true;
  return TRUE;
}

}  // namespace

void CatchQuitSignals() {
  Caught = true;
  SetConsoleCtrlHandler(NoteControl, TRUE);
}

bool QuitSignalled() { return Signalled; }

void ReleaseQuitSignals() { Caught = false; }
