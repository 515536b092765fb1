#include "output/ScaledPictures.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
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
      // Decoding at n/8 scale skips most of the work of a camera photo; a phone's
      // portrait photo, stored lying on its side, is stood up as its tag says.
      JpegDecodeOptions options;
      options.minHeight = std::max(maxWidth, maxHeight) * 2;
      image = Oriented(DecodeJpeg(bytes, options).image, JpegOrientation(bytes));
    } else {
      image = DecodePictureFile(path);
    }
    if (image.empty()) return {};
    const double scale = std::min({1.0, double(maxWidth) / image.width, double(maxHeight) / image.height});
    const int width = std::max(1, int(image.width * scale + 0.5));
    const int height = std::max(1, int(image.height * scale + 0.5));
    if (width != image.width || height != image.height) image = ResizeImage(image, width, height);
    return {EncodeJpeg(image, 85), width, height};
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
  std::atomic<size_t> next{0};
  std::mutex mutex;
  size_t finished = 0;
  auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) {
      ScaledPicture made = ScalePicture(paths[i], maxWidth, maxHeight);
      std::lock_guard lock(mutex);
      thumbnails[i] = std::move(made);
      ++finished;
    }
  };
  const size_t helpers =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, paths.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  // This thread works too, and reports between pictures.
  for (size_t i = next++; i < paths.size(); i = next++) {
    ScaledPicture made = ScalePicture(paths[i], maxWidth, maxHeight);
    std::unique_lock lock(mutex);
    thumbnails[i] = std::move(made);
    ++finished;
    const size_t now = finished;
    lock.unlock();
    if (done) done(now);
  }
  for (std::thread& thread : threads) thread.join();
  if (done) done(paths.size());
  return thumbnails;
}

}  // namespace pagora
