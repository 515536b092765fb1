// Phones' portrait photos: the Exif orientation read from the JPEG, the pixels turned
// by it, and the small pictures of the outputs standing upright.
#include <gtest/gtest.h>

#include "base/ImageCodecs.h"
#include "base/PictureOrientation.h"
#include "output/ScaledPictures.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

using test::ExifSegment;
using test::WithExif;

TEST(PictureOrientation, TheTagAsCamerasWriteItAndDamagedOnes) {
  const std::string jpeg = EncodeJpeg(RgbImage::Blank(8, 4), 80);
  EXPECT_EQ(JpegOrientation(jpeg), 1);
  for (const bool little : {true, false}) {
    for (int o = 1; o <= 8; ++o) EXPECT_EQ(JpegOrientation(WithExif(jpeg, ExifSegment(o, little))), o);
  }
  EXPECT_EQ(JpegOrientation(WithExif(jpeg, ExifSegment(9, true))), 1);
  std::string cut = WithExif(jpeg, ExifSegment(6, true));
  cut.resize(20);  // the segment runs past the file's end
  EXPECT_EQ(JpegOrientation(cut), 1);
  EXPECT_EQ(JpegOrientation("not a picture"), 1);
}

TEST(PictureOrientation, PixelsTurnedAsTheTagSays) {
  // 3 x 2: a b c / d e f, each pixel's red value its letter.
  RgbImage image = RgbImage::Blank(3, 2);
  for (int i = 0; i < 6; ++i) image.pixels[size_t(i) * 3] = uint8_t('a' + i);
  auto rows = [](const RgbImage& picture) {
    std::string text;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) text += char(picture.Row(y)[x * 3]);
      text += '/';
    }
    return text;
  };
  const std::pair<int, const char*> cases[] = {{1, "abc/def/"}, {2, "cba/fed/"}, {3, "fed/cba/"},
                                               {4, "def/abc/"}, {5, "ad/be/cf/"}, {6, "da/eb/fc/"},
                                               {7, "fc/eb/da/"}, {8, "cf/be/ad/"}};
  for (const auto& [orientation, expected] : cases) EXPECT_EQ(rows(Oriented(image, orientation)), expected) << orientation;
}

TEST(PictureOrientation, APhonesPortraitPhotoStandsUpInTheOutputs) {
  test::TempDir dir;
  // Stored lying on its side, 400 x 200, red on its left half, tagged to turn clockwise.
  RgbImage stored = RgbImage::Blank(400, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      uint8_t* p = stored.Row(y) + x * 3;
      p[0] = 255, p[1] = 0, p[2] = 0;
    }
  }
  test::WriteBytes(dir / "portrait.jpg", WithExif(EncodeJpeg(stored, 90), ExifSegment(6, false)));
  const ScaledPicture scaled = ScalePicture(dir / "portrait.jpg", 160, 120);
  EXPECT_EQ(scaled.width, 60);
  EXPECT_EQ(scaled.height, 120);
  const RgbImage shown = DecodeJpeg(scaled.jpeg).image;
  // The red half (no green) is on top now, the white one below.
  EXPECT_LT(shown.Row(10)[30 * 3 + 1], 60);
  EXPECT_GT(shown.Row(110)[30 * 3 + 1], 200);
}

}  // namespace
}  // namespace pagora
