// PNG writing through libpng's simplified interface.
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

bool WritePng(const std::string& path, int width, int height, png_uint_32 format,
              const uint8_t* pixels) {
  // Same folder as the target, so the rename does not cross file systems.
  const std::string temporary = path + ".part";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // The stride of 0 means rows packed without padding: a 2 x 2 RGB picture is read as 12 bytes.
  bool ok = png_image_write_to_file(&image, temporary.c_str(), 0, pixels, 0, nullptr) != 0;
  png_image_free(&image);
  // The target's name is touched only once the whole image is written.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb) {
  return WritePng(path, width, height, PNG_FORMAT_RGB, rgb);
}

// Four bytes a pixel, alpha last and colours not premultiplied by it.
bool WritePngRgba(const std::string& path, int width, int height, const uint8_t* rgba) {
  return WritePng(path, width, height, PNG_FORMAT_RGBA, rgba);
}
