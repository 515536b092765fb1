// Pictures sized for the web and for mail: the size each template shows them at, made
// upright and without the camera's metadata, kept in the cache, and the user's photos
// untouched wherever they are.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>

#include "base/ImageCodecs.h"
#include "base/JpegMetadata.h"
#include "editor/OutputCommands.h"
#include "generate/PictureDisplay.h"
#include "output/OutputFixtures.h"
#include "output/WebPictures.h"
#include "support/ZipFiles.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

void InstallShippedTemplates(const std::string& appDir) {
  const fs::path data(PAGORA_SOURCE_DATA);
  for (const char* entry :
       {"html", "css", "gif", "control_new.htm", "middle_1.gif", "middle_bg.gif"}) {
    std::error_code ignored;
    fs::remove_all(fs::path(appDir) / entry, ignored);
    fs::copy(data / entry, fs::path(appDir) / entry, fs::copy_options::recursive);
  }
}

// The picture files the HTML page at `html` shows, in order, against its folder.
std::vector<std::string> ShownPictures(const std::string& html) {
  std::vector<std::string> pictures;
  const std::string text = test::ReadBytes(html);
  const std::regex source("<img src=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), source);
       it != std::sregex_iterator(); ++it) {
    pictures.push_back(FolderOf(html) + (*it)[1].str());
  }
  return pictures;
}

std::string SizeText(const std::string& path) {
  const auto size = ReadPictureSize(path);
  return size ? std::to_string(size->width) + "x" + std::to_string(size->height) : "none";
}

// Whether a JPEG carries an Exif or XMP segment before its picture data.
bool HasMetadata(const std::string& jpeg) {
  return jpeg.find(std::string("Exif\0\0", 6)) != std::string::npos ||
         jpeg.find("http://ns.adobe.com/xap") != std::string::npos;
}

std::vector<std::string> CacheFiles(const std::string& appDir) {
  std::vector<std::string> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(PictureCacheFolder(appDir), ignored)) {
    files.push_back(entry.path().string());
  }
  return files;
}

TEST(WebPictures, TheStylesheetsBoundsOnItemPictures) {
  const std::pair<const char*, PictureShown> cases[] = {
      {"<style>.pg-items img{max-width:220px;max-height:190px;float:none!important}</style>",
       {220, 190}},
      // A later rule replaces an earlier one; print rules are for paper.
      {"<style>.a img{max-width:220px;max-height:190px}</style><STYLE type=text/css>.a "
       "img{max-width:100%;"
       "max-height:280px}@media print{.a{display:block}.a img{max-height:200px!important}}</style>",
       {0, 280}},
      {"<style>.a img{max-height:360px!important;height:auto!important}.a "
       "img{max-height:200px}</style>",
       {0, 360}},
      {"<style>img { width: 300px } td{max-width:900px} .pic, .x IMG{height:120.5px}</style>",
       {300, 120}},
      {"<style>.imgs{max-width:50px} a:hover img.big{max-width:640px}</style>", {640, 0}},
      {"<style>@media (min-width:700px){.g img{max-width:320px}}</style>", {320, 0}},
      {"<p>{not css} img{max-width:10px}</p>", {0, 0}},
  };
  for (const auto& [html, bounds] : cases) EXPECT_EQ(StyledPictureBounds(html), bounds) << html;

  PicturesShown shown;
  NoteShown(shown, "a.jpg", {220, 190});
  NoteShown(shown, "a.jpg", {300, 0, true});  // shown again, unbounded in height, linked
  EXPECT_EQ(shown.at("a.jpg"), (PictureShown{300, 0, true}));
}

// A segment of a JPEG: marker, length and `body`.
std::string Segment(uint8_t marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', char(marker), char(length >> 8), char(length & 0xFF)} + body;
}

