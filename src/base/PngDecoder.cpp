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

bool PngHasTransparency(std::string_view bytes) {
  // The colour type in the header, then a tRNS chunk before the picture data.
  if (bytes.size() < 33) return false;
  const uint8_t colourType = uint8_t(bytes[25]);
  if (colourType == 4 || colourType == 6) return true;
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const uint32_t length = uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                            uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "tRNS") return true;
    if (type == "IDAT" || type == "IEND") return false;
    at += 12 + size_t(length);
  }
  return false;
}

std::string EncodePng(const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    throw ImageDecodeError(std::string("PNG encoding failed: ") + png.message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    throw ImageDecodeError(std::string("PNG encoding failed: ") + png.message);
  }
  out.resize(size);
  return out;
}

}  // namespace pagora
