/*
 * Checks that the image codecs turn JPEG, PNG, GIF and BMP bytes into RgbImage pixels, refuse
 * damaged or oversized input with ImageDecodeError, and resize by averaging. Inputs come from the
 * support helpers or are built byte by byte, or through giflib directly, to reach cases the
 * helpers cannot make. ReadPictureSize reads only a file's header, so it can report a size that
 * DecodePng still refuses.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <zlib.h>

#include <utility>

#include "base/ImageCodecs.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// ReadPictureSize takes a path, so the bytes go through a temporary file first; -1 stands for "no
// size could be read".
int ReadPictureSizeOfBytes(const std::string& bytes) {
  test::TempDir dir;
  test::WriteBytes(dir / "p.png", bytes);
  const auto size = ReadPictureSize(dir / "p.png");
  return size ? size->width : -1;
}

TEST(Jpeg, DecodesAtTheSmallestScaleThatReachesTheHeight) {
  const std::string bytes = EncodeJpeg(test::GradientImage(3000, 2000), 80);
  struct Case {
    int minHeight, width, height;
  };
  // The smallest scale whose height reaches minHeight wins. For 3000 x 2000: 161 is met by 1/8
  // (375 x 250); 251 is past 250, so 1/4 (750 x 500). 0 keeps full size, and so do 2000 and 5000,
  // because nothing scales up. fullWidth stays 3000 at every scale.
  for (const Case c : {Case{0, 3000, 2000}, Case{161, 375, 250}, Case{251, 750, 500},
                       Case{2000, 3000, 2000}, Case{5000, 3000, 2000}}) {
    JpegDecodeOptions options;
    options.minHeight = c.minHeight;
    const JpegDecoded decoded = DecodeJpeg(bytes, options);
    EXPECT_EQ(decoded.image.width, c.width) << c.minHeight;
    EXPECT_EQ(decoded.image.height, c.height) << c.minHeight;
    EXPECT_EQ(decoded.fullWidth, 3000);
    EXPECT_FALSE(decoded.damaged);
  }
}

TEST(Jpeg, RoundTripKeepsColours) {
  const RgbImage image = RgbImage::Blank(16, 16, 200);
  const JpegDecoded decoded = DecodeJpeg(EncodeJpeg(image, 95));
  ASSERT_EQ(decoded.image.pixels.size(), image.pixels.size());
  // JPEG is lossy, so each channel may land up to 2 away from 200.
  for (uint8_t v : decoded.image.pixels) EXPECT_NEAR(v, 200, 2);
}

TEST(Jpeg, DamagedInputIsAnErrorOrMarkedDamaged) {
  const std::string bytes = EncodeJpeg(test::GradientImage(512, 512), 80);
  EXPECT_THROW(DecodeJpeg("not a jpeg at all"), ImageDecodeError);
  // Cut inside the header, decoding throws; three quarters of the data still decodes but is
  // flagged damaged.
  EXPECT_THROW(DecodeJpeg(bytes.substr(0, 20)), ImageDecodeError);
  EXPECT_TRUE(DecodeJpeg(bytes.substr(0, bytes.size() * 3 / 4)).damaged);
}

// A PNG of each kind a supplier sends: transparency on white, the size from the
// header, damage and absurd sizes refused.
TEST(Png, DecodesColoursTransparencyAndSize) {
  const RgbImage gradient = test::GradientImage(40, 30);
  const RgbImage rgb = DecodePng(test::EncodePng(40, 30));
  ASSERT_EQ(rgb.width, 40);
  ASSERT_EQ(rgb.height, 30);
  EXPECT_EQ(rgb.pixels, gradient.pixels);
  const RgbImage alpha = DecodePng(test::EncodePng(40, 30, true));
  // Row 5's first pixel must come out white with alpha, while column 30 must keep the gradient's
  // colour.
  EXPECT_EQ(std::vector<uint8_t>(alpha.Row(5), alpha.Row(5) + 3), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(alpha.Row(5) + 30 * 3, alpha.Row(5) + 31 * 3),
            std::vector<uint8_t>(gradient.Row(5) + 30 * 3, gradient.Row(5) + 31 * 3));

  test::TempDir dir;
  test::WritePng(dir / "a.png", 40, 30);
  const auto size = ReadPictureSize(dir / "a.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 40);
  EXPECT_EQ(size->height, 30);
  EXPECT_EQ(DecodePictureFile(dir / "a.png").pixels, gradient.pixels);
  // The bytes are PNG although the name ends in .jpg, and they still decode.
  test::WritePng(dir / "named.jpg", 40, 30);  // the content decides
  EXPECT_EQ(DecodePictureFile(dir / "named.jpg").width, 40);

  const std::string bytes = test::EncodePng(64, 64);
  EXPECT_THROW(DecodePng(bytes.substr(0, bytes.size() / 2)), ImageDecodeError);
  EXPECT_THROW(DecodePng("\x89PNG\r\n\x1a\n not really"), ImageDecodeError);
  // Bytes 16 and 20 hold IHDR's width and height: 8 signature bytes, then a 4-byte length and a
  // 4-byte type.
  std::string huge = bytes;  // a whole header claiming 100000 x 100000 pixels
  for (const int at : {16, 20}) huge.replace(size_t(at), 4, std::string("\x00\x01\x86\xa0", 4));
  // The CRC covers the chunk type plus its 13 data bytes (17 bytes from offset 12) and is written
  // big-endian at 29. The header stays valid, so only the size is absurd.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
  for (int i = 0; i < 4; ++i) huge[size_t(29 + i)] = char(crc >> (24 - 8 * i) & 0xFF);
  // The header reader reports 100000 while the decoder refuses the same bytes.
  EXPECT_EQ(ReadPictureSizeOfBytes(huge), 100000);
  EXPECT_THROW(DecodePng(huge), ImageDecodeError);
}

TEST(Gif, DecodesFirstFrameColours) {
  test::TempDir dir;
  test::WriteGif(dir / "a.gif", 8, 2);
  const RgbImage image = DecodeGifFile(dir / "a.gif");
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 2);
  const uint8_t* row = image.Row(1);
  // Bytes 21 to 23 are the eighth and last pixel of the row (3 bytes per pixel).
  EXPECT_EQ((std::vector<int>{row[0], row[1], row[2]}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{row[21], row[22], row[23]}), (std::vector<int>{255, 255, 255}));
  test::WriteBytes(dir / "b.gif", "GIF89a garbage");
  EXPECT_THROW(DecodeGifFile(dir / "b.gif"), ImageDecodeError);
}

// An interlaced frame arrives in four passes of rows: each row gets its own colour back,
// and the transparent colour of the frame's control block leaves the background.
TEST(Gif, InterlacedFramesAndTransparency) {
  test::TempDir dir;
  const std::string path = dir / "i.gif";
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 2, 9, 2, 0, map);
  GraphicsControlBlock control{};
  control.TransparentColor = 3;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
  EGifPutImageDesc(gif, 0, 0, 2, 9, true, nullptr);
  // Interlaced rows are written pass by pass: starts 0, 4, 2, 1 with steps 8, 8, 4, 2. For 9 rows
  // that is 0, 8; 4; 2, 6; 1, 3, 5, 7. Each row's first pixel is index y % 3, and its second is
  // index 3, the transparent one.
  for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = first; y < 9; y += step) {
      GifPixelType row[2] = {GifPixelType(y % 3), 3};
      EGifPutLine(gif, row, 2);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);

  const RgbImage image = DecodeGifFile(path);
  ASSERT_EQ(image.height, 9);
  const int want[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int y = 0; y < 9; ++y) {
    const uint8_t* row = image.Row(y);
    EXPECT_EQ((std::vector<int>{row[0], row[1], row[2]}),
              (std::vector<int>{want[y % 3][0], want[y % 3][1], want[y % 3][2]}))
        << y;
    // The transparent pixel comes out white in every row.
    EXPECT_EQ((std::vector<int>{row[3], row[4], row[5]}), (std::vector<int>{255, 255, 255}));
  }
}

// A file of a few bytes that claims a 46000 x 46000 frame on a 1 x 1 screen is refused
// from its header, before any memory for it is taken.
TEST(Gif, AHugeFrameIsRefusedBeforeDecoding) {
  test::TempDir dir;
  std::string bytes = "GIF89a";
  bytes += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);  // 1 x 1, two colours
  bytes += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  bytes += std::string("\x2C\x00\x00\x00\x00\xB0\xB3\xB0\xB3\x00", 10);  // 46000 x 46000
  bytes += std::string("\x02\x02\x44\x01\x00\x3B", 6);
  test::WriteBytes(dir / "bomb.gif", bytes);
  try {
    DecodeGifFile(dir / "bomb.gif");
    FAIL() << "decoded";
  } catch (const ImageDecodeError& error) {
    // The message is matched exactly, so rewording it in the decoder breaks this test.
    EXPECT_STREQ(error.what(), "GIF: bad picture size");
  }
}

// A 4 x 2 bitmap with a header of `infoSize` and the given pixel data.
std::string Bitmap(int bits, uint32_t compression, int height, const std::string& palette,
                   const std::string& data) {
  // 54 bytes are the 14-byte file header plus a 40-byte info header. Offset 10 holds the pixel
  // data start, 18 the width 4, 22 the height (negative means top-down), 26 the plane count, 28
  // bits per pixel and 30 the compression.
  std::string b(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(10, uint32_t(54 + palette.size()));
  put32(14, 40);
  put32(18, 4);
  put32(22, uint32_t(height));
  b[26] = 1;
  b[28] = char(bits);
  put32(30, compression);
  return b + palette + data;
}

TEST(Bmp, DecodesPaletteRleAndTopDownBitmaps) {
  const std::string palette(
      "\0\0\xFF\0"
      "\xFF\0\0\0",
      8);  // 0 = red, 1 = blue (BGRA)
  // 8 bits, bottom-up: the first stored row is the bottom one.
  const RgbImage eight = DecodeBmp(
      Bitmap(8, 0, 2, palette + std::string(254 * 4, '\0'), std::string("\1\0\0\0\0\1\0\0", 8)));
  // Row(1) is the bottom row, and offset 2 is the blue channel in RGB order.
  EXPECT_EQ(eight.Row(1)[2], 255);      // bottom-left blue
  EXPECT_EQ(eight.Row(0)[3 + 2], 255);  // top, second pixel blue
  EXPECT_EQ(eight.Row(0)[0], 255);      // top-left red

  // RLE8: a run of four blue pixels, end of line, two red, end of bitmap.
  const RgbImage rle = DecodeBmp(
      Bitmap(8, 1, 2, palette + std::string(254 * 4, '\0'), std::string("\4\1\0\0\2\0\0\1", 8)));
  EXPECT_EQ(rle.Row(1)[3 * 3 + 2], 255);
  EXPECT_EQ(rle.Row(0)[0], 255);
  // Offset 9 is pixel 3's red channel, which is 255 only because the pixel stays white.
  EXPECT_EQ(rle.Row(0)[3 * 3], 255);  // past the run: left white

  // Top-down 24 bits.
  const RgbImage top =
      DecodeBmp(Bitmap(24, 0, -2, "", std::string("\x10\x20\x30", 3) + std::string(21, '\0')));
  EXPECT_EQ((std::vector<int>{top.Row(0)[0], top.Row(0)[1], top.Row(0)[2]}),
            (std::vector<int>{0x30, 0x20, 0x10}));

  // The four inputs are too short, 7 bits per pixel, an unknown compression code 9, and no BM
  // signature.
  for (const std::string& bad : {std::string("BM"), Bitmap(7, 0, 2, "", ""),
                                 Bitmap(24, 9, 2, "", ""), std::string(60, 'x')}) {
    EXPECT_THROW(DecodeBmp(bad), ImageDecodeError);
  }
}

TEST(Image, ResizeAveragesWhenShrinking) {
  RgbImage image = RgbImage::Blank(4, 1, 0);
  image.pixels = {0, 0, 0, 100, 100, 100, 200, 200, 200, 50, 50, 50};
  const RgbImage half = ResizeImage(image, 2, 1);
  // Pairs are averaged: (0 + 100) / 2 = 50 and (200 + 50) / 2 = 125. Enlarging to 8 x 3 gives 72
  // bytes.
  EXPECT_EQ(half.pixels, (std::vector<uint8_t>{50, 50, 50, 125, 125, 125}));
  EXPECT_EQ(ResizeImage(image, 8, 3).pixels.size(), 8u * 3 * 3);
}

}  // namespace
}  // namespace pagora
