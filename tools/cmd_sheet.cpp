// sheet: the whole brick library in one picture, as the editor shows it after loading and
// colour matching, each brick under its code and its file's name; drawn by the editor's own
// brick blit and font into the frame and read back from the screen through the DAC.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "brick_files.h"
#include "bricks/bricks.h"
#include "display/display.h"
#include "draw/draw.h"
#include "editor_library.h"
#include "level_picture.h"
#include "level_tool.h"
#include "library_check.h"
#include "palette/palette.h"
#include "platform/pc/machine.h"

namespace {

constexpr int kSlotsAcross = 4;
constexpr int kSlotWidth = 160;  // the label and the name, 16 characters a line, then the brick
constexpr int kSlotHeight = 80;  // six to a screen of 480 rows, so none is cut
constexpr int kTextLeft = 16;    // the label's and the name's place in the slot
constexpr int kNameTop = 12;     // the name's first line; a second one 9 rows lower
constexpr int kNameLine = 16;    // characters of the name a line
constexpr int kBrickLeft = 64;   // the brick's place in its slot
constexpr int kBrickTop = 32;
constexpr int kFooterHeight = 24;
constexpr int kSheetWidth = kSlotsAcross * kSlotWidth;  // 640: one screen wide

enum class Shown { AsItsFile, Other, Missing, NoRoom };

struct Slot {
  Shown shown = Shown::AsItsFile;
  std::string name;  // as the list holds it: 32 bytes at most, none of them 32 or less
};

// How the editor shows the brick of the list's name at index i, loaded or not.
Slot SlotFor(const std::string& name, size_t i) {
  Slot slot;
  slot.name = name;
  if (i >= BrickCount) {
    slot.shown = Shown::NoRoom;
    return slot;
  }
  const bool tall = (BrickTable[i] & 1) != 0;
  std::string bytes, reason;
  if (!ReadWholeFile(name, &bytes, &reason)) {
    slot.shown = Shown::Missing;
    return slot;
  }
  const BrickFileFacts facts = InspectBrickFile(bytes);
  if (!facts.pictureKnown || facts.tall != tall ||
      PixelsInOtherColours(bytes, facts, BrickTable[i]) != 0) {
    slot.shown = Shown::Other;
  }
  return slot;
}

void DrawText(int x, int y, const std::string& text, uint8_t colour) {
  for (char c : text) {
    DrawGlyph(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(c), colour);
    x += 8;
  }
}

// Slot k's label, brick and marks, with the frame's top at sheet row frameTop.
void DrawSlot(int k, const Slot& slot, int frameTop) {
  const int x = (k % kSlotsAcross) * kSlotWidth;
  const int y = (k / kSlotsAcross) * kSlotHeight - frameTop;
  const int code = k + 1;
  char label[16];
  std::snprintf(label, sizeof label, "%3d %02X", code, code);
  const uint8_t labelColour = slot.shown == Shown::AsItsFile ? kWhite
                              : slot.shown == Shown::Other   ? kLightYellow
                                                             : kLightRed;
  DrawText(x + kTextLeft, y + 2, label, labelColour);
  // The file's name under its code, in the ROM font's own glyph for every byte.
  for (size_t from = 0, line = 0; from < slot.name.size(); from += kNameLine, ++line) {
    DrawText(x + kTextLeft, y + kNameTop + 9 * static_cast<int>(line),
             slot.name.substr(from, kNameLine), labelColour);
  }
  const int bx = x + kBrickLeft, by = y + kBrickTop;
  if (slot.shown == Shown::NoRoom) {
    FrameRect(static_cast<int16_t>(bx), static_cast<int16_t>(by), 32, 16, kLightRed);
    DrawText(bx - 12, by + 20, "no room", kLightRed);
    return;
  }
  DrawBrick(static_cast<uint16_t>(k), bx, by);
  if (slot.shown == Shown::Missing) {
    // The loader's stand-in, a blank normal brick of colour 0, inside a red frame.
    FrameRect(static_cast<int16_t>(bx - 1), static_cast<int16_t>(by - 1), 34, 18, kLightRed);
    DrawText(bx - 12, by + 20, "missing", kLightRed);
  }
}

void DrawFooter(int top, const std::vector<Slot>& slots, int frameTop) {
  const int y = top - frameTop;
  int loaded = 0;
  for (const Slot& slot : slots)
    loaded += slot.shown == Shown::AsItsFile || slot.shown == Shown::Other;
  std::string first = "Bricks.lst: " + std::to_string(slots.size()) +
                      " names: " + std::to_string(loaded) + " loaded; " +
                      std::to_string(PaletteFill - 16) + " of " +
                      std::to_string(kClaimableEntries) + " free colours claimed";
  DrawText(0, y + 4, first, kWhite);
  DrawText(0, y + 14, "code hex, name", kWhite);
  DrawText(15 * 8, y + 14, "missing/no room", kLightRed);
  DrawText(31 * 8, y + 14, "not shown as its file pictures it", kLightYellow);
}

}  // namespace

