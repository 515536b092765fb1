// Capture of generated pages into pictures and PDFs with the real web renderer, under
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "base/ImageCodecs.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "document/CatalogBook.h"
#include "document/CatalogPage.h"
#include "output/GeneratePage.h"
#include "generate/PageFileNumbers.h"
#include "output/BookOutput.h"
#include "output/PictureExport.h"
#include "render/WebEngineRenderer.h"
#include "render/WebEngineSetup.h"
#include "render/RenderSupport.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// A desktop of 1280 x 1000: pictures are 1272 wide, paged pictures 960 high (the
// largest multiple of 64 not above 994).
constexpr int kDesktopWidth = 1280;
constexpr int kDesktopHeight = 1000;

// A page of `height` pixels: red for its first 100 rows, then blue, titled "T".
void WritePage(const std::string& path, int height) {
  test::WriteBytes(path,
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title></head>"
                   "<body style=\"margin:0;background:#fff\">"
                   "<div style=\"height:100px;background:#ff0000\"></div>"
                   "<div style=\"height:" +
                       std::to_string(height - 100) +
                       "px;background:#0000ff\"></div></body></html>");
}

struct Pixel {
  int r, g, b;
};
Pixel At(const RgbImage& image, int x, int y) {
  const uint8_t* p = image.Row(y) + size_t(x) * 3;
  return {p[0], p[1], p[2]};
}
bool Near(Pixel p, int r, int g, int b) {
  return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
}

// The shipped templates, effects and backgrounds (beside the test program) copied into
// an AppDir; returns the program's folder, where the sample pictures are too.
std::filesystem::path CopyShippedData(const std::string& appDir) {
  const std::filesystem::path shipped(QCoreApplication::applicationDirPath().toStdString());
  for (const char* entry : {"html", "css", "gif", "mid"}) {
    std::filesystem::copy(shipped / entry, std::filesystem::path(appDir) / entry,
                          std::filesystem::copy_options::recursive);
  }
  return shipped;
}

}  // namespace

class RenderTest : public QObject {
  Q_OBJECT
 private slots:
  void OnePictureOfTheWholePage();
  void PagedPicturesAreWhiteBelowTheEnd();
  void TallPagesAskWhetherToSplit();
  void APdfHasOnePagePerPicture();
  void BookPicturesAreNamedAfterTheirEntries();
  void BookPdfSkipsWhatCannotBeDrawnAndKeepsAlikeNamesApart();
  void EffectsAreCapturedFinishedAndTheSameEveryTime();
  void ShippedTemplatesFitTheWindowAndCaptureTheSame();
  void ThePhoneLayoutReadsWellFromAPhoneToADesktop();
  void APrintedPdfKeepsItsTextAndNeverCutsAnItem();

 private:
  WebEngineRendererFactory factory_{kDesktopWidth, kDesktopHeight};
};

void RenderTest::OnePictureOfTheWholePage() {
  test::TestContext t;
  test::TempDir dir;
  WritePage(dir / "p.htm", 800);
  Thtm2jpg2 renderer(factory_, t.ui);
  renderer.SnapshotSingle(dir / "p.htm", dir / "p.jpg");
  const JpegDecoded picture = DecodeJpegFile(dir / "p.jpg");
  QCOMPARE(picture.image.width, kDesktopWidth - 8);
  QCOMPARE(picture.image.height, 800);
  QVERIFY(Near(At(picture.image, 600, 50), 255, 0, 0));
  QVERIFY(Near(At(picture.image, 600, 101), 0, 0, 255));
  QVERIFY(Near(At(picture.image, 10, 799), 0, 0, 255));  // the last row is the page's
  QVERIFY(renderer.ImageFiles.empty());
  QVERIFY(t.ui.messages.empty());
}

