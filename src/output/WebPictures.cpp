#include "output/WebPictures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

#include "base/AtomicFile.h"
#include "base/ContentHash.h"
#include "base/ImageCodecs.h"
#include "base/JpegMetadata.h"
#include "base/Parallel.h"
#include "base/Paths.h"
#include "base/PictureOrientation.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"
#include "document/ProgramOptions.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

constexpr int kWebQuality = 85;
constexpr int kMailQuality = 80;
// The qualities tried, best first, when the mail's pictures at kMailQuality are too
// large together; below the last the pictures look blocky, and the size question
// before mailing says the rest.
constexpr int kMailQualities[] = {72, 64, 56, 48, 40, 34};
constexpr size_t kQualitySamples = 12;
// The cache stays below this; what no output used for a day goes first.
constexpr uintmax_t kCacheBytes = uintmax_t(2) << 30;
// Bumped when the way copies are made changes, so older copies are not taken.
constexpr const char* kCacheVersion = "3";

// A picture's sized copy, or nothing when it stays as it is (not a JPEG, unreadable).
struct Sized {
  std::string path;
  uintmax_t bytes = 0;
  bool jpeg = true;  // its size follows the quality
};

// What ContentHash gives: 32 lower-case hexadecimal digits.
constexpr size_t kHashLength = 32;

std::string CacheName(const std::string& hash, PixelBox box, int quality, const char* extension) {
  return hash + "-" + std::to_string(box.width) + "x" + std::to_string(box.height) + "-q" +
         std::to_string(quality) + "-v" + kCacheVersion + extension;
}

// A PNG larger than its box (a screenshot, a phone's photo saved so) scaled into it, a
// PNG again without its text and Exif chunks; nullopt for one that fits, and for a
// transparent one (a logo), which a page shows on its own background.
std::optional<std::string> SizedPng(const std::string& bytes, PixelBox box) {
  try {
    if (PngHasTransparency(bytes)) return std::nullopt;
    const RgbImage image = DecodePng(bytes);
    const FittedSize size = FitWithin(image.width, image.height, box.width, box.height);
    if (size.fits) return std::nullopt;
    return EncodePng(ResizeImage(image, size.width, size.height));
  } catch (const ImageDecodeError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The picture's bytes: upright, in the box, without metadata; nullopt when it stays.
std::optional<std::string> SizedBytes(const std::string& bytes, const std::string& path,
                                      PixelBox box, int quality) {
  const int orientation = JpegOrientation(bytes);
  const std::optional<PictureSize> stored = ReadPictureSize(path);
  if (!stored) return std::nullopt;
  const bool turned = orientation >= 5;  // stored lying on its side
  const int uprightWidth = turned ? stored->height : stored->width;
  const int uprightHeight = turned ? stored->width : stored->height;
  if (uprightWidth <= 0 || uprightHeight <= 0) return std::nullopt;
  const FittedSize size = FitWithin(uprightWidth, uprightHeight, box.width, box.height);
  if (size.fits && orientation == 1) {
    // Small enough and upright: its own picture data, only the metadata goes.
    if (auto stripped = JpegWithoutMetadata(bytes)) return stripped;
  }
  const int width = size.width, height = size.height;
  try {
    // Decoded at the smallest n/8 that still has the pixels needed (the decoder's own
    // scaling averages well), then averaged down to the size.
    JpegDecodeOptions options;
    options.minHeight = std::min(stored->height, turned ? width : height);
    RgbImage image = Oriented(DecodeJpeg(bytes, options).image, orientation);
    if (image.empty()) return std::nullopt;
    if (image.width != width || image.height != height) image = ResizeImage(image, width, height);
    // The pixels are as the photo stored them: its colour profile goes with them.
    return WithSegments(EncodeJpeg(image, quality), JpegColourProfile(bytes));
  } catch (const ImageDecodeError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void MarkUsed(const std::string& path) {
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::now(), error);
}

// The sized copy of `source` from the cache, made there first when it is not.
std::optional<Sized> SizedCopy(const std::string& source, PixelBox box, int quality,
                               const std::string& cache) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(source);
  } catch (const UserError&) {
    return std::nullopt;  // named with the missing files after the output
  }
  const PictureFormat format = PictureFormatOf(bytes);
  if (format != PictureFormat::Jpeg && format != PictureFormat::Png) return std::nullopt;
  const bool png = format == PictureFormat::Png;
  const std::string path =
      cache + CacheName(ContentHash(bytes), box, png ? 0 : quality, png ? ".png" : ".jpg");
  std::error_code error;
  const uintmax_t cached = fs::file_size(path, error);
  if (!error && cached > 0) {
    MarkUsed(path);
    return Sized{path, cached, !png};
  }
  const std::optional<std::string> made =
      png ? SizedPng(bytes, box) : SizedBytes(bytes, source, box, quality);
  if (!made) return std::nullopt;
  WriteFileAtomically(path, *made, Durability::Replaceable);
  return Sized{path, made->size(), !png};
}

// Whether `name` is one CacheName made: "HASH-WxH-qQ-vV.jpg" or ".png".
bool IsCacheName(const std::string& name) {
  if (name.size() <= kHashLength || name[kHashLength] != '-') return false;
  if (!EndsWith(name, ".jpg") && !EndsWith(name, ".png")) return false;
  if (name.find("-q") == std::string::npos || name.find("-v") == std::string::npos) return false;
  return std::all_of(name.begin(), name.begin() + kHashLength,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the cache's oldest copies while it holds more than kCacheBytes; a copy used
// within the last day stays (another run may be about to read it). Only the copies the
// cache made are counted and removed, whatever else the folder holds.
void TrimCache(const std::string& cache) {
  struct Entry {
    fs::file_time_type time;
    uintmax_t size;
    fs::path path;
  };
  std::vector<Entry> entries;
  uintmax_t total = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(cache, error)) {
    if (!IsCacheName(entry.path().filename().string())) continue;
    std::error_code ignored;
    const uintmax_t size = entry.file_size(ignored);
    if (ignored) continue;
    entries.push_back({entry.last_write_time(ignored), size, entry.path()});
    total += size;
  }
  if (total <= kCacheBytes) return;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.time < b.time; });
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const Entry& entry : entries) {
    if (total <= kCacheBytes || entry.time > dayAgo) break;
    std::error_code ignored;
    if (fs::remove(entry.path, ignored)) total -= entry.size;
  }
}

