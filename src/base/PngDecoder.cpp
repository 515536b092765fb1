#include <png.h>

#include <cstring>

#include "base/ImageCodecs.h"

namespace pagora {

// libpng's simplified reader: every colour type, bit depth, palette and interlacing,
// 16-bit samples reduced, transparency laid on white as the pages' background is.
RgbImage DecodePng(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw ImageDecodeError(std::string("PNG: ") + image.message);
  }
  struct Free {
    png_image& image;
    ~Free() { png_image_free(&image); }
  } free{image};
  if (image.width == 0 || image.height == 0 ||
      int64_t(image.width) * image.height > kMaxDecodedPixels) {
    throw ImageDecodeError("PNG: picture too large");
  }
  image.format = PNG_FORMAT_RGB;
  RgbImage decoded;
  decoded.width = int(image.width);
  decoded.height = int(image.height);
  decoded.pixels.resize(size_t(image.width) * image.height * 3);
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, decoded.pixels.data(), int(image.width) * 3,
                             nullptr)) {
    throw ImageDecodeError(std::string("PNG: ") + image.message);
  }
  // A warning (a damaged chunk after the pixels, a wrong checksum of an ancillary chunk)
  // still leaves a whole picture.
  return decoded;
}

}  // namespace pagora
