// Bringing up the editor's library and screen on the virtual PC, without its loop.
#include "editor_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/app.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "editor/editor.h"
#include "palette/palette.h"
#include "paths.h"
#include "platform/pc/machine.h"

bool EnterLibraryFolder(const std::string& folder, std::string* error) {
  if (!ChangeFolder(folder)) {
    // Windows' C library says "Invalid argument" of a file: say what it is, as Linux does.
    int code = errno;
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) code = ENOTDIR;
    *error = "cannot open folder " + folder + ": " + std::strerror(code);
    return false;
  }
  return true;
}

bool LibraryListPresent() {
  struct stat info;
  return stat("Bricks.lst", &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

// What stands at path when it is neither missing nor a regular file: "a folder", ...; else "".
std::string WhatIsNotAList(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  return S_ISDIR(info.st_mode)    ? "a folder"
         : S_ISFIFO(info.st_mode) ? "a named pipe (FIFO)"
         : S_ISCHR(info.st_mode)  ? "a device"
                                  : "not a regular file";
}

}  // namespace

std::string NoListText(const std::string& looked) {
  const std::string what = WhatIsNotAList("Bricks.lst");
  if (what.empty()) return "no Bricks.lst in " + looked;
  return "Bricks.lst in " + looked + " is " + what + ", not a list of bricks";
}

// The steps of the editor's start-up that set up the library and the screen, in its order.
void StartEditorLibrary() {
  pc::PowerOn();
  StartUp();
  DirtyTracking = 0;
  MarkAllDirty();
  InitDefaultPalette();
  InitEditor();
  UploadPalette();
  ClearFrame();
}

int PixelsInOtherColours(const std::string& bytes, const BrickFileFacts& facts, uint16_t entry) {
  const uint32_t offset = entry & 0xFFFEu;
  const int pixels = facts.rows * 32;
  int off = 0;
  for (int i = 0; i < pixels; ++i) {
    uint8_t want[3];
    FilePixelColour(bytes, facts, i, want);
    const uint8_t* have = Palette[PixelStore[offset + static_cast<uint32_t>(i)]];
    int distance = 0;
    for (int c = 0; c < 3; ++c) distance += (have[c] - want[c]) * (have[c] - want[c]);
    off += distance > kClaimDistance;
  }
  return off;
}

std::string LibraryFolder(const std::string& given, const std::vector<std::string>& levels,
                          std::string* looked) {
  if (!given.empty()) {
    *looked = given;
    return given;
  }
  std::vector<std::string> tried;
  looked->clear();
  for (const std::string& level : levels) {
    const std::string folder = FolderOfPath(level, kPathSystem);
    if (folder.empty()) continue;  // the current folder, looked at last
    if (folder == "." || std::find(tried.begin(), tried.end(), folder) != tried.end()) continue;
    tried.push_back(folder);
    if (IsRegularFile(ListPathIn(folder))) return folder;
    const std::string what = WhatIsNotAList(ListPathIn(folder));
    *looked += folder + " (beside " + level +
               (what.empty() ? "" : ", where Bricks.lst is " + what) + ") and ";
  }
  *looked += ". (the current folder)";
  return ".";
}

std::string ListPathIn(const std::string& folder) {
  return PathInFolder(folder, "Bricks.lst", kPathSystem);
}