// A small upright photo keeps its picture data byte for byte; what cameras and editors
// say about it goes, what decoding needs stays.
TEST(WebPictures, MetadataGoesAndThePictureDataStays) {
  const std::string plain = EncodeJpeg(test::GradientImage(64, 48), 90);  // SOI, APP0 JFIF, ...
  const std::string icc = Segment(0xE2, std::string("ICC_PROFILE\0\x01\x01profile", 21));
  const std::string adobe = Segment(0xEE, "Adobe\0\x64\0\0\0\0\x01");
  const std::string gps = test::ExifSegment(1, true);
  const std::string xmp =
      Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta>上海</x:xmpmeta>");
  const std::string iptc = Segment(0xED, "Photoshop 3.0\0 8BIM city");
  const std::string comment = Segment(0xFE, "拍摄于 上海");
  const std::string full =
      plain.substr(0, 2) + gps + icc + xmp + iptc + adobe + comment + plain.substr(2);
  const auto stripped = JpegWithoutMetadata(full);
  ASSERT_TRUE(stripped.has_value());
  EXPECT_EQ(*stripped, plain.substr(0, 2) + icc + adobe + plain.substr(2));
  EXPECT_EQ(DecodeJpeg(*stripped).image.pixels, DecodeJpeg(plain).image.pixels);
  for (const std::string& damaged :
       {std::string("not a picture"), full.substr(0, 30), std::string("\xFF\xD8\x12\x34", 4)}) {
    EXPECT_FALSE(JpegWithoutMetadata(damaged).has_value());
  }
  // A picture made anew from it carries its colour profile after the JFIF segment.
  EXPECT_EQ(JpegColourProfile(full), icc);
  const std::string remade = WithSegments(plain, JpegColourProfile(full));
  EXPECT_EQ(remade.substr(0, 20) + remade.substr(20 + icc.size()), plain);
  EXPECT_EQ(remade.substr(20, icc.size()), icc);  // SOI and the 16 bytes of JFIF first
  EXPECT_EQ(DecodeJpeg(remade).image.pixels, DecodeJpeg(plain).image.pixels);
}

// One photo of 3000 x 2000 in each shipped template and in areas of their own sizes:
// twice the size shown, within 1600 (web) or 1024 (mail) pixels.
TEST(WebPictures, EachTemplateGetsTwiceTheSizeItShowsWithinTheLongestSide) {
  struct Case {
    const char* style;  // a shipped template, or "" for the small one with `area`
    const char* area;
    PictureSizing sizing;
    const char* expected;
  };
  const Case cases[] = {
      {"默认", "", PictureSizing::Web, "440x293"},       // shown within 220 x 190
      {"简洁列表", "", PictureSizing::Web, "152x101"},   // 76 x 76
      {"大图展示", "", PictureSizing::Web, "840x560"},   // 280 high, the width its cell's
      {"手机浏览", "", PictureSizing::Web, "1080x720"},  // 360 high
      {"手机浏览", "", PictureSizing::Mail, "1024x683"},
      {"默认", "", PictureSizing::Mail, "440x293"},
      {"默认", "", PictureSizing::Original, "3000x2000"},
      {"", "300,0,0,0,4,8,0,0,1,0=", PictureSizing::Web, "600x400"},            // width=300
      {"", "0,0,0,0,4,8,0,0,1,0=", PictureSizing::Web, "1600x1067"},            // nothing bounds it
      {"", "300,0,0,0,4,8,0,0,1,0={PP图片}", PictureSizing::Web, "1600x1067"},  // linked to itself
      {"", "300,0,0,0,4,8,0,0,1,0={PP图片}", PictureSizing::Mail, "1024x683"},
      {"", "0,0,150,100,4,8,0,0,1,0=", PictureSizing::Mail, "300x200"},  // limits 150 x 100
  };
  test::TempDir photos;
  test::WriteJpeg(photos / "IMG_0001.jpg", 3000, 2000);
  const std::string original = test::ReadBytes(photos / "IMG_0001.jpg");
  for (const Case& c : cases) {
    test::PageFixture f;
    if (*c.style) {
      InstallShippedTemplates(f.t.context.appDir);
    } else {
      // As UTF-8: "图片" alone in the code page would read as other UTF-8 letters.
      test::WriteBytes(f.t.context.appDir + "html/默认.mob",
                       std::string("2,1,2,3,3,1=") + c.area + "\r\n");
    }
    f.MakePage({photos / "IMG_0001.jpg"});
    if (*c.style) f.session.page.StoreSetting("{输出风格}", c.style);
    f.t.context.pictureSizing = c.sizing;
    const std::string html = f.Output(PageOutputRequest::Html);
    ASSERT_FALSE(html.empty()) << c.style << c.area;
    const std::vector<std::string> shown = ShownPictures(html);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(SizeText(shown[0]), c.expected)
        << c.style << " " << c.area << " " << ChoiceOf(c.sizing).name;
    if (std::string(c.area).find("{PP图片}") != std::string::npos) {
      EXPECT_NE(test::ReadBytes(html).find("<a href=\"images/IMG_0001.jpg\""), std::string::npos);
    }
  }
  EXPECT_EQ(test::ReadBytes(photos / "IMG_0001.jpg"), original);
}

