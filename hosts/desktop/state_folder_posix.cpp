// The state folder by the XDG base directory rules: an absolute $XDG_STATE_HOME, else
// $HOME/.local/state.
#include <cstdlib>

#include "state_folder.h"

std::string UserStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/brickyard";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.local/state/brickyard";
}
