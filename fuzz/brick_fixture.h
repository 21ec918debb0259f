// The brick files the brick fuzz targets load, and the check of a loaded library
// against the reference loader.
#pragma once

#include <map>
#include <string>
#include <vector>

// Writes the fixture bricks into the current folder: "a" and "b" short, "t" and "u"
// tall, "s" cut short, "e" empty, "h" tall by its header but with only 512 pixels, and
// a folder "d". Returns the contents of the regular files by name.
std::map<std::string, std::string> WriteFixtureBricks();

// Compares BrickTable, the pixel store and the claimed palette entries with the reference
// loader for the names up to the first one whose result the file format leaves open
// (a missing or short file, a brick that does not fit). "" when they agree.
std::string CompareLoadedPrefix(const std::vector<std::string>& names,
                                const std::map<std::string, std::string>& files);