void RenderTest::PagedPicturesAreWhiteBelowTheEnd() {
  test::TestContext t;
  test::TempDir dir;
  WritePage(dir / "p.htm", 2100);
  Thtm2jpg2 renderer(factory_, t.ui);
  renderer.SnapshotPaged(dir / "p.htm", dir / "p.jpg", true, 0);
  const std::vector<std::string> expected = {dir / "p.jpgT.jpg1.jpg", dir / "p.jpgT.jpg2.jpg",
                                             dir / "p.jpgT.jpg3.jpg"};
  QCOMPARE(renderer.ImageFiles, expected);
  for (const std::string& path : expected) {
    const JpegDecoded page = DecodeJpegFile(path);
    QCOMPARE(page.image.width, kDesktopWidth - 8);
    QCOMPARE(page.image.height, 960);
  }
  const JpegDecoded second = DecodeJpegFile(expected[1]);
  QVERIFY(Near(At(second.image, 600, 959), 0, 0, 255));  // row 1919 of the page
  const JpegDecoded last = DecodeJpegFile(expected[2]);
  // (The rows next to the edge are blurred a little by the JPEG colour sampling.)
  QVERIFY(Near(At(last.image, 600, 2096 - 1920), 0, 0, 255));
  QVERIFY(Near(At(last.image, 600, 2110 - 1920), 255, 255, 255));  // white below the end
}

void RenderTest::TallPagesAskWhetherToSplit() {
  test::TestContext t;
  test::TempDir dir;
  WritePage(dir / "tall.htm", 25000);
  {
    Thtm2jpg2 renderer(factory_, t.ui);
    t.ui.answers = {Answer::Yes};
    renderer.SnapshotSingle(dir / "tall.htm", dir / "tall.jpg");
    QCOMPARE(
        QString::fromStdString(t.ui.messages.back()),
        QStringLiteral(
            "[警告] 注意，当前创建的图片较大，可能打开图片时会比较慢，是否自动拆分为多个图片？"));
    QCOMPARE(renderer.ImageFiles.size(), size_t(27));  // 25000 / 960, rounded up
    QVERIFY(std::filesystem::exists(dir / "tall.jpg1.jpg"));
    QVERIFY(!std::filesystem::exists(dir / "tall.jpg"));
  }
  {
    Thtm2jpg2 renderer(factory_, t.ui);
    t.ui.answers = {Answer::No};
    renderer.SnapshotSingle(dir / "tall.htm", dir / "one.jpg");
    const JpegDecoded picture = DecodeJpegFile(dir / "one.jpg");
    QCOMPARE(picture.image.height, 25000);
    QVERIFY(Near(At(picture.image, 600, 24999), 0, 0, 255));
  }
}

void RenderTest::APdfHasOnePagePerPicture() {
  test::TestContext t;
  t.context.renderers = &factory_;
  test::TempDir dir;
  test::MakeFolder(dir / "images");
  test::WriteBytes(dir / "images/x.gif", "GIF89a");
  WritePage(dir / "Q1.htm", 2100);
  const std::string pdf = ConvertHtmlToPictures(dir / "Q1.htm", false, true, "", dir / "Q1.htm", t.context);
  QCOMPARE(QString::fromStdString(pdf), QString::fromStdString(dir / "Q1.pdf"));
  // The PDF joins the page and its pictures, which stay; the pictures it was made of are
  // gone with the temporary folder.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    left.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  }
  std::sort(left.begin(), left.end());
  QCOMPARE(left, (std::vector<std::string>{".pagora-output", "Q1.htm", "Q1.pdf", "images",
                                           "images/x.gif"}));
  QCOMPARE(test::ReadBytes(dir / "images/x.gif"), std::string("GIF89a"));
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  QVERIFY(pdfinfo.waitForFinished());
  const std::string info = pdfinfo.readAllStandardOutput().toStdString();
  QVERIFY2(info.find("Pages:           3") != std::string::npos, info.c_str());
  // 1272 + 64 by 960 + 64 units
  QVERIFY2(info.find("Page size:       1336 x 1024 pts") != std::string::npos, info.c_str());
}

