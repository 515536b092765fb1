// The picture tools without a window: the viewer's arithmetic, annotation lines, copy
// names, text drawn into written JPEGs, and the batch run over a page's items.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/Paths.h"
#include "base/UserError.h"
#include "editor/GridFixture.h"
#include "picture/Annotations.h"
#include "picture/BatchText.h"
#include "picture/PictureFile.h"
#include "picture/PictureViewer.h"
#include "picture/TextOnPicture.h"
#include "picture/ViewerGeometry.h"

namespace pagora {
namespace {

TEST(ViewerGeometry, ZoomStepsCaptionsAndPositions) {
  // One wheel step each way, and the caption each gives.
  const FrameSize picture{500, 400};
  const FrameSize smaller = ZoomStep(picture, false);
  EXPECT_EQ(smaller, (FrameSize{400, 320}));
  EXPECT_EQ(ZoomCaption(smaller.width, picture.width), "图片浏览 缩放：0.8");
  const FrameSize back = ZoomStep(smaller, true);
  EXPECT_EQ(back, (FrameSize{480, 384}));
  EXPECT_EQ(ZoomCaption(back.width, picture.width), "图片浏览 缩放：1");
  EXPECT_EQ(ZoomCaption(700, 500), "图片浏览 缩放：1.4");
  EXPECT_EQ(ZoomStep({5, 5}, false), (FrameSize{5, 5}));  // nothing left to lose
  EXPECT_EQ(ZoomStep({15, 25}, false), (FrameSize{11, 21}));  // 1.5 and 2.5: halves to even
  // Centring at opening rounds halves to even.
  EXPECT_EQ(OpeningOffset(1001, 500), 250);
  EXPECT_EQ(OpeningOffset(1003, 500), 252);
  EXPECT_EQ(OpeningOffset(300, 500), -100);
  // A text box on a picture shown at half its size.
  EXPECT_EQ(FrameToPicture(50, 30, {500, 400}, {1000, 800}), std::make_pair(100, 60));
  // The batch's relative positions.
  EXPECT_EQ(ScaleToPicture(100, 50, {1000, 500}, {400, 200}), std::make_pair(40, 20));
  EXPECT_EQ(ScaleToPicture(5, 5, {10, 10}, {5, 5}), std::make_pair(2, 2));  // 2.5 to even
}

TEST(Annotations, LinesPlaceholdersAndCopyNames) {
  const auto a = ParseAnnotation("10,20,a,b");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(a->y, 20);
  EXPECT_EQ(a->text, "a,b");
  EXPECT_EQ(FormatAnnotation(*a), "10,20,a,b");
  EXPECT_EQ(WithAnnotationText("10,20,a,b", "c"), "10,20,c");
  EXPECT_EQ(AnnotationText("10,20,价格：9.9"), "价格：9.9");
  for (const char* bad : {"10,20", "x,2,t", "1,,t", "", "1.5,2,t"}) {
    EXPECT_FALSE(ParseAnnotation(bad)) << bad;
  }

  ProductItem item;
  item.Field(ItemField::Price).value = "9.90";
  item.Field(ItemField::Desc).value = "一<br>二";
  item.Field(ItemField::Name).value = "<b>Red</b> & Blue";
  EXPECT_EQ(ResolvePlaceholder("{当前价格}", item), "9.90");
  // Wherever it stands, as the catalog shows the field, on one line.
  EXPECT_EQ(ResolvePlaceholder("价格：{当前价格}元", item), "价格：9.90元");
  EXPECT_EQ(ResolvePlaceholder("{当前名称} {当前价格}", item), "Red & Blue 9.90");
  EXPECT_EQ(ResolvePlaceholder("{当前描述}", item), "一 二");

  test::TempDir dir;
  for (const char* name : {"photo.jpg", "photo(2).jpg", "a.jpeg"}) test::WriteBytes(dir / name, "x");
  EXPECT_EQ(FileNameOf(NextCopyPath(dir / "photo.jpg")), "photo(3).jpg");
  EXPECT_EQ(FileNameOf(NextCopyPath(dir / "a.jpeg")), "a(2).jpeg");
  EXPECT_EQ(FileNameOf(NextCopyPath(dir / "样品_茶杯.JPG")), "样品_茶杯.JPG");  // not there yet
  // Copies are JPEG files, named so.
  for (const char* name : {"flower.png", "logo.gif", "logo.jpg"}) test::WriteBytes(dir / name, "x");
  EXPECT_EQ(FileNameOf(NextCopyPath(dir / "flower.png")), "flower.jpg");
  EXPECT_EQ(FileNameOf(NextCopyPath(dir / "logo.gif")), "logo(2).jpg");
}

// A text's style rides after a tab; a line without one is the plain black text of
// older lists, and a tab that begins no style is text.
TEST(Annotations, StylesAreKeptWithTheirLines) {
  struct Case {
    std::string line;
    std::optional<TextStyle> style;
    std::string text;
  };
  const Case cases[] = {
      {"1,2,价格", std::nullopt, "价格"},
      {"1,2,价格\t#FF0000 描边", TextStyle{0xFF0000, true}, "价格"},
      {"1,2,a,b\t#00ff00", TextStyle{0x00FF00, false}, "a,b"},
      {"1,2,a\tb", std::nullopt, "a\tb"},
      {"1,2,a\t#12345", std::nullopt, "a\t#12345"},
      {"1,2,a\t#GGGGGG", std::nullopt, "a\t#GGGGGG"},
  };
  for (const Case& c : cases) {
    const auto a = ParseAnnotation(c.line);
    ASSERT_TRUE(a) << c.line;
    EXPECT_EQ(a->style, c.style) << c.line;
    EXPECT_EQ(a->text, c.text) << c.line;
    EXPECT_EQ(AnnotationText(c.line), c.text) << c.line;
    EXPECT_EQ(ShownAnnotation(c.line), "1,2," + c.text) << c.line;
    EXPECT_EQ(ParseAnnotation(FormatAnnotation(*a))->style, c.style) << c.line;
  }
  EXPECT_EQ(WithAnnotationText("1,2,a\t#FF0000 描边", "b"), "1,2,b\t#FF0000 描边");
}

// Black text with its white outline shows on a black photo; plain black text, as older
// lists draw it, does not; a colour is the colour.
TEST(TextOnPicture, TheOutlineAndTheColourShow) {
  auto brightPixels = [](const RgbImage& image) {
    int bright = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 3) bright += image.pixels[i] > 200;
    return bright;
  };
  RgbImage outlined = RgbImage::Blank(200, 60, 0);
  DrawTextLine(outlined, 10, 10, QStringLiteral("价格12"), DefaultAnnotationFont(), TextStyle{});
  EXPECT_GT(brightPixels(outlined), 40);
  RgbImage plain = RgbImage::Blank(200, 60, 0);
  DrawTextLine(plain, 10, 10, QStringLiteral("价格12"), DefaultAnnotationFont());
  EXPECT_EQ(brightPixels(plain), 0);
  RgbImage red = RgbImage::Blank(200, 60, 255);
  DrawTextLine(red, 10, 10, QStringLiteral("价格12"), DefaultAnnotationFont(), TextStyle{0xFF0000, false});
  int reds = 0;
  for (size_t i = 0; i < red.pixels.size(); i += 3) {
    reds += red.pixels[i] > 200 && red.pixels[i + 1] < 60 && red.pixels[i + 2] < 60;
  }
  EXPECT_GT(reds, 20);
}

// Pixels differing by more than `threshold` in any channel inside and outside a box.
struct Difference {
  int inside = 0;
  int outsideMax = 0;
};
Difference Compare(const RgbImage& a, const RgbImage& b, int left, int top, int right, int bottom,
                   int threshold) {
  Difference d;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.Row(y)[3 * x + c] - b.Row(y)[3 * x + c]));
      if (x >= left && x < right && y >= top && y < bottom) {
        if (most > threshold) ++d.inside;
      } else {
        d.outsideMax = std::max(d.outsideMax, most);
      }
    }
  }
  return d;
}

