// Where the editor works when it is started with no folder in one that has no brick library.
#pragma once

#include <string>

// The folder, or empty to stay where the program was started. Linux: empty, since a terminal
// user names the folder and a desktop entry's home folder is not made into a level folder.
// Windows: Documents\Brickyard, which main makes from the sample library when it is missing
// or empty, so that Brickyard started from Explorer or the Start menu opens on bricks.
std::string DefaultLevelFolder();