void RenderTest::BookPicturesAreNamedAfterTheirEntries() {
  test::TestContext t;
  t.context.renderers = &factory_;
  test::TempDir book;
  test::MakeFolder(book / "images");
  WritePage(book / "images/Q1.htm", 500);
  WritePage(book / "images/Q2.htm", 500);
  test::TempDir out;
  const std::vector<std::string> made =
      ExportBookImages({"Q1.htm", "", "Q2.htm"}, {"春季", "skipped", "b"}, book.path(), out.path(),
                       "样品册", true, false, t.context);
  QCOMPARE(made, (std::vector<std::string>{out / "春季.jpg", out / "b.jpg"}));
  QVERIFY(!std::filesystem::exists(out / "skipped.jpg"));
  QCOMPARE(QString::fromStdString(t.ui.progressCaptions.back()), QStringLiteral("写入图片……100%"));

  const std::vector<std::string> paged = ExportBookImages(
      {"Q1.htm"}, {"春季"}, book.path(), out.path(), "样品册", false, false, t.context);
  // paged: entry, title, number
  QCOMPARE(paged, (std::vector<std::string>{out / "春季.jpgT.jpg1.jpg"}));
}

// A book of two web pages that share a name and a Word file: the PDF has the two pages,
// each with its own content, and the Word file is left out; nothing of the user's goes.
void RenderTest::BookPdfSkipsWhatCannotBeDrawnAndKeepsAlikeNamesApart() {
  test::TestContext t;
  t.context.renderers = &factory_;
  test::TempDir work;
  test::MakeFolder(work / "a");
  test::MakeFolder(work / "b");
  WritePage(work / "a/报价.htm", 500);
  WritePage(work / "b/报价.htm", 2100);
  test::WriteBytes(work / "说明.doc",
                   std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4000, '\0'));
  test::MakeFolder(work / "out/册");
  test::WriteBytes(work / "out/册/我的.txt", "mine");
  test::WriteLines(work / "册.pgs", {"Catalog_name=样品册", "Catalog_Output=" + (work / "out"),
                                     "{$Files}", "a\\报价.htm", "说明.doc", "b\\报价.htm"});
  CatalogBook book;
  book.Load(work / "册.pgs");
  BookOutputRequest request;
  request.kind = BookOutputKind::JpgSingle;
  QVERIFY(OutputBook(book, request, t.context).done);
  QCOMPARE(DecodeJpegFile(work / "out/册/报价.jpg").image.height, 500);
  QCOMPARE(DecodeJpegFile(work / "out/册/报价_2.jpg").image.height, 2100);
  QVERIFY(!std::filesystem::exists(work / "out/册/说明.jpg"));
  request.kind = BookOutputKind::Pdf;
  const BookOutputResult pdf = OutputBook(book, request, t.context);
  QCOMPARE(QString::fromStdString(pdf.path), QString::fromStdString(work / "out/册/样品册.pdf"));
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.path)});
  QVERIFY(pdfinfo.waitForFinished());
  const std::string info = pdfinfo.readAllStandardOutput().toStdString();
  QVERIFY2(info.find("Pages:           4") != std::string::npos, info.c_str());  // 1 + 3
  QCOMPARE(test::ReadBytes(work / "out/册/我的.txt"), std::string("mine"));

  // The book with fewer pages later: its pictures replace the earlier set, no old one
  // stays, and the user's file does.
  test::WriteLines(work / "册.pgs", {"Catalog_name=样品册", "Catalog_Output=" + (work / "out"),
                                     "{$Files}", "b\\报价.htm"});
  book.Load(work / "册.pgs");
  request.kind = BookOutputKind::JpgSingle;
  QVERIFY(OutputBook(book, request, t.context).done);
  QCOMPARE(DecodeJpegFile(work / "out/册/报价.jpg").image.height, 2100);
  QVERIFY(!std::filesystem::exists(work / "out/册/报价_2.jpg"));
  QCOMPARE(test::ReadBytes(work / "out/册/我的.txt"), std::string("mine"));

  // A book with nothing to draw is a failure, not an empty success.
  test::WriteLines(work / "册.pgs", {"Catalog_name=空册", "Catalog_Output=" + (work / "out"),
                                     "{$Files}", "说明.doc", "missing.htm"});
  book.Load(work / "册.pgs");
  request.kind = BookOutputKind::Pdf;
  bool refused = false;
  try {
    OutputBook(book, request, t.context);
  } catch (const UserError& error) {
    refused = std::string(error.what()) == "目录册中没有可以转换为图片的文件，没有生成PDF。";
  }
  QVERIFY(refused);
  QVERIFY(!std::filesystem::exists(work / "out/册/空册.pdf"));
}

