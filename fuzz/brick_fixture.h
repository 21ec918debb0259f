// The brick files the brick fuzz targets load, and the check of a loaded library
// against the reference loader.
#pragma once

#include <string>
#include <vector>

// Writes the fixture bricks into the current folder: "a" and "b" short, "t" and "u"
// tall, "s" cut short, "e" empty, "h" tall by its header but with only 512 pixels, and
// a folder "d".
void WriteFixtureBricks();

// Loads the named files from the current folder with the reference loader and compares
// BrickCount, BrickTable, the pixel store and the claimed palette entries with what the
// system loaded. The reference follows the formats and the loader's documented choices:
// a name that does not open is a blank short brick, a file that ends early reads as
// zeros, and no brick loads once one did not fit. "" when the two agree.
std::string CompareWithReference(const std::vector<std::string>& names);

// A freshly loaded program with its pixel store and default palette, ready for a load.
void StartLibraryLoad();
// After the load: the library and palette invariants and the reference comparison for
// these names, each failing the run; then the pixel store goes back.
void CheckLoadedLibrary(const std::vector<std::string>& names);
