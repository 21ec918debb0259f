// The user's own folder for what the desktop editor keeps between runs that is not a level
// (the drafts of unsaved levels): never the level folder, which may be read-only, under
// version control or shared by several editors.
#pragma once

#include <string>

// POSIX: $XDG_STATE_HOME/brickyard, else ~/.local/state/brickyard (the XDG base directory
// rules). Windows: %LOCALAPPDATA%\Brickyard, as the shell names it. "" when the system names
// no such place (no HOME). Not made here. state_folder_posix.cpp, state_folder_windows.cpp.
std::string UserStateFolder();
