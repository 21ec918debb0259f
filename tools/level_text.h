// Levels as text: 20 lines of 32 cells, two hex digits a cell, ".." for an empty one, each
// line after its row's label ("y  7 | ").
#pragma once

#include <cstdint>
#include <string>

#include "level_file.h"

// The 20 grid lines, each "y NN | " and its cells separated by one space, ended by a line
// feed. The labels let a line diff pair each row with itself: empty rows look alike.
std::string LevelGridText(const LevelBytes& level);

// Where a text fails to parse: line and column counted from 1.
struct TextError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Reads what LevelGridText writes, and the same grid lines without labels. "#" starts a
// comment that runs to the end of its line; blank lines are skipped; cells are separated by
// spaces or tabs; hex digits may be upper or lower case, and "00" is empty like "..". A
// label ("y", the row's number, "|") must name the row its line is. False with *error set
// on anything else.
bool ParseLevelText(const std::string& text, LevelBytes* level, TextError* error);