// A page that fades in over five seconds: the picture shows it finished (black stays
// black), and two captures are the same bytes.
void RenderTest::EffectsAreCapturedFinishedAndTheSameEveryTime() {
  test::TestContext t;
  test::TempDir dir;
  test::WriteBytes(dir / "fade.htm",
                   "<html><head><style>@keyframes f{from{opacity:0}to{opacity:1}}"
                   ".i{animation:f 5s ease-out both}.i:nth-child(2){animation-delay:3s}"
                   "</style></head><body style=\"margin:0\"><div class=i style=\"background:#000;"
                   "height:300px\"></div><div class=i style=\"background:#00f;height:300px\">"
                   "</div></body></html>");
  std::string first;
  for (int run = 0; run < 2; ++run) {
    Thtm2jpg2 renderer(factory_, t.ui);
    const std::string jpg = dir / ("fade" + std::to_string(run) + ".jpg");
    renderer.SnapshotSingle(dir / "fade.htm", jpg);
    const JpegDecoded picture = DecodeJpegFile(jpg);
    QVERIFY(Near(At(picture.image, 100, 100), 0, 0, 0));
    QVERIFY(Near(At(picture.image, 100, 450), 0, 0, 255));
    if (run == 0) {
      first = test::ReadBytes(jpg);
    } else {
      QVERIFY(test::ReadBytes(jpg) == first);
    }
  }
}

// Every shipped template in both languages, plain and with each effect, a background
// and music, and the awkward items customers' pages have (a portrait photo, a product
// name without a break, empty fields, no company details): nothing is wider than the
// window, and two pictures of the page are the same.
void RenderTest::ShippedTemplatesFitTheWindowAndCaptureTheSame() {
  test::TestContext t;
  t.context.renderers = &factory_;
  const std::filesystem::path shipped = CopyShippedData(t.context.appDir);
  test::TempDir work;
  test::WriteJpeg(work / "wide.jpg", 400, 300);
  test::WriteJpeg(work / "tall.jpg", 150, 800);
  struct Variant {
    const char* setting;
    const char* value;
  };
  const Variant variants[] = {{"{视觉效果}", ""},
                              {"{视觉效果}", "淡入"},
                              {"{视觉效果}", "逐项浮现"},
                              {"{视觉效果}", "图片放大"},
                              {"{背景图片}", "gif\\纸纹.gif"},
                              {"{背景音乐}", "mid\\小步舞.mid"}};
  const int window = kDesktopWidth - 8;
  for (const char* layout : {"默认", "简洁列表", "大图展示", "手机浏览"}) {
    for (const char* language : {"中文", "英文"}) {
      for (const Variant& variant : variants) {
        Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
        text.insert(text.end(), {"/*c", "{detail}", ""});
        const std::string pictures[] = {work / "wide.jpg", work / "tall.jpg", work / "wide.jpg"};
        const std::string names[] = {"茶杯", std::string(90, 'W'), "Café Ø60"};
        for (int k = 1; k <= 3; ++k) {
          text.insert(
              text.end(),
              {"{$" + std::to_string(k) + "}", "{$IMG}=" + pictures[k - 1],
               "{$PID}=编号：!:A" + std::to_string(k), "{$PNAME}=名称：!:" + names[k - 1],
               k == 2 ? "{$PPRICE}=" : "{$PPRICE}=单价：!:12.50", "{$PUNIT}=", "{$PWEIGHT}=",
               "{$PSERIAL}=", "{$PNOTE}=描述：!:" + std::string(k == 3 ? 200 : 10, 'n'),
               "{$IMG_EX}= ", "{$NOTE_EX}= "});
        }
        CatalogPage page;
        page.ReplaceText(text);
        page.SetPath(work / "p.pgt");
        page.StoreSetting("{输出风格}", layout);
        page.StoreSetting("{输出语言}", language);
        if (*variant.value) page.StoreSetting(variant.setting, variant.value);
        const std::string what =
            std::string(layout) + " " + language + " " + variant.setting + variant.value;
        test::TempDir out;
        PageFileNumbers numbers(page, t.context.appDir, t.ui);
        PageGenerationRequest request;
        request.request = PageOutputRequest::Html;
        request.privateFolder = out.path();
        request.scriptsRun = false;  // as the page is drawn into pictures
        request.musicInBrowser = false;
        std::string html;
        try {
          html = GeneratePage(page, numbers, t.context, request);
        } catch (const std::exception& error) {
          QFAIL((what + ": " + error.what()).c_str());
        }
        QVERIFY2(!html.empty(), what.c_str());

        auto renderer = factory_.Create();
        QVERIFY2(renderer->Load(html, window), what.c_str());
        const int width = renderer->Geometry()->scrollWidth;
        QVERIFY2(width <= window, (what + ": " + std::to_string(width) + " wide").c_str());
        std::string first;
        for (int run = 0; run < 2; ++run) {
          Thtm2jpg2 capture(factory_, t.ui);
          const std::string jpg = out / ("c" + std::to_string(run) + ".jpg");
          capture.SnapshotSingle(html, jpg);
          if (run == 0) first = test::ReadBytes(jpg);
        }
        QVERIFY2(test::ReadBytes(out / "c1.jpg") == first, what.c_str());
      }
    }
  }
}

