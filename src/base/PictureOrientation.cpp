/*
 * Reads the Exif orientation value (1..8) from a JPEG's first Exif APP1 segment and applies the
 * matching flip or quarter turn to an RgbImage. Anything unreadable, absent or out of range counts
 * as 1, meaning the picture is left as stored.
 */
#include "base/PictureOrientation.h"

#include <cstdint>
#include <utility>

namespace pagora {
namespace {

struct Reader {
  std::string_view bytes;
  bool little = false;
  // Checks that size bytes fit at offset at without ever computing at + size, which could
  // overflow.
  bool Fits(size_t at, size_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
  uint32_t U16(size_t at) const {
    const auto a = uint8_t(bytes[at]), b = uint8_t(bytes[at + 1]);
    return little ? uint32_t(a | b << 8) : uint32_t(a << 8 | b);
  }
  uint32_t U32(size_t at) const {
    // Both byte orders are composed from two 16-bit reads in the stored word order.
    return little ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
  }
};

// The orientation tag of the TIFF structure of an Exif segment.
int OrientationInTiff(std::string_view tiff) {
  Reader r{tiff};
  if (!r.Fits(0, 8)) return 1;
  if (tiff.substr(0, 2) == "II") {
    r.little = true;
  } else if (tiff.substr(0, 2) != "MM") {
    return 1;
  }
  // Offset of the first directory, counted from the start of the TIFF header.
  const uint32_t ifd = r.U32(4);
  if (!r.Fits(ifd, 2)) return 1;
  const uint32_t entries = r.U16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    // Each directory entry is 12 bytes: tag, type, count and value. A SHORT value sits in the
    // first two bytes of the value field at +8.
    const size_t at = ifd + 2 + size_t(i) * 12;
    if (!r.Fits(at, 12)) return 1;
    if (r.U16(at) == 0x0112 && r.U16(at + 2) == 3) {  // Orientation, a SHORT
      const uint32_t value = r.U16(at + 8);
      return value >= 1 && value <= 8 ? int(value) : 1;
    }
  }
  return 1;
}

}  // namespace

int JpegOrientation(std::string_view jpeg) {
  if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) return 1;
  size_t at = 2;
  // The markers before the picture data; Exif is the first APP1 that says so.
  while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
    const auto marker = uint8_t(jpeg[at + 1]);
    if (marker == 0xDA || marker == 0xD9) break;  // the picture data: no more headers
    const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
    // A zero-size or overrunning length stops the search with the default.
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const std::string_view segment = jpeg.substr(at + 4, length - 2);
    if (marker == 0xE1 && segment.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      return OrientationInTiff(segment.substr(6));
    }
    at += 2 + length;
  }
  return 1;
}

RgbImage Oriented(RgbImage&& image, int orientation) {
  // Nothing to do, so the picture is moved out instead of copied.
  if (orientation < 2 || orientation > 8 || image.empty()) return std::move(image);
  return Oriented(static_cast<const RgbImage&>(image), orientation);
}

RgbImage Oriented(const RgbImage& image, int orientation) {
  if (orientation < 2 || orientation > 8 || image.empty()) return image;
  const int w = image.width, h = image.height;
  // Orientations 5 to 8 swap width and height.
  const bool turned = orientation >= 5;
  RgbImage out;
  out.width = turned ? h : w;
  out.height = turned ? w : h;
  out.pixels.resize(size_t(out.width) * size_t(out.height) * 3);
  for (int y = 0; y < h; ++y) {
    const uint8_t* source = image.Row(y);
    for (int x = 0; x < w; ++x) {
      // Each source pixel is written to its destination. For orientation 6 with w = 4 and h = 2,
      // source (0,0) goes to (1,0): the top-left pixel ends at the top right, a clockwise quarter
      // turn.
      int dx = x, dy = y;
      switch (orientation) {
        case 2: dx = w - 1 - x; break;
        case 3: dx = w - 1 - x; dy = h - 1 - y; break;
        case 4: dy = h - 1 - y; break;
        case 5: dx = y; dy = x; break;
        case 6: dx = h - 1 - y; dy = x; break;
        case 7: dx = h - 1 - y; dy = w - 1 - x; break;
        case 8: dx = y; dy = w - 1 - x; break;
      }
      uint8_t* target = out.Row(dy) + size_t(dx) * 3;
      target[0] = source[x * 3];
      target[1] = source[x * 3 + 1];
      target[2] = source[x * 3 + 2];
    }
  }
  return out;
}

}  // namespace pagora