// The item pictures of `copies`, by their place there, with their boxes.
struct Job {
  size_t copy;
  PixelBox box;
};

// Makes the sized copies of `jobs` at `quality`, on every core, with progress.
std::vector<std::optional<Sized>> MakeAll(const CopyList& copies, const std::vector<Job>& jobs,
                                          int quality, const std::string& cache, Ui& ui) {
  std::vector<std::optional<Sized>> made(jobs.size());
  ForEachOnEveryCore(
      jobs.size(),
      [&](size_t i) {
        made[i] = SizedCopy(copies[jobs[i].copy].source, jobs[i].box, quality, cache);
      },
      [&](size_t done) {
        ui.ShowProgress("调整图片大小 " + std::to_string(done) + "/" + std::to_string(jobs.size()),
                        int(100 * done / std::max<size_t>(1, jobs.size())), 100);
      });
  return made;
}

// The bytes of the JPEG copies (`jpeg`), or of the others.
uintmax_t TotalBytes(const std::vector<std::optional<Sized>>& made, bool jpeg) {
  uintmax_t total = 0;
  for (const auto& sized : made) total += sized && sized->jpeg == jpeg ? sized->bytes : 0;
  return total;
}

// The best of kMailQualities at which the pictures, `total` bytes now at kMailQuality,
// would take at most `budget`: measured on a few of them re-encoded at each quality.
int MailQuality(const std::vector<std::optional<Sized>>& made, uintmax_t total, uintmax_t budget) {
  std::vector<const Sized*> samples;
  for (const auto& sized : made) {
    if (sized && sized->jpeg) samples.push_back(&*sized);
  }
  if (samples.size() > kQualitySamples) {
    std::vector<const Sized*> spread;
    for (size_t k = 0; k < kQualitySamples; ++k)
      spread.push_back(samples[k * samples.size() / kQualitySamples]);
    samples.swap(spread);
  }
  constexpr size_t kSteps = std::size(kMailQualities);
  std::vector<uintmax_t> sampleBytes(kSteps, 0);
  uintmax_t sampleBase = 0;
  for (const Sized* sample : samples) {
    try {
      const RgbImage image = DecodeJpegFile(sample->path).image;
      sampleBase += sample->bytes;
      for (size_t q = 0; q < kSteps; ++q)
        sampleBytes[q] += EncodeJpeg(image, kMailQualities[q]).size();
    } catch (const std::exception&) {
      // a copy that went away meanwhile is no sample
    }
  }
  if (sampleBase == 0) return kMailQualities[kSteps - 1];
  for (size_t q = 0; q < kSteps; ++q) {
    const double projected = double(total) * double(sampleBytes[q]) / double(sampleBase);
    if (projected <= double(budget)) return kMailQualities[q];
  }
  return kMailQualities[kSteps - 1];
}

}  // namespace

