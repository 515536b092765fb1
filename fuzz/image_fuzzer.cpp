// Arbitrary bytes as a picture: the BMP and JPEG decoders must refuse what they
// cannot read with ImageDecodeError, never crash or allocate without bound; taking a
// JPEG's metadata out never reads past its end, and what it keeps is a JPEG again
// whose metadata is gone.

#include <cstdint>

#include "base/ImageCodecs.h"
#include "base/JpegMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    DecodeBmp(bytes);
  } catch (const ImageDecodeError&) {
  }
  try {
    JpegDecodeOptions options;
    options.minHeight = 161;
    options.fast = true;
    DecodeJpeg(bytes, options);
  } catch (const ImageDecodeError&) {
  }
  if (const auto stripped = JpegWithoutMetadata(bytes)) {
    if (stripped->size() > size) __builtin_trap();
    if (JpegWithoutMetadata(*stripped) != stripped) __builtin_trap();  // nothing more to take
  }
  return 0;
}
