/*
 * Decodes and encodes JPEG through libjpeg. Each entry point installs an ErrorManager whose
 * error_exit longjmps back to a setjmp in the caller, which releases the libjpeg objects and
 * throws. DecodeJpeg reads the header, refuses oversized pictures, picks a decoder scale n/8 and
 * decodes scanline by scanline into an RgbImage, turning CMYK rows into RGB. Warnings about
 * corrupt data only mark the result damaged. EncodeJpeg compresses a whole picture into a malloc'd
 * memory buffer, while JpegStreamWriter keeps one compressor alive in a heap State across
 * WriteRows calls, and Finish pads the remaining rows with white.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/UserError.h"

namespace pagora {
namespace {

// `base` must stay the first member: libjpeg only hands back a jpeg_error_mgr*, and the callbacks
// reinterpret_cast it to the enclosing ErrorManager.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
};

// libjpeg's error_exit must not return, so the formatted message is kept and control jumps back to
// the setjmp of whichever call is running.
void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about corrupt data; the decoder goes on with what it has.
  if (level < 0) ++reinterpret_cast<ErrorManager*>(info->err)->warnings;
}

// Replaces the default output_message, which prints to stderr, so that nothing is printed.
void SilentOutput(j_common_ptr) {}

// Returns the manager so that `info.err = &InitErrors(errors)->base` wires it in one statement. It
// clears the message and warning count for a fresh run.
ErrorManager* InitErrors(ErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  errors.base.output_message = SilentOutput;
  errors.message[0] = 0;
  errors.warnings = 0;
  return &errors;
}

// Adobe writes CMYK inverted; libjpeg hands it over as stored.
void CmykRowToRgb(const JSAMPLE* in, uint8_t* out, int width, bool inverted) {
  // Plain CMYK stores ink (0 means none), so it is flipped first. Each channel is then (255 - ink)
  // * (255 - K) / 255. For example, Adobe-inverted C = 255 and K = 128 gives 255 * 128 / 255 =
  // 128.
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[0] = uint8_t(c * k / 255);
    out[1] = uint8_t(m * k / 255);
    out[2] = uint8_t(y * k / 255);
  }
}

}  // namespace

JpegDecoded DecodeJpeg(std::string_view bytes, const JpegDecodeOptions& options) {
  JpegDecoded result;
  std::vector<JSAMPLE> cmykRow;
  jpeg_decompress_struct info{};
  ErrorManager errors;
  info.err = &InitErrors(errors)->base;
  // Every object with a destructor is built before setjmp, so the jump skips none.
  if (setjmp(errors.jump)) {
    // Reached after any libjpeg error from jpeg_create_decompress onward; destroying the struct
    // frees libjpeg's memory before the throw.
    jpeg_destroy_decompress(&info);
    throw ImageDecodeError(std::string("JPEG: ") + errors.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // TRUE makes a file that holds only tables, with no picture, an error.
  jpeg_read_header(&info, TRUE);
  result.fullWidth = int(info.image_width);
  result.fullHeight = int(info.image_height);
  // The limit is checked on the size stored in the file, before scaling, so a huge picture is
  // refused even when minHeight would shrink it.
  if (int64_t(info.image_width) * info.image_height > kMaxDecodedPixels) {
    jpeg_destroy_decompress(&info);
    throw ImageDecodeError("JPEG: picture too large");
  }

  // The scaled height rounds up. For example, with a height of 1000 and a minHeight of 200, n = 1
  // gives 125 and n = 2 gives 250, so the decode runs at 2/8. If no n reaches minHeight, the scale
  // stays 8/8.
  info.scale_num = 8;
  info.scale_denom = 8;
  if (options.minHeight > 0) {
    for (unsigned n = 1; n <= 8; ++n) {
      const unsigned scaled = (info.image_height * n + 7) / 8;
      if (scaled >= unsigned(options.minHeight)) {
        info.scale_num = n;
        break;
      }
    }
  }
  if (options.fast) {
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
  }
  // YCCK is also asked for as CMYK, so libjpeg converts it; both then go through CmykRowToRgb.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  const bool inverted = cmyk && info.saw_Adobe_marker;

  jpeg_start_decompress(&info);
  // output_width and output_height are known only after jpeg_start_decompress and already include
  // the scale.
  result.image = RgbImage::Blank(int(info.output_width), int(info.output_height));
  cmykRow.resize(cmyk ? size_t(info.output_width) * 4 : 0);
  while (info.output_scanline < info.output_height) {
    uint8_t* target = result.image.Row(int(info.output_scanline));
    // RGB scanlines land directly in the image row; CMYK ones go through the 4-byte-per-pixel
    // temporary row first.
    JSAMPROW row = cmyk ? cmykRow.data() : target;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) CmykRowToRgb(cmykRow.data(), target, int(info.output_width), inverted);
  }
  jpeg_finish_decompress(&info);
  // The picture is still returned when the decoder recovered, counted by OnMessage.
  result.damaged = errors.warnings > 0;
  jpeg_destroy_decompress(&info);
  return result;
}

// A UserError from reading becomes an ImageDecodeError, so the file path and the byte path throw
// the same kind.
JpegDecoded DecodeJpegFile(const std::string& path, const JpegDecodeOptions& options) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const UserError& error) {
    throw ImageDecodeError(error.what());
  }
  return DecodeJpeg(bytes, options);
}

std::string EncodeJpeg(const RgbImage& image, int quality) {
  if (image.empty()) throw std::invalid_argument("EncodeJpeg: empty picture");
  jpeg_compress_struct info{};
  ErrorManager errors;
  info.err = &InitErrors(errors)->base;
  // jpeg_mem_dest allocates and grows this buffer with malloc, so it is released with std::free on
  // both the error path and the normal path.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error(std::string("JPEG: ") + errors.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(image.width);
  info.image_height = JDIMENSION(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE restricts the quantisation tables to baseline values.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is non-const, hence the const_cast.
    JSAMPROW row = const_cast<JSAMPLE*>(image.Row(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the compressor is destroyed and the buffer freed.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// Kept on the heap at a fixed address: info.err points into `errors`, and jpeg_mem_dest holds the
// addresses of `buffer` and `size` for the writer's whole life.
struct JpegStreamWriter::State {
  jpeg_compress_struct info{};
  ErrorManager errors;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> white;
};

// A size outside 1..kMaxJpegSide on either side is refused with a user-facing UserError before
// libjpeg is touched.
JpegStreamWriter::JpegStreamWriter(int width, int height, int quality) : state_(new State) {
  if (width <= 0 || height <= 0 || width > kMaxJpegSide || height > kMaxJpegSide) {
    delete state_;
    throw UserError("JPEG 图片的宽和高必须在 1 到 " + std::to_string(kMaxJpegSide) +
                    " 像素之间，不能写入 " + std::to_string(width) + " × " +
                    std::to_string(height) + " 的图片。");
  }
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.info.err = &InitErrors(s.errors)->base;
  if (setjmp(s.errors.jump)) {
    const std::string message = s.errors.message;
    jpeg_destroy_compress(&s.info);
    std::free(s.buffer);
    // A constructor that throws runs no destructor, so State and libjpeg's memory are released
    // here.
    delete state_;
    throw std::runtime_error("JPEG: " + message);
  }
  jpeg_create_compress(&s.info);
  jpeg_mem_dest(&s.info, &s.buffer, &s.size);
  s.info.image_width = JDIMENSION(width);
  s.info.image_height = JDIMENSION(height);
  s.info.input_components = 3;
  s.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s.info);
  jpeg_set_quality(&s.info, quality, TRUE);
  jpeg_start_compress(&s.info, TRUE);
}

// Runs whether or not Finish was called; it destroys the compressor and frees the output buffer,
// which Finish copied out.
JpegStreamWriter::~JpegStreamWriter() {
  jpeg_destroy_compress(&state_->info);
  std::free(state_->buffer);
  delete state_;
}

void JpegStreamWriter::WriteRows(const uint8_t* rgb, int rows) {
  State& s = *state_;
  if (setjmp(s.errors.jump)) throw std::runtime_error(std::string("JPEG: ") + s.errors.message);
  // Rows beyond image_height are ignored. Row y starts y * width * 3 bytes in; at a width of 100,
  // row 2 begins at byte 600.
  for (int y = 0; y < rows && s.info.next_scanline < s.info.image_height; ++y) {
    JSAMPROW row = const_cast<JSAMPLE*>(rgb + size_t(y) * size_t(s.width) * 3);
    jpeg_write_scanlines(&s.info, &row, 1);
  }
}

void JpegStreamWriter::WriteWhiteRows(int rows) {
  State& s = *state_;
  // The white row is built on first use and reused for every padding row. A count of zero or less
  // writes nothing.
  if (s.white.empty()) s.white.assign(size_t(s.width) * 3, 255);
  for (int y = 0; y < rows; ++y) WriteRows(s.white.data(), 1);
}

int JpegStreamWriter::RowsWritten() const {
  // next_scanline is libjpeg's count of rows already accepted.
  return int(state_->info.next_scanline);
}

std::string JpegStreamWriter::Finish() {
  State& s = *state_;
  // Pads up to the full height; with a height of 1000 and 600 rows written, 400 white rows follow.
  WriteWhiteRows(s.height - RowsWritten());
  if (setjmp(s.errors.jump)) throw std::runtime_error(std::string("JPEG: ") + s.errors.message);
  jpeg_finish_compress(&s.info);
  return std::string(reinterpret_cast<const char*>(s.buffer), s.size);
}

}  // namespace pagora