// A page of items with pictures, as the batch dialog finds it.
struct PicturePage : test::GridFixture {
  explicit PicturePage(const std::vector<std::string>& names) {
    grid.SetThumbnailsEnabled(false);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      paths.push_back(files / name);
      if (ExtensionOf(name) == ".gif") {
        test::WriteGif(paths.back(), 40, 30);
      } else {
        test::WriteJpeg(paths.back(), 400, 300);
      }
    }
    grid.SetThumbnailsEnabled(false);
    grid.ImportPaths(paths, nullptr);
  }
  BatchTextSettings Settings(std::vector<std::string> texts, bool copies = true) const {
    BatchTextSettings settings;
    settings.annotations = std::move(texts);
    settings.recordedOn = {400, 300};
    settings.font = DefaultAnnotationFont();
    settings.copies = copies;
    return settings;
  }
};

TEST(BatchText, TheTextIsInTheWrittenJpegAndTheRestOfThePictureIsKept) {
  PicturePage f({"IMG_0001.JPG"});
  const RgbImage before = LoadPicture(f.files / "IMG_0001.JPG");
  f.grid.Item(1);
  BatchTextSettings settings = f.Settings({"40,20,{当前编号}"}, false);
  f.grid.SetCellText(3, 1, "A-88");
  f.grid.WriteCellToPage(3, 1);
  ASSERT_TRUE(BatchTextItem(f.grid, 1, settings));
  const std::string bytes = ReadWholeFile(f.files / "IMG_0001.JPG");
  EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
  const RgbImage after = LoadPicture(f.files / "IMG_0001.JPG");
  ASSERT_EQ(after.width, 400);
  ASSERT_EQ(after.height, 300);
  // "A-88" at 19 pixels lies within 40..100 x 20..45; a margin around it for JPEG's 8 x 8
  // blocks, which carry the text's ringing a little further.
  const Difference d = Compare(before, after, 32, 12, 112, 56, 60);
  EXPECT_GT(d.inside, 40) << "the text's strokes";
  EXPECT_LE(d.outsideMax, 12) << "re-encoding noise only";
}

