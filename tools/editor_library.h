// The editor's start on a freshly powered-on virtual PC, as far as the brick library and
// the screen go: what the render, show and check commands build on.
#pragma once

#include <cstdint>
#include <string>

#include "brick_files.h"
#include "paths.h"  // AbsolutePath, for the commands that change folder

// Changes the current folder to folder, where the list reader and the loader look for
// "Bricks.lst" and its bitmaps. False with a one-line reason.
bool EnterLibraryFolder(const std::string& folder, std::string* error);
// Whether the current folder holds a "Bricks.lst" the list reader can open.
bool LibraryListPresent();
// Power-on, the program's start-up, then the editor's own start but its first frame:
// default palette, InitEditor (grid and brick count cleared, "Bricks.lst" loaded, editor
// state and prompt reset), palette uploaded, frame cleared.
void StartEditorLibrary();
// Pixels of a loaded brick (its BrickTable entry) whose palette colour lies farther from
// its file's colour than colour matching allows; facts must describe a picture the loader
// reads whole (pictureKnown).
int PixelsInOtherColours(const std::string& bytes, const BrickFileFacts& facts, uint16_t entry);
