// diff: the cells in which two levels differ, and with -o the second level drawn with
// those cells framed. Statuses as diff's: 0 equal, 1 different, 2 trouble.
#include <cstdio>
#include <string>
#include <vector>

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
    if (outPath == AbsolutePath(options.inputs[0]) || outPath == AbsolutePath(options.inputs[1])) {
      *error = "the picture would replace the level " + options.output;
      return 2;
    }
  }

  std::string text;
  std::vector<bool> changed(kLevelSize, false);
  for (int y = 0; y < kLevelRows; ++y) {
    for (int x = 0; x < kLevelColumns; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      changed[static_cast<size_t>(y * kLevelColumns + x)] = true;
      char cell[32];  // formatted whole: GCC 12 misreads "(" + std::string as an overlap
      std::snprintf(cell, sizeof cell, "(%d,%d) ", x, y);
      text += cell + Code(a.At(x, y)) + " -> " + Code(b.At(x, y)) + "\n";
    }
  }

  if (!outPath.empty()) {
    if (!EnterLibraryFolder(options.folder, error)) return 2;
    if (!LibraryListPresent()) {
      *error = "no Bricks.lst in " + options.folder + " to draw the level with";
      return 2;
    }
    StartEditorLibrary();
    const RgbPicture picture = LevelPicture(b, false, &changed);
    if (!WritePicture(outPath, picture, error)) {
      *error = "cannot write " + options.output;
      return 2;
    }
  }
  std::fputs(text.c_str(), stdout);
  return text.empty() ? 0 : 1;
}
