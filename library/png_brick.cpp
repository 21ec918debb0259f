// PNG to brick bitmap through libpng's reading interface, from memory.
#include "png_brick.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "bricks/bricks.h"

namespace {

constexpr uint32_t kBrickWidth = 32;
constexpr uint32_t kPixelsAt = kBmpPixelStart;  // where the loader reads the pixels from

// The bytes libpng reads, and where a failure's reason goes.
struct Source {
  const std::vector<uint8_t>* png;
  size_t at = 0;
  bool truncated = false;
  std::jmp_buf jump;
  char reason[128] = "";
};

void ReadBytes(png_structp png, png_bytep into, size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->png->size() - source->at < count) {
    source->truncated = true;
    png_error(png, "truncated PNG");
  }
  std::memcpy(into, source->png->data() + source->at, count);
  source->at += count;
}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::strncpy(source->reason, message, sizeof source->reason - 1);
  std::longjmp(source->jump, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The headers of an uncompressed, bottom-up 24-bit BMP 32 pixels wide.
void PutBmpHeader(std::vector<uint8_t>* out, uint32_t height) {
  const uint32_t pixelBytes = 3 * kBrickWidth * height;
  out->push_back('B');
  out->push_back('M');
  Put(out, kPixelsAt + pixelBytes, 4);
  Put(out, 0, 4);  // reserved
  Put(out, kPixelsAt, 4);
  Put(out, 40, 4);  // information header size
  Put(out, kBrickWidth, 4);
  Put(out, height, 4);  // positive: bottom-up, as a BMP reader sees it
  Put(out, 1, 2);       // planes
  Put(out, 24, 2);      // bits a pixel
  Put(out, 0, 4);       // no compression
  Put(out, pixelBytes, 4);
  Put(out, 2835, 4);  // 72 dots per inch, both ways
  Put(out, 2835, 4);
  Put(out, 0, 4);  // colours used: none, no colour table
  Put(out, 0, 4);
}

// Everything that may be read before libpng can jump back: kept out of the function that
// calls setjmp, so no local of it changes between the setjmp and a longjmp.
bool Decode(png_structp png, png_infop info, Source* source, std::vector<uint8_t>* rgba,
            uint32_t* height, std::string* error) {
  if (setjmp(source->jump) != 0) {
    *error = source->truncated ? "truncated PNG" : std::string("damaged PNG: ") + source->reason;
    return false;
  }
  // The colour chunks are left unread, so no gamma or profile can change a sample.
  static const png_byte kColourChunks[] = {'g', 'A', 'M', 'A', 0, 'c', 'H', 'R', 'M', 0,
                                           'i', 'C', 'C', 'P', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kColourChunks, 4);
  png_set_user_limits(png, 4096, 4096);
  // A chunk whose CRC does not match refuses the file, an ancillary one too (libpng would
  // drop it silently, and a dropped tRNS would change the picture).
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  // What libpng would pass over with a warning (a palette index past the palette's end, a
  // tRNS chunk in a file with alpha, image data left over) refuses the file too, so every
  // file taken has one reading.
  png_set_benign_errors(png, 0);
  png_set_read_fn(png, source, ReadBytes);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 rows = png_get_image_height(png, info);
  if (width != kBrickWidth || (rows != 16 && rows != 32)) {
    *error = std::to_string(width) + " x " + std::to_string(rows) +
             " pixels; a brick is 32 x 16 or 32 x 32";
    return false;
  }
  // Palette files are read as indices and looked up here, so that an index past the
  // palette's end is refused rather than read as black.
  const int colourType = png_get_color_type(png, info);
  const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
  if (palette) {
    png_set_packing(png);  // one index a byte
  } else {
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
      png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const uint32_t pixelBytes = palette ? 1 : 4;
  if (png_get_rowbytes(png, info) != pixelBytes * kBrickWidth) {
    *error = "damaged PNG: unexpected row layout";
    return false;
  }

  rgba->assign(4 * kBrickWidth * rows, 0);
  uint8_t indices[kBrickWidth * 32];
  uint8_t* pixels = palette ? indices : rgba->data();
  png_bytep rowPointers[32];  // arrays, not vectors: a longjmp skips no destructor
  for (png_uint_32 y = 0; y < rows; ++y) rowPointers[y] = pixels + pixelBytes * kBrickWidth * y;
  png_read_image(png, rowPointers);
  png_read_end(png, nullptr);
  *height = rows;
  if (!palette) return true;

  png_colorp entries = nullptr;
  int entryCount = 0;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_PLTE(png, info, &entries, &entryCount);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  }
  for (uint32_t i = 0; i < kBrickWidth * rows; ++i) {
    const int index = indices[i];
    if (index >= entryCount) {
      *error = "damaged PNG: palette index " + std::to_string(index) + " past the palette's " +
               std::to_string(entryCount) + " entries";
      return false;
    }
    uint8_t* to = &(*rgba)[4 * i];
    to[0] = entries[index].red;
    to[1] = entries[index].green;
    to[2] = entries[index].blue;
    to[3] = index < alphaCount ? alphas[index] : 255;
  }
  return true;
}

}  // namespace

bool PngToBrickBitmap(const std::vector<uint8_t>& png, std::vector<uint8_t>* bmp,
                      std::string* error) {
  if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) {
    *error = png.size() < 8 && !png.empty() && png_sig_cmp(png.data(), 0, png.size()) == 0
                 ? "truncated PNG"
                 : "not a PNG";
    return false;
  }
  Source source;
  source.png = &png;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, Fail, IgnoreWarning);
  if (reader == nullptr) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(reader);
  std::vector<uint8_t> rgba;
  uint32_t height = 0;
  const bool ok = info != nullptr && Decode(reader, info, &source, &rgba, &height, error);
  if (info == nullptr) *error = "out of memory";
  png_destroy_read_struct(&reader, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) return false;

  std::vector<uint8_t> out;
  out.reserve(kPixelsAt + 3 * kBrickWidth * height);
  PutBmpHeader(&out, height);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned alpha = rgba[i + 3];
    for (int c = 2; c >= 0; --c) {  // blue, green, red
      out.push_back(static_cast<uint8_t>((rgba[i + static_cast<size_t>(c)] * alpha + 127) / 255));
    }
  }
  *bmp = std::move(out);
  return true;
}