// The phone layout with the shipped sample products: at 360 and 375 pixels (phones)
// nothing is wider than the screen and the items stand one below another, picture
// first; at 1280 three stand side by side. The pictures are kept for a look in
// BUILD/tests/render/phone-*.jpg.
void RenderTest::ThePhoneLayoutReadsWellFromAPhoneToADesktop() {
  test::TestContext t;
  const std::filesystem::path shipped = CopyShippedData(t.context.appDir);
  const std::filesystem::path samples = shipped / "help/sample";
  const std::filesystem::path shots = shipped.parent_path() / "tests/render";
  std::filesystem::create_directories(shots);
  for (const char* language : {"中文", "英文"}) {
    Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
    text.insert(text.end(), {"/*c", "{detail}", ""});
    int k = 0;
    for (const char* name : {"ball", "bottle", "box", "cup", "lamp", "vase"}) {
      ++k;
      text.insert(text.end(),
                  {"{$" + std::to_string(k) + "}", "{$IMG}=" + (samples / (std::string(name) + ".jpg")).string(),
                   "{$PID}=编号：!:HX-10" + std::to_string(k), "{$PNAME}=名称：!:样品 " + std::string(name),
                   "{$PPRICE}=单价：!:12.50", "{$PUNIT}=单位：!:个", "{$PWEIGHT}=重量：!:320",
                   "{$PSERIAL}=规格：!:350 ml", "{$PNOTE}=描述：!:高温釉面<br>可进洗碗机，适合家居和办公室使用。",
                   "{$IMG_EX}= ", "{$NOTE_EX}= "});
    }
    CatalogPage page;
    page.ReplaceText(text);
    test::TempDir out;
    page.SetPath(out / "p.pgt");
    page.StoreSetting("{输出风格}", "手机浏览");
    page.StoreSetting("{输出语言}", language);
    page.StoreSetting("{Catalog名称}", "2027春季家居样品报价");
    PageFileNumbers numbers(page, t.context.appDir, t.ui);
    PageGenerationRequest request;
    request.request = PageOutputRequest::Html;
    request.privateFolder = out.path();
    const std::string html = GeneratePage(page, numbers, t.context, request);
    QVERIFY(!html.empty());

    std::map<int, int> heights;
    for (const int width : {360, 375, 1280}) {
      WebEngineRendererFactory screen(width, 800);
      auto renderer = screen.Create();
      QVERIFY(renderer->Load(html, width));
      const DocumentGeometry geometry = *renderer->Geometry();
      const std::string what = std::string(language) + " at " + std::to_string(width);
      QVERIFY2(geometry.scrollWidth <= width, (what + ": " + std::to_string(geometry.scrollWidth) + " wide").c_str());
      heights[width] = geometry.scrollHeight;
      if (width != 360) {
        Thtm2jpg2 capture(screen, t.ui);
        const std::string name = std::string("phone-") + (std::string(language) == "中文" ? "zh" : "en") +
                                 "-" + std::to_string(width) + ".jpg";
        capture.SnapshotSingle(html, (shots / name).string());
      }
    }
    // Six items one below another on a phone, two rows of three on a desktop.
    QVERIFY2(heights[375] > 2 * heights[1280],
             (std::to_string(heights[375]) + " vs " + std::to_string(heights[1280])).c_str());
  }
}

