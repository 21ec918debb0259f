// SIGINT and SIGTERM on Windows, where the C library raises them (Ctrl+C in a console the
// program was started from, raise()); there is no SIGHUP. As on POSIX the handler only notes
// the signal and the host hook makes it a quit; the window's close comes as SDL's quit event.
// The C library puts a signal back to its default before it calls the handler, so a second
// one ends the process at once.
#include <csignal>

#include "desktop.h"

namespace {

volatile std::sig_atomic_t Signalled = 0;

extern "C" void NoteSignal(int) { Signalled = 1; }

}  // namespace

void CatchQuitSignals() {
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, NoteSignal);
}

bool QuitSignalled() { return Signalled != 0; }

void ReleaseQuitSignals() {
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
}
