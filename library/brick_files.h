// The brick library as files: the names "Bricks.lst" holds, found the way the editor's
// list reader finds them, and what each bitmap's header says against what the editor's
// bitmap loader reads (kBmpHeightByte, and the pixels from kBmpPixelStart: bricks/bricks.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bricks/bricks.h"

constexpr int kMaxNameBytes = kBrickNameBytes;

struct ListName {
  std::string name;
  int line = 0;          // counted from 1; a line ends at a line feed or a lone carriage return
  bool cut = false;      // a run of more than 32 bytes, cut after its 32nd
  bool cutRest = false;  // the rest of such a run, taken as a name of its own
};

// A comment that runs on past a line feed (only a carriage return ends one), and the names
// on the lines it runs over, which the list reader never sees.
struct LongComment {
  int line = 0;                     // where it starts
  std::vector<ListName> swallowed;  // as they would have been read, with their lines
};

struct ListScan {
  std::vector<ListName> names;
  std::vector<std::string> notes;  // comments that run on past their line
  std::vector<LongComment> longComments;
};

// The names of a list file, in the order the list reader hands them to the loader.
ListScan ScanBrickList(const std::string& bytes);
// A name for a one-line message: bytes 33..126 as they are but the backslash, the others
// (spaces and control bytes included) as \xNN.
std::string PrintableName(const std::string& name);

// One finding about a brick file; a defect makes the editor show another picture.
struct Finding {
  bool defect = false;
  std::string text;
};

struct BrickFileFacts {
  size_t size = 0;
  bool tall = false;          // as the loader decides: the height byte is not 16
  uint32_t needed = 0;        // bytes the loader reads: the pixel start + 3 per pixel
  bool pictureKnown = false;  // the header describes a picture the loader reads whole
  uint32_t pixelOffset = 0;
  int rows = 0;  // of the picture the header describes
  bool topDown = false;
  std::vector<Finding> findings;
};

constexpr uint32_t NeededBytes(bool tall) {
  return kBmpPixelStart + 3u * (tall ? kTallBrickPixels : kNormalBrickPixels);
}

// What the bytes of a brick file say; the loader itself reads only the height byte and
// the pixels.
BrickFileFacts InspectBrickFile(const std::string& bytes);

// The colour of the file's pixel i (0 = the first in the file), on the palette's 6-bit
// scale as the loader keys it: twice the top five bits of each component.
void FilePixelColour(const std::string& bytes, const BrickFileFacts& facts, int i, uint8_t rgb[3]);
