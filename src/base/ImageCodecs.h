#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Image.h"

namespace pagora {

// The longest side libjpeg writes (its JPEG_MAX_DIMENSION), not the format's 65,535.
inline constexpr int kMaxJpegSide = 65500;

// A picture file that cannot be decoded (damaged, truncated past repair, unsupported
// variant, absurd size). The message is for logs; the user sees the thumbnail text.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JpegDecodeOptions {
  // Decode at the smallest scale n/8 whose height still reaches this (0: full size).
  // Shrinking inside the decoder skips most of the work of a full decode.
  int minHeight = 0;
  // Fastest inverse DCT and plain upsampling, enough for thumbnails.
  bool fast = false;
};

struct JpegDecoded {
  RgbImage image;
  int fullWidth = 0;  // size stored in the file
  int fullHeight = 0;
  bool damaged = false;  // the decoder recovered from corrupt or missing data
};

JpegDecoded DecodeJpeg(std::string_view bytes, const JpegDecodeOptions& options = {});
JpegDecoded DecodeJpegFile(const std::string& path, const JpegDecodeOptions& options = {});

// Baseline JPEG, 4:2:0, at `quality` (1..100).
std::string EncodeJpeg(const RgbImage& image, int quality);

// Encodes a picture row by row as the rows arrive (baseline, 4:2:0), so a capture of
// tens of thousands of rows never holds the whole picture decoded.
class JpegStreamWriter {
 public:
  JpegStreamWriter(int width, int height, int quality);
  ~JpegStreamWriter();
  JpegStreamWriter(const JpegStreamWriter&) = delete;
  JpegStreamWriter& operator=(const JpegStreamWriter&) = delete;

  // `rows` rows of width * 3 bytes each, top to bottom; rows past the height are dropped.
  void WriteRows(const uint8_t* rgb, int rows);
  void WriteWhiteRows(int rows);
  int RowsWritten() const;
  // Fills the rest with white and returns the file's bytes.
  std::string Finish();

 private:
  struct State;
  State* state_;
};

// First frame of a GIF on its logical screen; transparent pixels become white.
RgbImage DecodeGifFile(const std::string& path);

// Any PNG: transparency is laid on white, 16-bit samples are reduced.
RgbImage DecodePng(std::string_view bytes);
// Whether a PNG can be transparent (an alpha channel or a transparent colour).
bool PngHasTransparency(std::string_view bytes);
// An RGB PNG of the picture, with no chunks but the picture's own.
std::string EncodePng(const RgbImage& image);

// What a picture file holds, from its first bytes (the name may say otherwise).
enum class PictureFormat { Jpeg, Gif, Bmp, Png, Other };
PictureFormat PictureFormatOf(std::string_view head);

// A GIF, BMP or PNG file by its content; a JPEG with `jpeg`'s options. Throws
// ImageDecodeError (also for a file of another kind) or UserError (unreadable file).
RgbImage DecodePictureFile(const std::string& path, const JpegDecodeOptions& jpeg = {});

// The pixel size of a JPEG, GIF, BMP or PNG file from its header alone, or nullopt.
struct PictureSize {
  int width = 0;
  int height = 0;
};
std::optional<PictureSize> ReadPictureSize(const std::string& path);

// Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits, uncompressed, bit fields, RLE4 and RLE8,
// bottom-up and top-down.
RgbImage DecodeBmp(std::string_view bytes);
RgbImage DecodeBmpFile(const std::string& path);

}  // namespace pagora
