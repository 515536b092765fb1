// A page is captured and printed with its own scripts off and with no file outside its
// folder: a description holding a script that reads a file of this computer, a frame
// of another local page or a picture of the user's shows none of them in the JPEG or
// the printable PDF that the clerk then mails. Real web renderer, QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <optional>

#include "base/ImageCodecs.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "editor/OutputCommands.h"
#include "editor/PageFlows.h"
#include "output/GeneratePage.h"
#include "render/CaptureGuard.h"
#include "render/RenderSupport.h"
#include "render/WebEngineRenderer.h"
#include "render/WebEngineSetup.h"
#include "support/TestFiles.h"

namespace pagora {

// QTest runs each private slot as one test; the single renderer factory is built with the test
// object and lent to each test's context by pointer.
class CaptureSafetyTest : public QObject {
  Q_OBJECT
 private slots:
  void TheGuardLetsAPageReachItsOwnFolderOnly();
  void APageScriptReachesNeitherThePictureNorThePdf();

 private:
  WebEngineRendererFactory factory_{1280, 1000};
};

// Only a URL inside the given folder, or a data URL, passes; the folder must match as a whole path
// part, so Q1x is refused although its path begins with Q1. Host-named file URLs and web URLs are
// refused.
void CaptureSafetyTest::TheGuardLetsAPageReachItsOwnFolderOnly() {
  const QString folder = QStringLiteral("/home/u/out/Q1");
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"file:///home/u/out/Q1/Q1.htm", true},
      {"file:///home/u/out/Q1/images/%E6%9D%AF.jpg", true},
      {"data:image/gif;base64,R0lGODlhAQABAAAAACw=", true},
      {"file:///home/u/out/Q1x/a.jpg", false},  // a folder that only starts alike
      {"file:///home/u/out/other.htm", false},
      {"file:///home/u/.ssh/id_rsa", false},
      {"file://server/share/a.jpg", false},
      {"http://example.com/track.gif", false},
      {"https://example.com/a.js", false},
  };
  for (const Case& c : cases) {
    QVERIFY2(CaptureGuard::Allows(QUrl(QString::fromUtf8(c.url)), folder) == c.allowed, c.url);
  }
  // With an empty folder nothing is allowed, not even a file that would lie inside a page's
  // folder.
  QVERIFY(!CaptureGuard::Allows(QUrl(QStringLiteral("file:///home/u/out/Q1/a.htm")), QString()));
}

void CaptureSafetyTest::APageScriptReachesNeitherThePictureNorThePdf() {
  test::TestContext t;
  // The context only borrows the factory, which lives as long as the test object.
  t.context.renderers = &factory_;
  CopyShippedTemplates(t.context.appDir);
  test::TempDir home;
  // What the description reaches for: a file's text, another local page, a picture.
  test::WriteBytes(home / "secret.txt", "SECRET-TEXT-4711");
  test::WriteBytes(home / "secret.htm",
                   "<body style=\"margin:0;background:#00ff00\">SECRET-PAGE-4711</body>");
  WriteSolidJpeg(home / "green.jpg", 320, 240, 0, 255, 0);
  // Absolute file URLs into the temporary home, which lies outside the output folder home/out that
  // the page is written to.
  const std::string url = "file://" + home.path();
  // The script paints the div magenta before reading the file, then writes the file's text or XHR
  // into it; so any magenta pixel, SECRET or XHR means a script ran. Green can come only from the
  // frame or green.jpg.
  const std::string description =
      "<div id=leak style=\"width:320px;height:240px;color:#fff\"></div>"
      "<iframe src=\"" + url + "secret.htm\" width=320 height=240></iframe>"
      "<img src=\"" + url + "green.jpg\" width=320 height=240>"
      "<script>var d=document.getElementById('leak');d.style.background='#ff00ff';"
      "var x=new XMLHttpRequest();x.open('GET','" + url + "secret.txt',false);"
      "try{x.send();d.textContent=x.responseText;}catch(e){d.textContent='XHR';}</script>";
  Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
  // One detail item whose description field carries the hostile HTML; the other fields are plain
  // so HX-101 can show that the item was rendered.
  text.insert(text.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=", "{$PID}=编号：!:HX-101",
                           "{$PNAME}=名称：!:保温杯", "{$PPRICE}=单价：!:12.50", "{$PUNIT}=",
                           "{$PWEIGHT}=", "{$PSERIAL}=", "{$PNOTE}=描述：!:" + description,
                           "{$IMG_EX}= ", "{$NOTE_EX}= "});
  const std::string path = home / "p.pgt";
  test::WriteLines(path, text);
  EditorSession session(t.context);
  QVERIFY(OpenPage(session.page, session.grid, t.context, path));
  session.page.StoreSetting("{输出目录}", home / "out");
  test::MakeFolder(home / "out");
  session.page.StoreSetting("{Catalog编号}", "Q1");

  const std::string jpg = ExportPageImages(session, std::nullopt, true, false);
  QVERIFY2(FileExists(jpg), jpg.c_str());
  const RgbImage picture = DecodeJpegFile(jpg).image;
  QVERIFY(picture.width > 0);
  // CountNear counts pixels close to the given colour; zero magenta proves the script never ran,
  // zero green that neither the frame nor the picture loaded.
  QCOMPARE(CountNear(picture, 255, 0, 255), 0);  // the script never ran
  QCOMPARE(CountNear(picture, 0, 255, 0), 0);    // neither the frame nor the picture came

  const std::string pdf = OutputPage(session, PageOutputRequest::PrintPdf);
  QVERIFY2(FileExists(pdf), pdf.c_str());
  const std::string printed = Run(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
  // HX-101 must be there, or the missing SECRET and XHR would prove nothing.
  QVERIFY2(printed.find("HX-101") != std::string::npos, printed.c_str());
  QVERIFY2(printed.find("SECRET") == std::string::npos, printed.c_str());
  QVERIFY2(printed.find("XHR") == std::string::npos, printed.c_str());
  const std::string images =
      Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf)});
  // No table rows from pdfimages means the PDF embeds no raster image at all, so green.jpg did not
  // get in.
  QVERIFY2(PdfTableLines(images).empty(), images.c_str());
  const std::string pages = home / "page";
  // The first page is rendered at 30 dpi into page-1.png, for the same colour checks as the JPEG.
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                   QString::fromStdString(pdf), QString::fromStdString(pages)});
  QImage first(QString::fromStdString(pages + "-1.png"));
  QVERIFY(!first.isNull());
  // In RGB888 each row holds width times 3 bytes in RGB order, as RgbImage expects; only those
  // bytes are copied, skipping the padding that pads each scan line to a multiple of 4, e.g. 21
  // data bytes in a 24-byte line for a width of 7.
  first = first.convertToFormat(QImage::Format_RGB888);
  RgbImage page{first.width(), first.height(), {}};
  for (int y = 0; y < first.height(); ++y) {
    page.pixels.insert(page.pixels.end(), first.constScanLine(y), first.constScanLine(y) + first.width() * 3);
  }
  QCOMPARE(CountNear(page, 255, 0, 255), 0);
  QCOMPARE(CountNear(page, 0, 255, 0), 0);
}

}  // namespace pagora

int main(int argc, char** argv) {
  // Web engine setup is called before the QApplication is constructed.
  pagora::PrepareWebEngine();
  QApplication app(argc, argv);
  pagora::CaptureSafetyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CaptureSafetyTest.moc"
