#include "output/ScaledPictures.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/PictureOrientation.h"
#include "base/UserError.h"

namespace pagora {
namespace {

enum class Kind { Jpeg, Gif, Bmp, Other };

Kind KindOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  if (in.gcount() >= 3 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xD8) return Kind::Jpeg;
  if (in.gcount() >= 3 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F') return Kind::Gif;
  if (in.gcount() >= 2 && head[0] == 'B' && head[1] == 'M') return Kind::Bmp;
  return Kind::Other;
}

}  // namespace

ScaledPicture ScalePicture(const std::string& path, int maxWidth, int maxHeight) {
  try {
    RgbImage image;
    switch (KindOf(path)) {
      case Kind::Jpeg: {
        // Decoding at n/8 scale skips most of the work of a camera photo; a phone's
        // portrait photo, stored lying on its side, is stood up as its tag says.
        const std::string bytes = ReadWholeFile(path);
        JpegDecodeOptions options;
        options.minHeight = std::max(maxWidth, maxHeight) * 2;
        image = Oriented(DecodeJpeg(bytes, options).image, JpegOrientation(bytes));
        break;
      }
      case Kind::Gif:
        image = DecodeGifFile(path);
        break;
      case Kind::Bmp:
        image = DecodeBmpFile(path);
        break;
      case Kind::Other:
        return {};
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
