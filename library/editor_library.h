// The editor's start on a freshly powered-on virtual PC, as far as the brick library and
// the screen go: what the render, show and check commands build on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brick_files.h"
#include "paths.h"  // AbsolutePath, for the commands that change folder

// Changes the current folder to folder, where the list reader and the loader look for
// "Bricks.lst" and its bitmaps. False with a one-line reason.
bool EnterLibraryFolder(const std::string& folder, std::string* error);
// Whether the current folder holds a "Bricks.lst" the list reader can open.
bool LibraryListPresent();
// Why the current folder has no list to read, saying what stands under its name when that is
// not a file (a folder, a named pipe, a device): "no Bricks.lst in <looked>" when none does.
std::string NoListText(const std::string& looked);
// Power-on, the program's start-up, then the editor's own start but its first frame:
// default palette, InitEditor (grid and brick count cleared, "Bricks.lst" loaded, editor
// state and prompt reset), palette uploaded, frame cleared.
void StartEditorLibrary();
// Pixels of a loaded brick (its BrickTable entry) whose palette colour lies farther from
// its file's colour than colour matching allows; facts must describe a picture the loader
// reads whole (pictureKnown).
int PixelsInOtherColours(const std::string& bytes, const BrickFileFacts& facts, uint16_t entry);

// Where a command that needs the brick library finds it: the folder given (-C DIR) when not
// empty, else the folder of the first of `levels` that holds a Bricks.lst, else the current
// folder. *looked says where it looked, for a message ("lib (beside lib/castle.lvl) and .
// (the current folder)").
std::string LibraryFolder(const std::string& given, const std::vector<std::string>& levels,
                          std::string* looked);
// The list file of a library folder as a message names it: "Bricks.lst", "lib/Bricks.lst".
std::string ListPathIn(const std::string& folder);