// With relative positions the text grows with the picture: on a photo 7.5 times as
// wide as the picture the texts were placed on, the text is about 7.5 times as wide,
// whether the font's size is in pixels (the command line) or points (the font dialog).
TEST(BatchText, TheFontScalesWithThePicture) {
  QFont inPoints = DefaultAnnotationFont();
  inPoints.setPointSizeF(14);
  for (const QFont& font : {DefaultAnnotationFont(), inPoints}) {
    PicturePage f({"small.jpg", "photo.jpg"});
    test::WriteJpeg(f.files / "photo.jpg", 3000, 2250);
    BatchTextSettings settings = f.Settings({"10,10,ABCDEF\t#FFFFFF"});
    settings.font = font;
    ASSERT_TRUE(BatchTextItem(f.grid, 1, settings));
    ASSERT_TRUE(BatchTextItem(f.grid, 2, settings));
    // The columns where the white text lies, on the gradient that is dark at the left.
    auto textWidth = [](const RgbImage& before, const RgbImage& after) {
      int left = after.width, right = -1;
      for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
          const int gain = after.Row(y)[3 * x + 2] - before.Row(y)[3 * x + 2];
          if (gain > 100) left = std::min(left, x), right = std::max(right, x);
        }
      }
      return right - left;
    };
    const int small = textWidth(test::GradientImage(400, 300), LoadPicture(f.files / "small(2).jpg"));
    const int large = textWidth(test::GradientImage(3000, 2250), LoadPicture(f.files / "photo(2).jpg"));
    ASSERT_GT(small, 20) << font.toString().toStdString();
    EXPECT_NEAR(double(large) / small, 7.5, 1.0) << font.toString().toStdString();
  }
}

