/*
 * Tells a picture's format by its first bytes, decodes a whole file by that format, and reads a
 * picture's width and height from its header alone. ReadPictureSize reads at most 26 header bytes,
 * hands a JPEG to JpegSize's marker walk, and returns nothing for an unknown, short or damaged
 * header.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"

namespace pagora {
namespace {

// An unsigned little-endian value of `bytes` bytes, the last byte read first into the top: {0x20,
// 0x03} gives 0x0320, which is 800.
uint32_t Little(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
std::optional<PictureSize> JpegSize(std::ifstream& in) {
  unsigned char marker[4];
  in.seekg(2);
  while (in.read(reinterpret_cast<char*>(marker), 4)) {
    if (marker[0] != 0xFF) return std::nullopt;
    const int type = marker[1];
    const int length = marker[2] << 8 | marker[3];
    // C0 to CF are the start-of-frame markers, except C4, C8 and CC, which share the range but
    // hold no size.
    const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
    if (frame) {
      unsigned char sof[5];
      if (!in.read(reinterpret_cast<char*>(sof), 5)) return std::nullopt;
      // After the precision byte come the height and then the width, both big-endian; the size is
      // built width first, as in the other branches.
      return PictureSize{sof[3] << 8 | sof[4], sof[1] << 8 | sof[2]};
    }
    // A length below 2 would seek back or stay put, so the same marker would be read forever.
    if (length < 2) return std::nullopt;
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

PictureFormat PictureFormatOf(std::string_view head) {
  auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("\xFF\xD8")) return PictureFormat::Jpeg;
  if (starts("GIF8")) return PictureFormat::Gif;
  if (starts("BM")) return PictureFormat::Bmp;
  if (starts("\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
  return PictureFormat::Other;
}

RgbImage DecodePictureFile(const std::string& path, const JpegDecodeOptions& jpeg) {
  const std::string bytes = ReadWholeFile(path);
  switch (PictureFormatOf(bytes)) {
    case PictureFormat::Jpeg:
      return DecodeJpeg(bytes, jpeg).image;
    case PictureFormat::Gif:
      return DecodeGifFile(path);
    case PictureFormat::Bmp:
      return DecodeBmp(bytes);
    case PictureFormat::Png:
      return DecodePng(bytes);
    case PictureFormat::Other:
      break;
  }
  throw ImageDecodeError("not a picture: " + path);
}

std::optional<PictureSize> ReadPictureSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[26] = {};
  if (!in.read(reinterpret_cast<char*>(head), 2)) return std::nullopt;
  if (head[0] == 0xFF && head[1] == 0xD8) return JpegSize(in);
  in.read(reinterpret_cast<char*>(head + 2), 24);
  // gcount counts only this read: a count of at least 8 means 10 bytes in all, enough for GIF's
  // two sizes at offsets 6 and 8.
  if (in.gcount() < 8) return std::nullopt;
  if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
    return PictureSize{int(Little(head + 6, 2)), int(Little(head + 8, 2))};
  }
  // PNG: the signature, then the IHDR chunk with the size in network byte order.
  if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G' && in.gcount() == 24) {
    auto big = [&](int at) {
      return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
             uint32_t(head[at + 3]);
    };
    // A size above INT32_MAX would turn negative as an int, so such a header counts as damaged.
    if (std::memcmp(head + 12, "IHDR", 4) != 0 || big(16) > INT32_MAX || big(20) > INT32_MAX) {
      return std::nullopt;
    }
    return PictureSize{int(big(16)), int(big(20))};
  }
  if (head[0] == 'B' && head[1] == 'M' && in.gcount() == 24) {
    const int32_t height = int32_t(Little(head + 22, 4));
    // A negative BMP height marks rows stored top-down; the size uses its magnitude.
    return PictureSize{int32_t(Little(head + 18, 4)), height < 0 ? -height : height};
  }
  return std::nullopt;
}

}  // namespace pagora
