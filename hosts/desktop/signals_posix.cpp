// SIGINT, SIGTERM and SIGHUP on POSIX: the handler only notes the signal; the host hook,
// which runs at every keyboard test and presentation, turns the note into a quit, so the
// program leaves through its own Esc and an unsaved level is kept.
#include <csignal>

#include "desktop.h"

namespace {

volatile std::sig_atomic_t Signalled = 0;

extern "C" void NoteSignal(int) { Signalled = 1; }

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() { return Signalled != 0; }

void ReleaseQuitSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
}
