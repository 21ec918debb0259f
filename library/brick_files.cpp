// Scanning the brick list as the list reader does, and reading brick-file headers.
#include "brick_files.h"

#include <string>

#include "text.h"

namespace {

constexpr size_t kHeightAt = kBmpHeightByte;

// Each byte passes through uint8_t before it is widened, since a plain char may be signed and a
// byte of 0x80 or more would smear ones over the higher bits. There is no bounds check: the caller
// makes sure that at + 3 lies inside the string.
uint32_t Little32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t Little16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

// Line numbers: a line feed ends a line, and so does a carriage return not followed by one.
int LineAt(const std::string& bytes, size_t end) {
  int line = 1;
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n')
      ++line;
    else if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
      ++line;
  }
  return line;
}

// The names a list would hold in bytes [from, to), each line read on its own: what a
// comment running over those lines hides. A ";" still starts a comment to the line's end.
std::vector<ListName> SwallowedNames(const std::string& bytes, size_t from, size_t to) {
  // Unlike ScanBrickList, this ends a comment at a line feed and cuts no name at kMaxNameBytes.
  std::vector<ListName> names;
  size_t pos = from;
  while (pos < to) {
    const auto byte = static_cast<uint8_t>(bytes[pos]);
    if (byte == ';') {
      while (pos < to && bytes[pos] != '\n') ++pos;
    } else if (byte <= 32) {
      ++pos;
    } else {
      ListName name;
      name.line = LineAt(bytes, pos);
      while (pos<to&& static_cast<uint8_t>(bytes[pos])> 32) name.name += bytes[pos++];
      names.push_back(name);
    }
  }
  return names;
}

// A finding with defect false is a remark that leaves the picture readable, as for top-down rows.
void Add(BrickFileFacts* facts, bool defect, const std::string& text) {
  facts->findings.push_back({defect, text});
}

}  // namespace

// Each turn of the loop starts at a comment, a separator or a name. A ";" is tested only there, so
// one inside a name belongs to the name.
ListScan ScanBrickList(const std::string& bytes) {
  ListScan scan;
  const size_t length = bytes.size();
  size_t pos = 0;
  bool continuing = false;  // the previous name was cut: this token continues its run
  while (pos < length) {
    const auto byte = static_cast<uint8_t>(bytes[pos]);
    if (byte == ';') {
      const size_t start = pos;
      const size_t end = bytes.find('\r', pos);
      // The carriage return itself stays unread and is skipped as a separator on the next turn.
      pos = end == std::string::npos ? length : end;
      const size_t feed = bytes.find('\n', start);
      if (feed != std::string::npos && feed < pos) {
        const int from = LineAt(bytes, start);
        scan.longComments.push_back({from, SwallowedNames(bytes, feed + 1, pos)});
        scan.notes.push_back("the comment on line " + std::to_string(from) +
                             (end == std::string::npos
                                  ? " runs to the end of the list"
                                  : " runs on to line " + std::to_string(LineAt(bytes, end))) +
                             ": only a carriage return ends a comment, a line feed does not");
      }
      continuing = false;
    } else if (byte <= 32) {
      ++pos;
      continuing = false;
    } else {
      ListName name;
      name.line = LineAt(bytes, pos);
      name.cutRest = continuing;
      while (pos<length&& static_cast<uint8_t>(bytes[pos])> 32 &&
             name.name.size() < kMaxNameBytes) {
        name.name += bytes[pos++];
      }
      // A name of exactly kMaxNameBytes followed by a separator is whole. With three more name
      // bytes it is cut, and those bytes, left unread, become the next entry with cutRest set,
      // unless they start with ";", which opens a comment.
      if (pos<length&& static_cast<uint8_t>(bytes[pos])> 32) {
        name.cut = true;
      } else if (pos < length) {
        ++pos;  // the separator that ends the name
      }
      continuing = name.cut;
      scan.names.push_back(name);
    }
  }
  return scan;
}

