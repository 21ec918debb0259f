// diff: the cells in which two levels differ (with --names, the bricks' names beside their
// codes), and with -o the second level drawn with those cells framed. Statuses as diff's: 0 equal,
// 1 different, 2 trouble.
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brick_files.h"
#include "bricks/bricks.h"
#include "editor_library.h"
#include "level_picture.h"
#include "level_tool.h"

namespace {

// A code as show's grid prints it: two hex digits, ".." for an empty cell.
std::string Code(uint8_t code) {
  if (code == 0) return "..";
  char text[3];
  std::snprintf(text, sizeof text, "%02X", code);
  return text;
}

}  // namespace

int RunDiff(const ToolOptions& options, std::string* error) {
  LevelBytes a, b;
  if (!ReadLevelFile(options.inputs[0], &a, error)) return 2;
  if (!ReadLevelFile(options.inputs[1], &b, error)) return 2;
  std::string outPath;
  if (!options.output.empty()) {
    outPath = AbsolutePath(options.output);
    if (SamePlace(outPath, options.inputs[0]) || SamePlace(outPath, options.inputs[1])) {
      *error = "the picture would replace the level " + options.output;
      return 2;
    }
  }

  // The library, for the picture and the names: beside B, the level drawn, else beside A.
  std::vector<std::string> names;  // code k's name at k - 1, as the loader took them
  if (!outPath.empty() || options.names) {
    std::string looked, list;
    const std::string folder =
        LibraryFolder(options, {options.inputs[1], options.inputs[0]}, &looked);
    if (!EnterLibraryFolder(folder, error)) return 2;
    if (!LibraryListPresent()) {
      *error = NoListText(looked);
      if (error->rfind("no ", 0) == 0)
        *error += outPath.empty() ? " to name the bricks with" : " to draw the level with";
      return 2;
    }
    if (!ReadWholeFile("Bricks.lst", &list, error)) {
      *error = "cannot read " + ListPathIn(folder) + ": " + *error;
      return 2;
    }
    StartEditorLibrary();
    for (const ListName& listed : ScanBrickList(list).names) {
      if (names.size() < BrickCount) names.push_back(PrintableName(listed.name));
    }
  }
  // A code as show's grid prints it, and with --names the brick's name after it.
  auto named = [&](uint8_t code) {
    std::string text = Code(code);
    if (options.names && code != 0) {
      text += " ";
      text += code <= names.size() ? names[code - 1] : "(no brick)";
    }
    return text;
  };

  std::string text;
  std::vector<bool> changed(kLevelSize, false);
  for (int y = 0; y < kLevelRows; ++y) {
    for (int x = 0; x < kLevelColumns; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      changed[static_cast<size_t>(y * kLevelColumns + x)] = true;
      char cell[32];  // formatted whole: GCC 12 misreads "(" + std::string as an overlap
      std::snprintf(cell, sizeof cell, "(%d,%d) ", x, y);
      text += cell + named(a.At(x, y)) + " -> " + named(b.At(x, y)) + "\n";
    }
  }

  if (!outPath.empty()) {
    const RgbPicture picture = LevelPicture(b, false, &changed);
    if (!WritePicture(outPath, picture, error, options.output)) return 2;
  }
  std::fputs(text.c_str(), stdout);
  // Standard output is the cells: the line on the picture goes to standard error.
  if (!outPath.empty()) SayWritten(options, options.output, "1024 x 320", true);
  return text.empty() ? 0 : 1;
}
