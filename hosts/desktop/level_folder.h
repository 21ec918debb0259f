// Level folders for the desktop editor: a new one made from the sample library the program
// came with, and whether the current one has a brick library at all.
#pragma once

#include <string>

// The sample library: samples/ of the source tree for a program run from its build folder,
// else share/brickyard/samples under the prefix the program is installed in, found from the
// executable's own place (so a staged or moved installation finds its own copy).
// False with a one-line reason.
bool FindSamples(std::string* folder, std::string* error);

// Makes `folder` (with any missing parents), which must not exist or must be an empty
// folder, and copies every file of the sample library into it. False with a one-line
// reason, and then nothing it made is left.
bool MakeLevelFolder(const std::string& folder, std::string* error);

// True when the current folder holds a Bricks.lst the editor can read.
bool HasBrickList();
