// Seeds of the fuzz targets for the hosts' and the level tool's inputs: key scripts, the
// headless host's command line, level texts, the level tool's command line and PNGs.
#include <png.h>

#include <cstring>
#include <vector>

#include "seed_makers.h"

namespace {

// Puts a NUL between arguments but none after the last: {"-C", "d"} becomes "-C\0d". An empty
// argument in the middle would give two NULs in a row, which the headless target takes as the
// start of the script file.
std::string Args(const std::vector<std::string>& arguments) {
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i != 0) joined += '\0';
    joined += arguments[i];
  }
  return joined;
}

// Builds 20 rows of 32 cells, each two hex digits or ".." for code 0. The caller's `end` closes
// the rows, so it can also carry extra cells.
std::string LevelText(bool lower, const char* end) {
  static const char kHex[] = "0123456789ABCDEF", kLow[] = "0123456789abcdef";
  std::string text = "# a level\r\n";
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Picks the cells where x and y differ by a multiple of 5. At x=5, y=0, 35 % 5 is 0 and the
      // code is 5, "05"; at x=5, y=5 the code is 10, "0A" or "0a" by `lower`. The corner x=0, y=0
      // is picked too, but its code is 0, so it still reads "..".
      const int code = (x * 7 + y * 3) % 5 == 0 ? (x + y) % 256 : 0;
      if (x != 0) text += x % 8 == 0 ? "\t" : " ";
      if (code == 0) {
        text += "..";
      } else {
        text += (lower ? kLow : kHex)[code >> 4];
        text += (lower ? kLow : kHex)[code & 15];
      }
    }
    // Row 3 ignores `end`: it closes with a comment and a bare newline, even in the CRLF text. A
    // blank line follows row 10.
    text += y == 3 ? "  # row 3\n" : end;
    if (y == 10) text += "\n";
  }
  return text;
}

// A PNG in memory: colour type and depth as given, pixels from a simple pattern.
std::string Png(int width, int height, int colourType, int depth, bool interlaced, bool trns) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to here, and the seed is then empty.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
      palette[i] = {static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i),
                    static_cast<png_byte>(i * 7)};
    // The palette has as many entries as the depth can index: 4 at depth 2, 256 at depth 8. The
    // three alpha values below fit either size, and later entries stay opaque.
    png_set_PLTE(png, info, palette, 1 << depth);
    if (trns) {
      png_byte alpha[3] = {0, 128, 255};
      png_set_tRNS(png, info, alpha, 3, nullptr);
    }
  } else if (trns) {
    // Without a palette, transparency is one colour key instead of a list. Its value 1 fits even
    // the lowest depth. Colour types with their own alpha channel can't carry this chunk, so
    // callers leave `trns` off for them.
    png_color_16 colour = {};
    colour.gray = 1;
    colour.red = 1;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_set_gAMA(png, info, 0.5);
  png_write_info(png, info);
  const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
  // Rounds up to whole bytes, as pixels may be smaller than one: 32 grey pixels at depth 1 take
  // (32 + 7) / 8 = 4 bytes, 32 RGB pixels at depth 16 take 192.
  const size_t rowBytes = (static_cast<size_t>(width) * channels * depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height),
                                          std::vector<png_byte>(rowBytes));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < rowBytes; ++i)
      rows[static_cast<size_t>(y)][i] = static_cast<png_byte>(i * 13 + y * 29);
    // These pointers stay valid because `rows` got its full size above and never grows.
    pointers.push_back(rows[static_cast<size_t>(y)].data());
  }
  // Takes the whole image at once, so libpng makes the passes of an interlaced one itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