TEST(BatchText, CopiesOverwritesSkipsAndTheRangeAsTheDialogRunsThem) {
  // Two cameras' repeated names, a Chinese name and a GIF, as pages really hold them.
  PicturePage f({"IMG_0001.JPG", "a.jpg", "样品_茶杯.jpg", "logo.gif", "b.jpg"});
  test::WriteJpeg(f.files / "a(2).jpg", 10, 10);  // a copy the user made earlier
  const std::string untouchedGif = ReadWholeFile(f.files / "logo.gif");
  std::vector<std::string> statuses;
  std::vector<int> written;
  BatchTextHooks hooks;
  hooks.status = [&](const std::string& s) { statuses.push_back(s); };
  hooks.written = [&](int item, const std::string&) { written.push_back(item); };

  EXPECT_EQ(RunBatchText(f.grid, f.Settings({"1,1,x"}), 2, 4, hooks), "操作完成！");
  EXPECT_EQ(written, (std::vector<int>{2, 3, 4}));  // the GIF gets a JPEG copy
  EXPECT_EQ(statuses, (std::vector<std::string>{"正在处理第 2 个图片……", "正在处理第 3 个图片……",
                                                "正在处理第 4 个图片……", "操作完成！"}));
  EXPECT_EQ(f.grid.Item(2).picture, f.files / "a(3).jpg");
  EXPECT_EQ(f.grid.Item(3).picture, f.files / "样品_茶杯(2).jpg");
  EXPECT_TRUE(FileExists(f.files / "a.jpg"));  // the originals stay
  EXPECT_EQ(ReadWholeFile(f.files / "logo.gif"), untouchedGif);
  EXPECT_EQ(f.grid.Item(4).picture, f.files / "logo.jpg");
  EXPECT_NE(f.page.Text(), Lines{});
  bool pageNamesCopy = false;
  for (const std::string& line : f.page.Text()) pageNamesCopy |= line.find("a(3).jpg") != std::string::npos;
  EXPECT_TRUE(pageNamesCopy);

  // Backwards: nothing but the end.
  statuses.clear();
  EXPECT_EQ(RunBatchText(f.grid, f.Settings({"1,1,x"}), 5, 3, hooks), "操作完成！");
  EXPECT_EQ(statuses, std::vector<std::string>{"操作完成！"});

  // Stop pressed while item 4 is written: noticed before item 5.
  PicturePage g({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"});
  bool stop = false;
  written.clear();
  hooks.stopRequested = [&] { return stop; };
  hooks.written = [&](int item, const std::string&) {
    written.push_back(item);
    if (item == 4) stop = true;
  };
  EXPECT_EQ(RunBatchText(g.grid, g.Settings({"1,1,x"}), 3, 5, hooks),
            "操作被取消。已经处理了 2 个图片。");
  EXPECT_EQ(written, (std::vector<int>{3, 4}));
  EXPECT_FALSE(FileExists(g.files / "5(2).jpg"));  // drawn ahead, never written
}

TEST(BatchText, ItemsSharingAPictureGetEveryTextWhenItIsOverwritten) {
  PicturePage f({"same.jpg"});
  f.grid.ImportPaths({f.files / "same.jpg"}, nullptr);  // item 2: the same file
  ASSERT_EQ(f.grid.ItemCount(), 2);
  f.grid.SetCellText(3, 1, "ONE");
  f.grid.WriteCellToPage(3, 1);
  f.grid.SetCellText(5, 7, "TWO");
  f.grid.WriteCellToPage(5, 7);
  const RgbImage before = LoadPicture(f.files / "same.jpg");
  // Item 1 has only a number, item 2 only a name: each writes at one place.
  RunBatchText(f.grid, f.Settings({"10,10,{当前编号}", "10,200,{当前名称}"}, false), 1, 2);
  const RgbImage after = LoadPicture(f.files / "same.jpg");
  // Item 2 drew over what item 1 wrote: both places carry dark strokes.
  EXPECT_GT(Compare(before, after, 5, 5, 80, 40, 60).inside, 30);
  EXPECT_GT(Compare(before, after, 5, 195, 80, 230, 60).inside, 30);
}

TEST(BatchText, CopiesAreStoredAsImportedPicturesAreAndDamagedPhotosAreRefused) {
  PicturePage f({});
  f.page.SetPath(f.files / "p.pgt");
  test::MakeFolder(f.files / "相机");
  test::WriteJpeg(f.files / "相机/IMG_0001.JPG", 200, 100);
  f.grid.ImportPaths({f.files / "相机/IMG_0001.JPG"}, nullptr);
  ASSERT_EQ(f.grid.ItemCount(), 1);
  ASSERT_TRUE(BatchTextItem(f.grid, 1, f.Settings({"1,1,x"})));
  // Inside the page's folder: relative, as the import stored the original.
  bool relative = false;
  for (const std::string& line : f.page.Text()) relative |= line == "{$IMG}=相机\\IMG_0001(2).JPG";
  EXPECT_TRUE(relative);
  EXPECT_EQ(f.grid.Item(1).picture, f.files / "相机/IMG_0001(2).JPG");

  // A truncated photo would come back with its missing part painted grey.
  const std::string whole = ReadWholeFile(f.files / "相机/IMG_0001.JPG");
  test::WriteBytes(f.files / "cut.jpg", whole.substr(0, whole.size() / 2));
  try {
    LoadPicture(f.files / "cut.jpg");
    FAIL() << "a damaged photo was taken";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()), "图片已损坏，不能在上面写字：" + f.files / "cut.jpg");
  }
}