// Findings pile up in the order of the checks. The early returns come before the header is
// decoded, so they leave the picture fields as they were initialised.
BrickFileFacts InspectBrickFile(const std::string& bytes) {
  BrickFileFacts facts;
  facts.size = bytes.size();
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    // Its header fields say nothing the loader could use; one finding says what to do.
    facts.tall = bytes.size() <= kHeightAt || static_cast<uint8_t>(bytes[kBmpHeightByte]) != 16;
    facts.needed = NeededBytes(facts.tall);
    Add(&facts, true, "not a BMP but a PNG: brickyard-level brick makes the bitmap from it");
    return facts;
  }
  if (bytes.size() <= kHeightAt) {
    facts.tall = true;  // there is no height byte; reported as a defect below in any case
    facts.needed = NeededBytes(true);
    Add(&facts, true,
        "file of " + std::to_string(bytes.size()) + " bytes has no height byte at offset " +
            std::to_string(kBmpHeightByte));
    return facts;
  }
  // Only the low byte of the height decides: 16 gives 16 rows, anything else 32. A height of -16
  // has the low byte 240 and so counts as tall.
  facts.tall = static_cast<uint8_t>(bytes[kBmpHeightByte]) != 16;
  facts.needed = NeededBytes(facts.tall);
  const int loaderRows = facts.tall ? 32 : 16;
  if (bytes.size() < facts.needed) {
    Add(&facts, true,
        std::to_string(bytes.size()) + " bytes, the loader reads " + std::to_string(facts.needed) +
            " (" + std::to_string(kBmpPixelStart) + " + 3 x " + std::to_string(32 * loaderRows) +
            " pixels)");
  }
  // The last header field read below is the four bytes at offset 30, so 34 bytes are enough for
  // every Little32 and Little16 call.
  if (bytes.size() < 34) {
    Add(&facts, true, "too short for a BMP header (" + std::to_string(kBmpPixelStart) + " bytes)");
    return facts;
  }

  const bool signature = bytes[0] == 'B' && bytes[1] == 'M';
  const uint32_t pixelOffset = Little32(bytes, 10);
  const auto width = static_cast<int32_t>(Little32(bytes, 18));
  const auto height = static_cast<int32_t>(Little32(bytes, kBmpHeightByte));
  const uint16_t bits = Little16(bytes, 28);
  const uint32_t compression = Little32(bytes, 30);
  // Widened before the sign is turned, because the lowest int32_t has no positive counterpart in
  // 32 bits.
  const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;

  bool readable = true;  // the header describes what the loader reads
  if (!signature) {
    Add(&facts, true, "not a BMP: the file does not start with \"BM\"");
    readable = false;
  }
  if (width != 32) {
    Add(&facts, true, "width " + std::to_string(width) + ", not 32");
    readable = false;
  }
  if (bits != 24) {
    Add(&facts, true, std::to_string(bits) + " bits a pixel, not 24");
    readable = false;
  }
  if (compression != 0) {
    Add(&facts, true, "compressed (method " + std::to_string(compression) + ")");
    readable = false;
  }
  // A height of -32 passes, as its low byte 224 selects 32 rows; -16 fails with 16 against 32.
  if (rows != loaderRows) {
    Add(&facts, true,
        "height " + std::to_string(height) + ": the loader reads the byte at offset " +
            std::to_string(kBmpHeightByte) + " (" +
            std::to_string(static_cast<uint8_t>(bytes[kBmpHeightByte])) + ") and takes " +
            std::to_string(loaderRows) + " rows");
    readable = false;
  }
  if (pixelOffset != kBmpPixelStart) {
    Add(&facts, true,
        "pixels start at offset " + std::to_string(pixelOffset) + "; the loader reads them from " +
            std::to_string(kBmpPixelStart));
    readable = false;
  }
  if (height < 0) {
    facts.topDown = true;
    Add(&facts, false,
        "top-down rows: the editor shows this one as an image viewer does, and bottom-up "
        "files upside down");
  }
  facts.pixelOffset = pixelOffset;
  facts.rows = static_cast<int>(rows);
  facts.pictureKnown = readable && bytes.size() >= facts.needed;
  return facts;
}

// The index i counts pixels in the file's row order, 32 to a row, so 33 is the second pixel of the
// second stored row. The caller keeps i within the file's pixels.
void FilePixelColour(const std::string& bytes, const BrickFileFacts& facts, int i, uint8_t rgb[3]) {
  const size_t at = facts.pixelOffset + 3u * static_cast<size_t>(i);
  const auto blue = static_cast<uint8_t>(bytes[at]);
  const auto green = static_cast<uint8_t>(bytes[at + 1]);
  const auto red = static_cast<uint8_t>(bytes[at + 2]);
  // Five bits of each colour are kept and doubled, giving even values from 0 to 62: 200 becomes 25
  // and then 50. The file stores blue first, and rgb receives red first.
  rgb[0] = static_cast<uint8_t>((red >> 3) * 2);
  rgb[1] = static_cast<uint8_t>((green >> 3) * 2);
  rgb[2] = static_cast<uint8_t>((blue >> 3) * 2);
}

std::string PrintableName(const std::string& name) {
  return EscapedText(name, TextKeeps::kAsciiGraphics);
}