const std::vector<PictureSizingChoice>& PictureSizingChoices() {
  static const std::vector<PictureSizingChoice> choices = {
      {PictureSizing::Original, "原图", "original", "图片按原样放入目录"},
      {PictureSizing::Web, "适合网页", "web",
       "图片缩小到页面显示大小的两倍（最长边不超过1600像素），去掉拍摄地点等信息"},
      {PictureSizing::Mail, "适合邮件", "mail",
       "图片缩小到最长边不超过1024像素，整个目录尽量不超过20 MB，适合作为邮件附件"},
  };
  return choices;
}

const PictureSizingChoice& ChoiceOf(PictureSizing sizing) {
  for (const PictureSizingChoice& choice : PictureSizingChoices()) {
    if (choice.sizing == sizing) return choice;
  }
  return PictureSizingChoices().front();
}

std::optional<PictureSizing> PictureSizingNamed(std::string_view text) {
  for (const PictureSizingChoice& choice : PictureSizingChoices()) {
    if (text == choice.caption || EqualsIgnoreCase(text, choice.name)) return choice.sizing;
  }
  return std::nullopt;
}

PictureSizing ReadPictureSizing(const std::string& appDir) {
  return PictureSizingNamed(ReadProgramText(appDir, kPictureSizeOption))
      .value_or(PictureSizing::Original);
}

void WritePictureSizing(const std::string& appDir, PictureSizing sizing) {
  WriteProgramText(appDir, kPictureSizeOption, ChoiceOf(sizing).caption);
}

bool ModeCarriesSizedPictures(OutputMode mode) {
  return mode == OutputMode::Zip || mode == OutputMode::Mht || mode == OutputMode::Exe ||
         mode == OutputMode::Html || mode == OutputMode::Chm;
}

bool BookKindCarriesSizedPictures(BookOutputKind kind) {
  return kind == BookOutputKind::Html || kind == BookOutputKind::Zip ||
         kind == BookOutputKind::Chm || kind == BookOutputKind::Mht;
}

PixelBox TargetBox(const PictureShown& shown, PictureSizing sizing) {
  const int longest = sizing == PictureSizing::Mail ? kMailLongestSide : kWebLongestSide;
  if (shown.linked) return {longest, longest};
  const auto twice = [&](int bound) { return bound > 0 ? std::min(2 * bound, longest) : longest; };
  return {twice(shown.width), twice(shown.height)};
}

std::string PictureCacheFolder(const std::string& appDir) {
  return appDir + "cache/pictures/";
}

void SizePictures(CopyList& copies, const PicturesShown& shown, PictureSizing sizing,
                  uintmax_t otherBytes, const std::string& appDir, Ui& ui) {
  if (sizing == PictureSizing::Original) return;
  std::vector<Job> jobs;
  for (size_t i = 0; i < copies.size(); ++i) {
    const auto use = shown.find(copies[i].source);
    if (use != shown.end()) jobs.push_back({i, TargetBox(use->second, sizing)});
  }
  if (jobs.empty()) return;
  const std::string cache = PictureCacheFolder(appDir);
  std::error_code error;
  fs::create_directories(cache, error);
  if (error) throw UserError("无法创建图片缓存文件夹“" + cache + "”：" + SystemErrorText(error));

  const bool mail = sizing == PictureSizing::Mail;
  std::vector<std::optional<Sized>> made =
      MakeAll(copies, jobs, mail ? kMailQuality : kWebQuality, cache, ui);
  if (mail) {
    // What stays as it is counts against the aim too.
    std::vector<bool> remade(copies.size(), false);
    for (size_t i = 0; i < jobs.size(); ++i) remade[jobs[i].copy] = made[i].has_value();
    uintmax_t kept = otherBytes + TotalBytes(made, false);
    for (size_t i = 0; i < copies.size(); ++i) {
      if (remade[i]) continue;
      std::error_code ignored;
      const uintmax_t size = fs::file_size(copies[i].source, ignored);
      if (!ignored) kept += size;
    }
    const uintmax_t budget = kept < kMailAimBytes ? kMailAimBytes - kept : 0;
    const uintmax_t total = TotalBytes(made, true);
    if (total > budget) {
      const int quality = MailQuality(made, total, budget);
      made = MakeAll(copies, jobs, quality, cache, ui);
    }
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (made[i]) copies[jobs[i].copy].source = made[i]->path;
  }
  TrimCache(cache);
}

}  // namespace pagora