TEST(BatchText, AnUnreadablePictureStopsTheRunWithItsName) {
  PicturePage f({"good.jpg", "bad.jpg"});
  test::WriteBytes(f.files / "bad.jpg", "not a picture");
  try {
    RunBatchText(f.grid, f.Settings({"1,1,x"}), 1, 2);
    FAIL() << "no error";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()), "图片无法读取：" + f.files / "bad.jpg");
  }
  EXPECT_EQ(f.grid.Item(1).picture, f.files / "good(2).jpg");  // the item before it is done
  EXPECT_EQ(f.grid.Item(2).picture, f.files / "bad.jpg");
  EXPECT_EQ(ReadWholeFile(f.files / "bad.jpg"), "not a picture");
}

// The grid's side of the viewer, as a log.
struct GridLog final : PictureGridLink {
  std::vector<std::string> calls;
  void RefreshThumbnail(int item, const std::string& path) override {
    calls.push_back("refresh " + std::to_string(item) + " " + FileNameOf(path));
  }
  void SetItemPicture(int item, const std::string& path) override {
    calls.push_back("set " + std::to_string(item) + " " + FileNameOf(path));
  }
};

TEST(PictureViewer, TextIsWrittenAtThePicturePositionAndSavedAsTheUserChooses) {
  test::TestContext t;
  test::TempDir dir;
  const std::string photo = dir / "photo.jpg";
  test::WriteJpeg(photo, 1000, 800);
  test::WriteJpeg(dir / "photo(2).jpg", 10, 10);
  const std::string original = ReadWholeFile(photo);
  GridLog grid;
  PictureViewer viewer(t.ui, grid, 3, photo);
  EXPECT_EQ(viewer.PictureSize(), (FrameSize{1000, 800}));
  viewer.WriteText(50, 30, {500, 400}, "", DefaultAnnotationFont());  // an empty box
  EXPECT_FALSE(viewer.IsModified());
  viewer.WriteText(50, 30, {500, 400}, "价格,9.9", DefaultAnnotationFont(), kPlainTextStyle);
  EXPECT_EQ(viewer.Annotations(), std::vector<std::string>{"100,60,价格,9.9\t#000000"});
  EXPECT_TRUE(viewer.IsModified());

  // Closing asks; No leaves the file and the item alone.
  t.ui.answers = {Answer::Cancel, Answer::No};
  EXPECT_FALSE(viewer.CanClose());
  EXPECT_TRUE(viewer.CanClose());
  EXPECT_EQ(t.ui.messages.back(), "[图片浏览] 图片已经更改，是否保存一个副本？");
  EXPECT_EQ(ReadWholeFile(photo), original);
  EXPECT_TRUE(grid.calls.empty());

  // "保存" asks first; Cancel writes nothing.
  t.ui.answers = {Answer::Cancel};
  EXPECT_FALSE(viewer.Save());
  EXPECT_EQ(ReadWholeFile(photo), original);
  // "保存副本": the next free number, which the item then uses.
  EXPECT_TRUE(viewer.SaveCopy());
  EXPECT_EQ(FileNameOf(viewer.File()), "photo(3).jpg");
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"refresh 3 photo(3).jpg", "set 3 photo(3).jpg"}));
  EXPECT_FALSE(viewer.IsModified());
  EXPECT_EQ(ReadPictureSize(dir / "photo(3).jpg")->width, 1000);
  EXPECT_EQ(ReadWholeFile(photo), original);

  // "取消更改" goes back to the picture it opened with.
  grid.calls.clear();
  EXPECT_TRUE(viewer.Discard());
  EXPECT_EQ(FileNameOf(viewer.File()), "photo.jpg");
  EXPECT_EQ(grid.calls, std::vector<std::string>{"refresh 3 photo.jpg"});
}