// A page printed the way the browser prints it: A4, its text searchable, every item
// whole on one page, the catalog number and "k / N" at the foot of every page; a book
// of two pages is one PDF with a bookmark each.
void RenderTest::APrintedPdfKeepsItsTextAndNeverCutsAnItem() {
  test::TestContext t;
  t.context.renderers = &factory_;
  const std::filesystem::path shipped = CopyShippedData(t.context.appDir);
  test::TempDir work;
  auto write = [&](const std::string& path, const std::string& number, const std::string& title, int items) {
    Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
    text.insert(text.end(), {"/*c", "{detail}", ""});
    for (int k = 1; k <= items; ++k) {
      const std::string id = std::to_string(k);
      text.insert(text.end(),
                  {"{$" + id + "}",
                   "{$IMG}=" + (k == 1   ? work / "photo.jpg"
                                : k == 2 ? work / "gone.jpg"  // deleted after it was added
                                         : (shipped / "help/sample/cup.jpg").string()),
                   "{$PID}=编号：!:HX-" + std::to_string(100 + k), "{$PNAME}=名称：!:保温杯" + id,
                   "{$PPRICE}=单价：!:12.50", "{$PUNIT}=", "{$PWEIGHT}=", "{$PSERIAL}=",
                   "{$PNOTE}=描述：!:结尾" + id + "号", "{$IMG_EX}= ", "{$NOTE_EX}= "});
    }
    CatalogPage page;
    page.ReplaceText(text);
    page.SetPath(path);
    page.StoreSetting("{Catalog编号}", number);
    page.StoreSetting("{Catalog名称}", title);
    page.StoreSetting("{输出目录}", work / "out");
    page.SaveText(path);
    return page;
  };
  test::MakeFolder(work / "out");
  test::WriteJpeg(work / "photo.jpg", 3000, 2000);  // a camera's photo
  CatalogPage page = write(work / "p1.pgt", "HX-Q2027-018", "春季报价", 14);
  PageFileNumbers numbers(page, t.context.appDir, t.ui);
  PageGenerationRequest request;
  request.request = PageOutputRequest::PrintPdf;
  const std::string pdf = GeneratePage(page, numbers, t.context, request);
  QCOMPARE(QString::fromStdString(pdf), QString::fromStdString(work / "out/HX-Q2027-018/HX-Q2027-018(可打印).pdf"));
  const std::string info = Run(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  QVERIFY2(info.find(" pts (A4)") != std::string::npos, info.c_str());
  // The photo goes in made small for print, not whole.
  const std::string images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf)});
  QVERIFY2(images.find(" 3000 ") == std::string::npos && images.find(" 800 ") != std::string::npos, images.c_str());
  const std::string text = Run(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
  // Each page has its footer, and each item stands whole on one page: its number and
  // the end of its description together.
  const std::vector<std::string> pages = PdfPages(text);
  QVERIFY2(pages.size() >= 2, text.c_str());
  for (size_t p = 0; p < pages.size(); ++p) {
    // The text tool closes up the narrow spaces of "1 / 2".
    std::string compact = pages[p];
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    const std::string footer = std::to_string(p + 1) + "/" + std::to_string(pages.size());
    QVERIFY2(compact.find(footer) != std::string::npos, pages[p].c_str());
    QVERIFY2(pages[p].find("HX-Q2027-018") != std::string::npos, pages[p].c_str());
  }
  for (int k = 1; k <= 14; ++k) {
    const std::string number = "HX-" + std::to_string(100 + k), end = "结尾" + std::to_string(k) + "号";
    int together = 0;
    for (const std::string& p : pages) together += p.find(number) != std::string::npos && p.find(end) != std::string::npos;
    QVERIFY2(together == 1, (number + " is cut across pages or missing:\n" + text).c_str());
  }

  // The fonts go with the file, the footer's too: the PDF reads the same on a computer
  // without them.
  const std::string fonts = Run(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
  const size_t embedded = fonts.find(" emb ") + 1;
  QVERIFY2(PdfTableLines(fonts).size() > 1, fonts.c_str());
  for (const std::string& line : PdfTableLines(fonts)) {
    QVERIFY2(line.size() > embedded + 3 && line.substr(embedded, 3) == "yes", fonts.c_str());
  }
  // A missing picture prints as empty room: the only pictures are the photos (the
  // browser's broken-picture sign would be a small one of its own).
  for (const std::string& line : PdfTableLines(images)) {
    QVERIFY2(line.find(" 800 ") != std::string::npos, images.c_str());
  }

  // However many items there are, no page is printed blank, with only its footer.
  for (int items = 1; items <= 6; ++items) {
    const std::string number = "HX-N" + std::to_string(items);
    CatalogPage short_ = write(work / (number + ".pgt"), number, "短页", items);
    PageFileNumbers shortNumbers(short_, t.context.appDir, t.ui);
    const std::string printed = GeneratePage(short_, shortNumbers, t.context, request);
    const std::vector<std::string> printedPages =
        PdfPages(Run(QStringLiteral("pdftotext"), {QString::fromStdString(printed), QStringLiteral("-")}));
    for (size_t p = 0; p < printedPages.size(); ++p) {
      std::string rest = ReplaceAll(printedPages[p], number, "");
      rest = ReplaceAll(rest, std::to_string(p + 1), "");
      rest = ReplaceAll(rest, std::to_string(printedPages.size()), "");
      rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '/' || c == '\n'; }),
                 rest.end());
      QVERIFY2(!rest.empty(), (number + ": page " + std::to_string(p + 1) + " is blank").c_str());
    }
  }

  // A book of four pages: one PDF, a bookmark for each page, each telling its page.
  write(work / "p2.pgt", "HX-Q2027-019", "秋季报价", 2);
  write(work / "p3.pgt", "HX-Q2027-020", "秋季报价", 1);
  write(work / "p4.pgt", "HX-Q2027-021", "", 1);
  test::WriteBytes(work / "about.htm", "<meta charset=\"utf-8\"><title>公司简介</title><p>宁波华星贸易有限公司成立于2008年。</p>");
  test::WriteLines(work / "册.pgs", {"Catalog_name=样品册", "Catalog_Output=" + (work / "out"), "{$Files}",
                                     "p1.pgt", "p2.pgt", "p3.pgt", "p4.pgt", "about.htm"});
  CatalogBook book;
  book.Load(work / "册.pgs");
  BookOutputRequest bookRequest;
  bookRequest.kind = BookOutputKind::PrintPdf;
  const BookOutputResult result = OutputBook(book, bookRequest, t.context);
  QCOMPARE(QString::fromStdString(result.path), QString::fromStdString(work / "out/册/册(可打印).pdf"));
  const std::string outline =
      Run(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"),
                                   QString::fromStdString(result.path)});
  size_t at = 0;
  for (const std::string title :
       {"\"春季报价\"", "\"秋季报价（p2）\"", "\"秋季报价（p3）\"", "\"p4\"", "\"公司简介\""}) {
    at = outline.find(title, at);
    QVERIFY2(at != std::string::npos, (title + " is not the next bookmark in " + outline).c_str());
  }
  // The footer names the book on every page and counts the book's pages.
  const std::vector<std::string> bookPages =
      PdfPages(Run(QStringLiteral("pdftotext"), {QString::fromStdString(result.path), QStringLiteral("-")}));
  QCOMPARE(int(bookPages.size()), int(pages.size()) + 4);
  // A viewer's window shows the book's name, not the file's.
  const std::string bookInfo = Run(QStringLiteral("pdfinfo"), {QString::fromStdString(result.path)});
  QVERIFY2(bookInfo.find("Title:           样品册\n") != std::string::npos, bookInfo.c_str());
  for (size_t p = 0; p < bookPages.size(); ++p) {
    std::string compact = bookPages[p];
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    QVERIFY2(compact.find("样品册") != std::string::npos, bookPages[p].c_str());
    QVERIFY2(compact.find(std::to_string(p + 1) + "/" + std::to_string(bookPages.size())) != std::string::npos,
             bookPages[p].c_str());
  }
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PrepareWebEngine();
  QApplication app(argc, argv);
  pagora::RenderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RenderTest.moc"
