// make-sample-bricks: draws the sample brick library (bevelled 24-bit BMPs and the
// Bricks.lst that names them) into a folder.
//
//   make-sample-bricks DIR
//
// The editor shows a brick's first file row at the top, which is the reverse of how an
// image viewer shows a bottom-up BMP. The bricks are drawn for the editor: row 0 of the
// drawing (lit from the top-left) is written first, so a viewer shows them upside down.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "bricks/bricks.h"
#include "sample_bricks.h"

namespace {

using namespace sample_bricks;

void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An uncompressed 24-bit BMP: 14-byte file header, 40-byte information header, then
// the rows, each 96 bytes (no padding needed), blue-green-red. Row 0 is written first.
std::vector<uint8_t> BmpFile(const Picture& picture, int height) {
  const uint32_t pixelBytes = static_cast<uint32_t>(kWidth * height * 3);
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(&out, kBmpPixelStart + pixelBytes);  // file size
  Put32(&out, 0);                            // reserved
  Put32(&out, kBmpPixelStart);               // where the loader reads the pixels from
  Put32(&out, 40);                           // information header size
  Put32(&out, kWidth);
  Put32(&out, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(&out, 1);                              // planes
  Put16(&out, 24);                             // bits per pixel
  Put32(&out, 0);                              // no compression
  Put32(&out, pixelBytes);
  Put32(&out, 2835);  // 72 dots per inch, both ways
  Put32(&out, 2835);
  Put32(&out, 0);  // colours used
  Put32(&out, 0);  // important colours
  for (const Rgb& c : picture) {
    out.push_back(static_cast<uint8_t>(c.b));
    out.push_back(static_cast<uint8_t>(c.g));
    out.push_back(static_cast<uint8_t>(c.r));
  }
  return out;
}

std::string ListFile() {
  std::string text;
  auto line = [&](const std::string& s) { text += s + "\r\n"; };
  line("; Brickyard sample brick library.");
  line("; One bitmap name per brick, in brick order: the first name is brick code 1.");
  line("; A comment runs from a ';' at the start of a word to the next carriage return (CR):");
  line("; keep the CR LF line ends: with LF alone a comment hides every name after it.");
  line(";");
  line("; Normal bricks, 32 x 16:");
  bool tallSeen = false;
  int code = 1;
  for (const Brick& brick : kBricks) {
    if (brick.height == 32 && !tallSeen) {
      line("");
      line("; Tall bricks, 32 x 32, two rows of the grid:");
      tallSeen = true;
    }
    std::string name = brick.file;
    name.resize(14, ' ');
    line(name + "; " + std::to_string(code++) + " " + brick.description);
  }
  return text;
}

// Written as every output is (atomic_file.h): whole, and never through a link at the name.
bool WriteAll(const std::string& path, const void* data, size_t size) {
  std::string error;
  return WriteFileAtomically(path, std::string(static_cast<const char*>(data), size), &error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-bricks DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Brick& brick : kBricks) {
    Picture picture(static_cast<size_t>(kWidth) * brick.height);
    Draw(brick, &picture);
    const std::vector<uint8_t> bytes = BmpFile(picture, brick.height);
    const std::string path = folder + "/" + brick.file;
    if (!WriteAll(path, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make-sample-bricks: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string list = ListFile();
  if (!WriteAll(folder + "/Bricks.lst", list.data(), list.size())) {
    std::fprintf(stderr, "make-sample-bricks: cannot write %s/Bricks.lst\n", folder.c_str());
    return 1;
  }
  return 0;
}
