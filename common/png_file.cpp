// PNG writing through libpng's simplified interface, encoded in memory and written atomically.
#include "png_file.h"

#include <png.h>

#include <cstring>

#include "atomic_file.h"

namespace {

bool WritePng(const std::string& path, int width, int height, png_uint_32 format,
              const uint8_t* pixels) {
  png_image image;
  // libpng needs the structure's opaque pointer null before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // The first call sizes the encoding, the second makes it.
  png_alloc_size_t size = 0;
  // A row stride of 0 means rows packed without padding, top row first, so pixels must hold width
  // x height x 3 bytes for RGB, or x 4 for RGBA.
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) != 0;
  std::string bytes;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr) != 0;
    // size now holds the bytes really written, so any unused tail is cut off.
    bytes.resize(size);
  }
  png_image_free(&image);
  std::string error;
  // A failed encoding never reaches the file. The write's reason is dropped, and the caller learns
  // only true or false.
  return ok && WriteFileAtomically(path, bytes, &error);
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb) {
  return WritePng(path, width, height, PNG_FORMAT_RGB, rgb);
}

bool WritePngRgba(const std::string& path, int width, int height, const uint8_t* rgba) {
  return WritePng(path, width, height, PNG_FORMAT_RGBA, rgba);
}
