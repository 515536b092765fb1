#include "output/ScaledPictures.h"

#include <algorithm>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/Parallel.h"
#include "base/PictureOrientation.h"
#include "base/UserError.h"

namespace pagora {
ScaledPicture ScalePicture(const std::string& path, int maxWidth, int maxHeight) {
  try {
    RgbImage image;
    const std::string bytes = ReadWholeFile(path);
    const PictureFormat format = PictureFormatOf(bytes);
    if (format == PictureFormat::Other) return {};
    if (format == PictureFormat::Jpeg) {
      // Decoded at the smallest n/8 scale that still has the pixels needed (a height
      // of the box's longer side is enough whichever way the photo lies; the decoder's
      // own scaling averages well), which skips most of the work of a camera photo; a
      // phone's portrait photo, stored lying on its side, is stood up as its tag says.
      JpegDecodeOptions options;
      options.minHeight = std::max(maxWidth, maxHeight);
      image = Oriented(DecodeJpeg(bytes, options).image, JpegOrientation(bytes));
    } else {
      image = DecodePictureFile(path);
    }
    if (image.empty()) return {};
    const FittedSize size = FitWithin(image.width, image.height, maxWidth, maxHeight);
    if (!size.fits) image = ResizeImage(image, size.width, size.height);
    return {EncodeJpeg(image, 85), size.width, size.height};
  } catch (const ImageDecodeError&) {
    return {};
  } catch (const UserError&) {  // the file could not be read
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::vector<ScaledPicture> ScalePictures(const std::vector<std::string>& paths, int maxWidth,
                                         int maxHeight, const std::function<void(size_t)>& done) {
  std::vector<ScaledPicture> thumbnails(paths.size());
  ForEachOnEveryCore(
      paths.size(), [&](size_t i) { thumbnails[i] = ScalePicture(paths[i], maxWidth, maxHeight); }, done);
  return thumbnails;
}

}  // namespace pagora