void InputSeeds(SeedWriter seed) {
  seed("script", "keys", "right right down space plus space shift+f1 \"lvl\" enter esc\n");
  seed("script", "every-form",
       "# a comment\r\nF5 wait 0 wait 12 shot \"a b.png\" shot c.png byte:1 byte:255 ext:0 ext:72\n"
       "\"two\nlines\" home end pgup pgdn ins del tab backspace minus shift+f10 # end");
  // Both numbers have ten digits, but the second is worth only 1, so digit count and value
  // disagree.
  seed("script", "huge-wait", "wait 1000000000 wait 0000000001");
  seed("script", "bad-numbers", "wait -1\nbyte:256 ext:-1 wait 10000000000");
  seed("script", "unterminated", "up\n\"no end\ndown");
  seed("script", "unknown", "up\n\nsideways");
  // The length is given because the text holds NULs, at which a plain literal would end.
  seed("script", "not-text", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
  seed("headless", "keys", Args({"--keys", "right shot p.png wait 3 shift+f1 \"x\" enter down"}));
  seed("headless", "folder", Args({"-C", "d", "--keys", "f5 shot q.png"}));
  // The two NULs end the command line, and what follows becomes the file "s" that --script names.
  // They too need an explicit length.
  seed("headless", "script-file",
       Args({"--script", "s", "--trace", "t.json"}) + std::string("\0\0", 2) +
           "shift+f2 \"l\" enter wait 2 shot r.png\n");
  seed("headless", "help", Args({"--keys", "up", "--help"}));
  seed("headless", "version", Args({"-C", "d", "--version", "--keys"}));
  seed("headless", "refused", Args({"--keys", "up", "--script", "s", "--trace"}));
  seed("headless", "bad-script", Args({"--keys", "up \"open"}));
  seed("headless", "no-folder", Args({"-C", "nowhere", "--keys", "up"}));
  seed("level_text", "upper", LevelText(false, "\n"));
  seed("level_text", "lower-crlf", LevelText(true, "\r\n"));
  std::string shortText = LevelText(false, "\n");
  // The text ends in a newline, so the search starts one byte before it and finds the end of the
  // row above. Cutting just after that leaves 19 rows.
  seed("level_text", "19-lines",
       shortText.substr(0, shortText.rfind('\n', shortText.size() - 2) + 1));
  // The extra cell rides in on `end`, so row 3, which has its own ending, keeps 32 cells.
  seed("level_text", "33-cells", LevelText(false, " ..\n"));
  seed("level_text", "bad-cell", ".. 1g\n");
  // All 20 rows are there, then one more cell with no newline after it.
  seed("level_text", "no-end", LevelText(false, "\n") + "..");
  seed("level_options", "render",
       Args({"render", "l", "-C", "d", "-o", "x.png", "--scale", "8", "--grid"}));
  seed("level_options", "pack", Args({"pack", "-", "-o", "x"}));
  seed("level_options", "brick", Args({"brick", "a.png", "b.png", "-d", "out"}));
  seed("level_options", "list", Args({"list", "a", "--", "-b", "--append"}));
  seed("level_options", "diff", Args({"diff", "a", "b", "-o", "d.png"}));
  seed("level_options", "refused", Args({"render", "l", "--scale", "9", "--append"}));
  seed("level_options", "help", Args({"sheet", "-h"}));
  seed("png_brick", "rgb-8", Png(32, 16, PNG_COLOR_TYPE_RGB, 8, false, false));
  seed("png_brick", "rgba-8-tall", Png(32, 32, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false));
  seed("png_brick", "rgb-16-trns", Png(32, 16, PNG_COLOR_TYPE_RGB, 16, false, true));
  seed("png_brick", "grey-1", Png(32, 16, PNG_COLOR_TYPE_GRAY, 1, false, false));
  seed("png_brick", "grey-4-trns", Png(32, 32, PNG_COLOR_TYPE_GRAY, 4, false, true));
  seed("png_brick", "grey-alpha-16", Png(32, 16, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false));
  seed("png_brick", "palette-2-trns", Png(32, 16, PNG_COLOR_TYPE_PALETTE, 2, false, true));
  seed("png_brick", "palette-8-interlaced", Png(32, 32, PNG_COLOR_TYPE_PALETTE, 8, true, false));
  seed("png_brick", "33x16", Png(33, 16, PNG_COLOR_TYPE_RGB, 8, false, false));
  const std::string good = Png(32, 16, PNG_COLOR_TYPE_RGB, 8, false, false);
  seed("png_brick", "truncated", good.substr(0, good.size() / 2));
  std::string badCrc = good;
  // The closing IEND chunk takes the last 12 bytes and the CRC of the image data the 4 before it,
  // so this byte is still image data. Flipping some of its bits leaves the stored CRC no longer
  // matching.
  badCrc[badCrc.size() - 20] = static_cast<char>(badCrc[badCrc.size() - 20] ^ 0x55);
  seed("png_brick", "bad-data", badCrc);
}