int RunSheet(const ToolOptions& options, std::string* error) {
  const std::string outName = options.output.empty() ? "sheet.png" : options.output;
  const std::string outPath = AbsolutePath(outName);
  std::string looked;
  const std::string folder = LibraryFolder(options, {}, &looked);
  if (!EnterLibraryFolder(folder, error)) return 2;
  std::string list;
  if (!LibraryListPresent()) {
    *error = NoListText(looked);
    return 2;
  }
  WarnOfNamesOutsideFolder(ListPathIn(folder));
  if (!ReadWholeFile("Bricks.lst", &list, error)) {
    *error = "cannot read " + ListPathIn(folder) + ": " + *error;
    return 2;
  }
  const ListScan scan = ScanBrickList(list);
  StartEditorLibrary();

  std::vector<Slot> slots;
  for (size_t i = 0; i < scan.names.size(); ++i) {
    slots.push_back(SlotFor(scan.names[i].name, i));
  }
  const int rows = static_cast<int>((slots.size() + kSlotsAcross - 1) / kSlotsAcross);
  const int footerTop = rows * kSlotHeight;
  RgbPicture sheet;
  sheet.width = kSheetWidth;
  sheet.height = footerTop + kFooterHeight;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);

  // One screen at a time: slots are 80 rows high and a screen 480, so none is cut.
  std::vector<uint8_t> screen(pc::kScreenWidth * pc::kScreenHeight * 3);
  for (int frameTop = 0; frameTop < sheet.height; frameTop += kFrameHeight) {
    ClearFrame();
    for (size_t k = 0; k < slots.size(); ++k) {
      const int top = static_cast<int>(k / kSlotsAcross) * kSlotHeight;
      if (top >= frameTop && top < frameTop + kFrameHeight) {
        DrawSlot(static_cast<int>(k), slots[k], frameTop);
      }
    }
    if (footerTop >= frameTop && footerTop < frameTop + kFrameHeight) {
      DrawFooter(footerTop, slots, frameTop);
    }
    MarkAllDirty();
    PresentFrame();
    pc::VisibleImageRgb(screen.data());
    const int height = std::min(kFrameHeight, sheet.height - frameTop);
    std::memcpy(&sheet.rgb[static_cast<size_t>(frameTop) * kSheetWidth * 3], screen.data(),
                static_cast<size_t>(height) * kSheetWidth * 3);
  }
  const RgbPicture scaled = ScaledPicture(sheet, options.scale);
  if (!WritePicture(outPath, scaled, error, outName)) return 2;
  SayWritten(options, outName,
             std::to_string(slots.size()) + (slots.size() == 1 ? " brick, " : " bricks, ") +
                 std::to_string(scaled.width) + " x " + std::to_string(scaled.height));
  return 0;
}