// The viewer writes JPEG: a GIF or a supplier's PNG (its transparency) is never written
// over; saving gives the item a JPEG copy beside it.
TEST(PictureViewer, GifAndPngAreKeptAndTheItemTakesAJpegCopy) {
  test::TestContext t;
  test::TempDir dir;
  test::WritePng(dir / "flower.png", 40, 30, true);
  const std::string png = ReadWholeFile(dir / "flower.png");
  {
    GridLog grid;
    PictureViewer viewer(t.ui, grid, 2, dir / "flower.png");
    viewer.WriteText(1, 1, {40, 30}, "x", DefaultAnnotationFont());
    EXPECT_TRUE(viewer.Save());
    EXPECT_EQ(ReadWholeFile(dir / "flower.png"), png);
    const std::string copy = ReadWholeFile(dir / "flower.jpg");
    ASSERT_GE(copy.size(), 2u);
    EXPECT_EQ(uint8_t(copy[0]), 0xFF);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"refresh 2 flower.jpg", "set 2 flower.jpg"}));
    EXPECT_TRUE(t.ui.messages.empty());  // nothing is written over: nothing to ask
  }
  test::WriteGif(dir / "logo.gif", 40, 30);
  GridLog grid;
  PictureViewer viewer(t.ui, grid, 1, dir / "logo.gif");
  viewer.WriteText(1, 1, {40, 30}, "x", DefaultAnnotationFont());
  const std::string gif = ReadWholeFile(dir / "logo.gif");
  EXPECT_TRUE(viewer.Save());
  EXPECT_EQ(ReadWholeFile(dir / "logo.gif"), gif);
  EXPECT_EQ(FileNameOf(viewer.File()), "logo.jpg");
  // "另存" proposes "2" + the name and keeps the viewer open.
  t.ui.saveFiles = {dir / "2logo.jpg"};
  EXPECT_FALSE(viewer.SaveAs());
  EXPECT_EQ(FileNameOf(viewer.File()), "2logo.jpg");
  // A picture that cannot be read: the viewer does not open.
  test::WriteBytes(dir / "broken.jpg", "no");
  EXPECT_THROW(PictureViewer(t.ui, grid, 1, dir / "broken.jpg"), UserError);
}

}  // namespace
}  // namespace pagora

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);  // fonts
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
