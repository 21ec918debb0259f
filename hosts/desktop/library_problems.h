// The brick library at the desktop editor's start: checked as brickyard-level check checks
// it, and its problems said on standard error and in the window title.
#pragma once

#include <string>

// main calls it once, in the level folder, before the virtual PC's power-on for the program
// (the check starts the editor's library on it). A library with problems is said on one line
// on standard error; a missing Bricks.lst is left to main's own line.
void CheckLibraryAtStart();
// What the title adds after the level's status: "" for a sound library, else
// " · library: 2 problems (brickyard-level check)" or " · library: no Bricks.lst".
const std::string& LibraryTitleNote();
