// Arbitrary bytes as a GIF picture: the decoder must refuse what it cannot read with
// ImageDecodeError and never take memory a small file does not justify.

#include "FuzzContext.h"
#include "base/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  fuzz::FuzzContext f("pagora-fuzz-gif", data, size);
  try {
    DecodeGifFile(f.Write("a.gif", fuzz::Bytes(data, size)));
  } catch (const ImageDecodeError&) {
  }
  return 0;
}
