// Level pictures drawn by the editor's full redraw and read back from the screen.
#include "level_picture.h"

#include <png.h>

#include <cstring>

#include "atomic_file.h"
#include "display/display.h"
#include "draw/draw.h"
#include "editor/editor.h"
#include "platform/pc/machine.h"

namespace {

// Copies a level into the editor's grid, lets the editor draw it at two scroll positions, and
// joins the two screen images into one picture. Drawing and read-back work on the program's
// globals (LevelGrid, EditorState, EditorClock, DirtyTracking), which are not put back afterwards,
// and the grid has to be filled before the first window is composed. The resulting RgbPicture is
// plain data: it can be enlarged and encoded as a PNG without the virtual PC.
constexpr int kPictureWidth = kLevelColumns * kCellWidth;  // 1024
constexpr int kPictureHeight = kLevelRows * kCellHeight;   // 320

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
      // A tall brick reaches one row down, so a zero below it shows the brick's lower half and
      // gets no outline; row 0 has no row above to look at.
      if (r != 0 && IsTallCode(LevelGrid[r - 1][x])) continue;
      FrameRect(static_cast<int16_t>(k * kCellWidth), static_cast<int16_t>(r * kCellHeight),
                kCellWidth, kCellHeight, kGridOutline);
    }
  }
}

// Two rings, so the mark shows on any brick and on its black mortar.
void OutlineCells(int16_t scroll, const std::vector<bool>& outline) {
  for (int16_t r = 0; r < kLevelRows; ++r) {
    for (int16_t k = 0; k < kVisibleColumns; ++k) {
      // The flags are indexed by grid cell, not screen cell: at scroll 12, k = 8 in row 1 reads
      // entry 32 + 12 + 8 = 52.
      if (!outline[static_cast<size_t>(r * kLevelColumns + scroll + k)]) continue;
      const auto x = static_cast<int16_t>(k * kCellWidth);
      const auto y = static_cast<int16_t>(r * kCellHeight);
      FrameRect(x, y, kCellWidth, kCellHeight, kLightMagenta);
      FrameRect(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), kCellWidth - 2,
                kCellHeight - 2, kLightMagenta);
    }
  }
}

}  // namespace

RgbPicture LevelPicture(const LevelBytes& level, bool grid, const std::vector<bool>* outline) {
  std::memcpy(LevelGrid, level.cell, kLevelSize);
  std::vector<uint8_t> screen(pc::kScreenWidth * pc::kScreenHeight * 3);
  RgbPicture picture;
  picture.width = kPictureWidth;
  picture.height = kPictureHeight;
  picture.rgb.assign(static_cast<size_t>(kPictureWidth) * kPictureHeight * 3, 0);
  for (const WindowPart& window : kWindows) {
    EditorState.scrollX = window.scroll;
    EditorState.scrollY = 0;
    EditorState.redraw1X = -1;
    EditorState.redraw2X = -1;
    EditorClock.redrawMode = 2;
    DirtyTracking = 1;
    ComposeEditorScreen();
    if (grid) OutlineEmptyCells(window.scroll);
    if (outline != nullptr) OutlineCells(window.scroll, *outline);
    // Marked after the outlines are drawn, so that presenting sends the whole frame, outlines
    // included, to the screen that is read back next.
    MarkAllDirty();
    PresentFrame();
    pc::VisibleImageRgb(screen.data());
    // For the second window this gives (20 - 12) * 32 = 256 on the screen, 640 in the picture and
    // a width of 384, which ends at 1024.
    const int screenLeft = (window.firstColumn - window.scroll) * kCellWidth;
    const int pictureLeft = window.firstColumn * kCellWidth;
    const int width = (window.lastColumn - window.firstColumn + 1) * kCellWidth;
    for (int y = 0; y < kPictureHeight; ++y) {
      std::memcpy(&picture.rgb[(static_cast<size_t>(y) * kPictureWidth + pictureLeft) * 3],
                  &screen[(static_cast<size_t>(y) * pc::kScreenWidth + screenLeft) * 3],
                  static_cast<size_t>(width) * 3);
    }
  }
  return picture;
}

RgbPicture ScaledPicture(const RgbPicture& picture, int scale) {
  RgbPicture scaled;
  scaled.width = picture.width * scale;
  scaled.height = picture.height * scale;
  scaled.rgb.resize(static_cast<size_t>(scaled.width) * scaled.height * 3);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      // Integer division repeats the source pixel: at scale 3, x = 3, 4 and 5 all read source
      // column 1.
      const uint8_t* from =
          &picture.rgb[(static_cast<size_t>(y / scale) * picture.width + x / scale) * 3];
      uint8_t* to = &scaled.rgb[(static_cast<size_t>(y) * scaled.width + x) * 3];
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
  return scaled;
}

bool WritePicture(const std::string& path, const RgbPicture& picture, std::string* error,
                  const std::string& shown) {
  const std::string& name = shown.empty() ? path : shown;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory first, then written like every other output of the tool.
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call encodes into a buffer
  // of that size. The row stride of 0 stands for tightly packed rows.
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr) != 0;
  std::string bytes(ok ? size : 0, '\0');
  ok = ok && png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0,
                                       nullptr) != 0;
  png_image_free(&image);
  if (!ok) {
    *error = "cannot encode the picture for " + name;
    return false;
  }
  bytes.resize(size);
  if (WriteFileAtomically(path, bytes, error)) return true;
  // The reason is the system's, after the path the write was given.
  const std::string given = "cannot write " + path + ": ";
  // Only a message that starts with this prefix is reworded: for /tmp/a.png shown as a.png, the
  // path changes and the reason after it is kept.
  if (error->rfind(given, 0) == 0)
    *error = "cannot write " + name + ": " + error->substr(given.size());
  return false;
}
