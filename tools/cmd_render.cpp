// render: the whole level as the editor's full redraw draws it, window by window.
#include <cstring>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "editor/editor.h"
#include "editor_library.h"
#include "level_tool.h"
#include "platform/pc/machine.h"
#include "png_file.h"

namespace {

constexpr int kPictureWidth = kLevelColumns * kCellWidth;  // 1024
constexpr int kPictureHeight = kLevelRows * kCellHeight;   // 320
constexpr uint8_t kGridOutline = 8;  // default grey (32, 32, 32): never claimed by a brick

// The two windows that cover all 32 columns: grid columns 0..19 at scroll 0, then 20..31,
// which scroll 12 shows in screen cells 8..19.
struct WindowPart {
  int16_t scroll;
  int firstColumn, lastColumn;
};
const WindowPart kWindows[] = {{0, 0, 19}, {12, 20, 31}};

// Outlines the empty cells of the window that no tall brick above covers.
void OutlineEmptyCells(int16_t scroll) {
  for (int16_t r = 0; r < kLevelRows; ++r) {
    for (int16_t k = 0; k < kVisibleColumns; ++k) {
      const int x = scroll + k;
      if (LevelGrid[r][x] != 0) continue;
      if (r != 0 && IsTallCode(LevelGrid[r - 1][x])) continue;
      FrameRect(static_cast<int16_t>(k * kCellWidth), static_cast<int16_t>(r * kCellHeight),
                kCellWidth, kCellHeight, kGridOutline);
    }
  }
}

}  // namespace

int RunRender(const ToolOptions& options, std::string* error) {
  const std::string& levelPath = options.inputs[0];
  const std::string outName =
      options.output.empty() ? ReplaceExtension(levelPath, ".png") : options.output;
  LevelBytes level;
  if (!ReadLevelFile(levelPath, &level, error)) return 2;
  const std::string outPath = AbsolutePath(outName);
  if (outPath == AbsolutePath(levelPath)) {
    *error = "the picture would replace the level " + levelPath + "; give -o OUT.png";
    return 2;
  }
  if (!EnterLibraryFolder(options.folder, error)) return 2;
  if (!LibraryListPresent()) {
    *error = "no Bricks.lst in " + options.folder;
    return 2;
  }

  StartEditorLibrary();
  std::memcpy(LevelGrid, level.cell, kLevelSize);
  std::vector<uint8_t> screen(pc::kScreenWidth * pc::kScreenHeight * 3);
  std::vector<uint8_t> picture(static_cast<size_t>(kPictureWidth) * kPictureHeight * 3);
  for (const WindowPart& window : kWindows) {
    EditorState.scrollX = window.scroll;
    EditorState.scrollY = 0;
    EditorState.redraw1X = -1;
    EditorState.redraw2X = -1;
    EditorClock.redrawMode = 2;
    DirtyTracking = 1;
    ComposeEditorScreen();
    if (options.grid) OutlineEmptyCells(window.scroll);
    MarkAllDirty();
    PresentFrame();
    pc::VisibleImageRgb(screen.data());
    const int screenLeft = (window.firstColumn - window.scroll) * kCellWidth;
    const int pictureLeft = window.firstColumn * kCellWidth;
    const int width = (window.lastColumn - window.firstColumn + 1) * kCellWidth;
    for (int y = 0; y < kPictureHeight; ++y) {
      std::memcpy(&picture[(static_cast<size_t>(y) * kPictureWidth + pictureLeft) * 3],
                  &screen[(static_cast<size_t>(y) * pc::kScreenWidth + screenLeft) * 3],
                  static_cast<size_t>(width) * 3);
    }
  }

  const int scale = options.scale;
  const int outWidth = kPictureWidth * scale, outHeight = kPictureHeight * scale;
  std::vector<uint8_t> scaled(static_cast<size_t>(outWidth) * outHeight * 3);
  for (int y = 0; y < outHeight; ++y) {
    for (int x = 0; x < outWidth; ++x) {
      const uint8_t* from =
          &picture[(static_cast<size_t>(y / scale) * kPictureWidth + x / scale) * 3];
      uint8_t* to = &scaled[(static_cast<size_t>(y) * outWidth + x) * 3];
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
  if (!WritePngRgb(outPath, outWidth, outHeight, scaled.data())) {
    *error = "cannot write " + outName;
    return 2;
  }
  return 0;
}
