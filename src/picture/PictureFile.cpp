#include "picture/PictureFile.h"

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/UserError.h"

namespace pagora {

RgbImage LoadPicture(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::exception&) {
    throw UserError("图片无法读取：" + path);
  }
  try {
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) {
      JpegDecoded decoded = DecodeJpeg(bytes);
      // What a damaged photo is missing would be painted grey and written back as if
      // it were the picture: it is refused, and the file stays as it is.
      if (decoded.damaged) throw UserError("图片已损坏，不能在上面写字：" + path);
      return std::move(decoded.image);
    }
    if (bytes.compare(0, 4, "GIF8") == 0) return DecodeGifFile(path);
    if (bytes.compare(0, 2, "BM") == 0) return DecodeBmp(bytes);
    if (PictureFormatOf(bytes) == PictureFormat::Png) return DecodePng(bytes);
  } catch (const ImageDecodeError&) {
  }
  throw UserError("图片无法读取：" + path);
}

std::string EncodePictureJpeg(const RgbImage& image) {
  return EncodeJpeg(image, 80);
}

void WritePictureFile(const std::string& path, const std::string& jpeg) {
  // A picture can be made again from its original only while the original is whole;
  // it is flushed like a document.
  WriteFileAtomically(path, jpeg, Durability::Flushed);
}

}  // namespace pagora
