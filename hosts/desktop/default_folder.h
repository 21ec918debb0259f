// Where the editor works when it is started with no folder in one that has no brick library.
#pragma once

#include <string>

// The folder, or empty to stay where the program was started: Brickyard in the user's documents
// folder (Linux: the desktop's XDG_DOCUMENTS_DIR, else ~/Documents; Windows: Documents), which
// main makes from the sample library when it is missing or empty, so that Brickyard started
// from the menu, Explorer or the Start menu opens on bricks.
std::string DefaultLevelFolder();