// A phone's portrait photo, stored on its side with its Exif data: upright in the
// catalog, without the metadata; made once into the cache and taken from there by the
// next output; the user's photo untouched.
TEST(WebPictures, UprightWithoutMetadataMadeOnceAndTheUsersPhotoKept) {
  test::PageFixture f;
  InstallShippedTemplates(f.t.context.appDir);
  const std::string photo = f.work / "IMG_0001.jpg";
  test::WriteBytes(photo, test::WithExif(EncodeJpeg(test::GradientImage(3000, 2000), 90),
                                         test::ExifSegment(6, true)));
  const std::string original = test::ReadBytes(photo);
  f.MakePage({photo});
  f.t.context.pictureSizing = PictureSizing::Web;

  const std::string zip = f.Output(PageOutputRequest::Zip);
  ASSERT_FALSE(zip.empty());
  const std::string inZip = test::ZipEntry(zip, "images/IMG_0001.jpg");
  const JpegDecoded decoded = DecodeJpeg(inZip);
  EXPECT_EQ(decoded.fullWidth, 253);  // 2000 x 3000 upright, within 440 x 380
  EXPECT_EQ(decoded.fullHeight, 380);
  EXPECT_FALSE(HasMetadata(inZip));
  EXPECT_TRUE(HasMetadata(original));

  std::vector<std::string> cached = CacheFiles(f.t.context.appDir);
  ASSERT_EQ(cached.size(), 1u);
  struct stat first {};
  ASSERT_EQ(stat(cached[0].c_str(), &first), 0);
  // The MHT of the same page takes the same copy: nothing is made again.
  ASSERT_FALSE(f.Output(PageOutputRequest::Mht).empty());
  EXPECT_EQ(CacheFiles(f.t.context.appDir), cached);
  struct stat second {};
  ASSERT_EQ(stat(cached[0].c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino);
  EXPECT_EQ(test::ReadBytes(cached[0]), inZip);
  EXPECT_EQ(test::ReadBytes(photo), original);
}

// The user keeps photos in the page's own output folder (PAGEDIR/images), and another
// camera's photo of the same name comes first in the page. Whatever the size, and even
// with every question answered Yes, the user's photo stays as it is and each item shows
// its own photo: the copies take other names, unasked; the next output at the original
// size shows the user's photo itself and takes its copy away.
TEST(WebPictures, PhotosInsideTheOutputFolderStayAsTheyAre) {
  test::PageFixture f;
  InstallShippedTemplates(f.t.context.appDir);
  test::MakeFolder(f.work / "out/Q1/images");
  test::MakeFolder(f.work / "camB");
  const std::string photo = f.work / "out/Q1/images/IMG_0001.jpg";
  test::WriteJpeg(photo, 3000, 2000);
  test::WriteJpeg(f.work / "camB/IMG_0001.jpg", 2000, 3000);
  const std::string original = test::ReadBytes(photo);
  f.MakePage({f.work / "camB/IMG_0001.jpg", photo});
  f.t.ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
  for (const PictureSizing sizing : {PictureSizing::Web, PictureSizing::Original}) {
    f.t.context.pictureSizing = sizing;
    const std::string html = f.Output(PageOutputRequest::Html);
    ASSERT_FALSE(html.empty());
    const std::vector<std::string> shown = ShownPictures(html);
    ASSERT_EQ(shown.size(), 2u);
    const bool web = sizing == PictureSizing::Web;
    EXPECT_EQ(SizeText(shown[0]), web ? "253x380" : "2000x3000") << shown[0];
    EXPECT_EQ(SizeText(shown[1]), web ? "440x293" : "3000x2000") << shown[1];
    EXPECT_NE(shown[0], photo);
    EXPECT_EQ(shown[1] == photo, !web) << shown[1];
    EXPECT_EQ(test::ReadBytes(photo), original);
    EXPECT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages.front();
  }
  // Back at the original size, the web copy of the user's photo is gone.
  EXPECT_FALSE(fs::exists(f.work / "out/Q1/images/IMG_0001_3.jpg"));
}

// Eighty photos of fine detail (noise, which JPEG compresses worst) that would take
// about 28 MB at 1024 pixels: the mail catalog's quality is lowered to stay near 20 MB.
TEST(WebPictures, AMailCatalogAimsAtTwentyMegabytes) {
  test::PageFixture f;
  test::WriteBytes(f.t.context.appDir + "html/默认.mob",
                   "2,1,2,3,3,1=0,0,0,0,4,8,0,0,1,0={PP图片}\r\n");
  std::mt19937 random(7);
  std::vector<std::string> photos;
  for (int i = 0; i < 80; ++i) {
    RgbImage noise = RgbImage::Blank(1200, 800);
    for (uint8_t& value : noise.pixels) value = uint8_t(random());
    photos.push_back(f.work / ("P" + std::to_string(i) + ".jpg"));
    test::WriteBytes(photos.back(), EncodeJpeg(noise, 90));
  }
  f.MakePage(photos);
  f.t.context.pictureSizing = PictureSizing::Mail;
  const std::string zip = f.Output(PageOutputRequest::Zip);
  ASSERT_FALSE(zip.empty());
  const uintmax_t size = fs::file_size(zip);
  EXPECT_LE(size, kMailCatalogBytes) << size;
  EXPECT_GE(size, kMailCatalogBytes * 3 / 5) << size;  // not lowered further than needed
  const JpegDecoded first = DecodeJpeg(test::ZipEntry(zip, "images/P0.jpg"));
  EXPECT_EQ(first.fullWidth, 1024);
  EXPECT_EQ(first.fullHeight, 683);
}

// "输出并Email" of a catalog over 20 MB says its size and offers the pictures for mail:
// Yes mails the catalog made again (smaller), No the catalog as it is, Cancel nothing.
// Without a way to make it again (a drawn output), it only asks whether to send it.
TEST(WebPictures, TheSizeIsSaidBeforeALargeCatalogIsMailed) {
  test::TempDir photos;
  std::mt19937 random(11);
  std::vector<std::string> paths;
  for (int i = 0; i < 7; ++i) {
    RgbImage noise = RgbImage::Blank(2000, 1500);
    for (uint8_t& value : noise.pixels) value = uint8_t(random());
    paths.push_back(photos / ("P" + std::to_string(i) + ".jpg"));
    test::WriteBytes(paths.back(), EncodeJpeg(noise, 92));
  }
  const std::pair<Answer, const char*> cases[] = {
      {Answer::Yes, "made again"}, {Answer::No, "as it is"}, {Answer::Cancel, "nothing"}};
  for (const auto& [answer, what] : cases) {
    test::PageFixture f;
    f.MakePage(paths);
    f.session.page.StoreSetting("{输出方式}", std::string(kOutputZip));
    f.t.ui.answers = {answer};
    MailCommand(f.session);
    const std::string zip = f.PageDir() + "Q1.zip";
    const uintmax_t size = fs::file_size(zip);
    ASSERT_FALSE(f.t.ui.messages.empty()) << what;
    EXPECT_TRUE(std::regex_match(
        f.t.ui.messages.front(),
        std::regex("\\[邮件附件太大\\] “Q1\\.zip”有 2[0-9]\\.[0-9] MB，大多数邮件服务器"
                   "不接受超过 20 MB 的邮件。\n\n是：把图片缩小为“适合邮件”后重新输出，"
                   "再发送\n否：照原样发送\n取消：不发送")))
        << f.t.ui.messages.front();
    if (answer == Answer::Cancel) {
      EXPECT_TRUE(f.t.shell.mails.empty());
      continue;
    }
    ASSERT_EQ(f.t.shell.mails, std::vector<std::string>{zip}) << what;
    if (answer == Answer::Yes) {
      EXPECT_LT(size, 10'000'000u) << what;
      EXPECT_EQ(f.t.context.pictureSizing, PictureSizing::Original);  // the choice stays the user's
    } else {
      EXPECT_GT(size, kMailCatalogBytes) << what;
    }
    EXPECT_EQ(f.t.ui.messages.size(), 1u) << f.t.ui.messages.back();
  }
  test::TestContext t;
  test::WriteBytes(photos / "big.pdf", std::string(kMailCatalogBytes + 1, 'x'));
  t.ui.answers = {Answer::No};
  DeliverByMail(t.context, photos / "big.pdf");
  EXPECT_TRUE(t.shell.mails.empty());
  EXPECT_EQ(t.ui.messages.back(),
            "[邮件附件太大] “big.pdf”有 20.0 MB，大多数邮件服务器不接受超过 20 MB "
            "的邮件。\n要照样发送吗？");
}

// A phone's screenshot saved as PNG, with a text chunk, is made smaller as PNG without
// it; a transparent logo stays as it is, for the page's background to show through.
TEST(WebPictures, LargePngsAreScaledAndTransparentOnesKept) {
  test::PageFixture f;
  InstallShippedTemplates(f.t.context.appDir);
  const std::string plain = EncodePng(test::GradientImage(1200, 900));
  // A tEXt chunk after the header ("Comment", a place), as editors write them.
  const std::string text = std::string("Comment\0拍摄于 上海", 8 + 17);
  auto be32 = [](size_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
  };
  const std::string chunk = be32(text.size()) + "tEXt" + text + std::string(4, '\0');
  test::WriteBytes(f.work / "shot.png", plain.substr(0, 33) + chunk + plain.substr(33));
  test::WritePng(f.work / "logo.png", 1200, 900, true);
  const std::string logo = test::ReadBytes(f.work / "logo.png");
  f.MakePage({f.work / "shot.png", f.work / "logo.png"});
  f.t.context.pictureSizing = PictureSizing::Web;
  const std::string html = f.Output(PageOutputRequest::Html);
  const std::vector<std::string> shown = ShownPictures(html);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(SizeText(shown[0]), "440x330");
  EXPECT_EQ(test::ReadBytes(shown[0]).find("tEXt"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(shown[1]), logo);
}

// Past 2 GB the cache gives up its copies unused for a day, oldest first, and nothing
// else: a file of another name in its folder stays, however old and large.
TEST(WebPictures, TheCacheRemovesOnlyItsOwnOldCopies) {
  test::PageFixture f;
  InstallShippedTemplates(f.t.context.appDir);
  test::WriteJpeg(f.work / "IMG_0001.jpg", 3000, 2000);
  f.MakePage({f.work / "IMG_0001.jpg"});
  const std::string cache = PictureCacheFolder(f.t.context.appDir);
  test::MakeFolder(cache);
  auto sparse = [&](const std::string& name, uintmax_t megabytes, int hours) {
    test::WriteBytes(cache + name, "");
    fs::resize_file(cache + name, megabytes << 20);  // sparse: takes no room on the disk
    fs::last_write_time(cache + name, fs::file_time_type::clock::now() - std::chrono::hours(hours));
    return cache + name;
  };
  const std::string stale = sparse(std::string(32, 'a') + "-440x380-q85-v3.jpg", 2560, 48);
  // Older still, so that they would go first if they were taken for copies.
  const std::vector<std::string> kept = {
      sparse("IMG_0001.jpg", 1024, 72),
      sparse(std::string(32, 'A') + "-440x380-q85-v3.jpg", 1024, 72),  // no hash of ours
      sparse(std::string(32, 'b') + "-notes.txt", 1024, 72)};
  f.t.context.pictureSizing = PictureSizing::Web;
  ASSERT_FALSE(f.Output(PageOutputRequest::Zip).empty());
  EXPECT_FALSE(fs::exists(stale));
  for (const std::string& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(CacheFiles(f.t.context.appDir).size(), kept.size() + 1);  // and this output's copy
}

// A book's pages share a photo: the book's ZIP holds it once, at the size its pages
// show it, and the photo stays.
TEST(WebPictures, ABooksPicturesAreSizedOnce) {
  test::BookFixture f;
  InstallShippedTemplates(f.t.context.appDir);
  test::WriteJpeg(f.work / "IMG_0001.jpg", 3000, 2000);
  const std::string original = test::ReadBytes(f.work / "IMG_0001.jpg");
  f.WritePage(f.work / "a.pgt", "春", f.work / "IMG_0001.jpg");
  f.WritePage(f.work / "b.pgt", "夏", f.work / "IMG_0001.jpg");
  test::MakeFolder(f.work / "out");
  test::WriteLines(f.work / "Q1.pgs", {"Catalog_name=Q1", "Catalog_Output=" + (f.work / "out"),
                                       "{$Files}", "a.pgt", "b.pgt"});
  f.book.Load(f.work / "Q1.pgs");
  f.t.context.pictureSizing = PictureSizing::Web;
  const BookOutputResult result = f.Output(BookOutputKind::Zip);
  ASSERT_FALSE(result.path.empty());
  const JpegDecoded shown = DecodeJpeg(test::ZipEntry(result.path, "images/IMG_0001.jpg"));
  EXPECT_EQ(shown.fullWidth, 440);
  EXPECT_EQ(shown.fullHeight, 293);
  EXPECT_EQ(test::ReadBytes(f.work / "IMG_0001.jpg"), original);
}

}  // namespace
}  // namespace pagora
