// show: the level as text, then what in it breaks the tall-brick model or names no brick.
#include <cstdio>
#include <string>

#include "bricks/bricks.h"
#include "editor/editor.h"
#include "editor_library.h"
#include "level_tool.h"

namespace {

std::string Hex(uint8_t code) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", code);
  return text;
}

// Appended piece by piece: GCC 12 at -O2 warns (-Wrestrict, wrongly) about "(" + a temporary.
std::string Cell(int x, int y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ",";
  text += std::to_string(y);
  text += ")";
  return text;
}

}  // namespace

int RunShow(const ToolOptions& options, std::string* error) {
  const std::string& levelPath = options.inputs[0];
  LevelBytes level;
  if (!ReadLevelFile(levelPath, &level, error)) return 2;
  std::string looked;
  const std::string folder = LibraryFolder(options, {levelPath}, &looked);
  if (!EnterLibraryFolder(folder, error)) return 2;
  const bool haveLibrary = LibraryListPresent();
  if (haveLibrary) StartEditorLibrary();

  // No path of the level in the text: as git's textconv, show sees each side of a diff
  // under another temporary name, and a line that changed with it would show in every diff.
  std::string text =
      "# cells (x,y), x 0..31 left to right, y 0..19 top down, each row after its label; "
      "codes in hex, .. empty\n";
  text += LevelGridText(level);
  int bricks = 0;
  for (uint8_t code : level.cell) bricks += code != 0;
  const int empty = kLevelSize - bricks;
  text += "# " + std::to_string(bricks) + (bricks == 1 ? " cell holds" : " cells hold") +
          " a code, " + std::to_string(empty) + (empty == 1 ? " is empty\n" : " are empty\n");
  const std::string noList = haveLibrary ? "" : NoListText(looked);
  if (!haveLibrary &&
      (noList.rfind("no ", 0) != 0 || looked.find(", where Bricks.lst is ") != std::string::npos)) {
    text += "# " + noList + ": tall bricks and brick codes not checked\n";
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  if (!haveLibrary) {
    text += "# no Bricks.lst " +
            (options.folder.empty() ? std::string("beside the level or in the current folder")
                                    : "in " + options.folder) +
            ": tall bricks and brick codes not checked\n";
    std::fputs(text.c_str(), stdout);
    return 0;
  }

  int tallBricks = 0;
  for (uint16_t i = 0; i < BrickCount; ++i) tallBricks += (BrickTable[i] & 1) != 0;
  text += "# library: " + std::to_string(BrickCount) + " bricks (" + std::to_string(tallBricks) +
          " tall) in " + ListPathIn(folder) + "\n";
  std::string report;
  for (int y = 0; y < kLevelRows; ++y) {
    for (int x = 0; x < kLevelColumns; ++x) {
      const uint8_t code = level.At(x, y);
      if (code == 0) continue;
      if (code > BrickCount) {
        report += "# code above the library's " + std::to_string(BrickCount) +
                  " bricks: " + Cell(x, y) + " " + Hex(code) + "\n";
      }
      if (IsTallCode(code) && y == kLevelRows - 1) {
        report += "# tall brick on row 19, its lower half below the grid: " + Cell(x, y) + " " +
                  Hex(code) + "\n";
      }
      if (y > 0 && IsTallCode(level.At(x, y - 1))) {
        report += "# code under a tall brick, drawn over its lower half: " + Cell(x, y) + " " +
                  Hex(code) + " under " + Hex(level.At(x, y - 1)) + "\n";
      }
    }
  }
  if (report.empty()) {
    report = "# every code names a brick of the library, and the tall bricks stand whole\n";
  }
  text += report;
  std::fputs(text.c_str(), stdout);
  return 0;
}
