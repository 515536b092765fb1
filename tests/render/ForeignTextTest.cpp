// Names of export firms' customers and products (Señor, Façade, Straße, Ø90, 제품) in
// the pictures and printable PDFs the real renderer makes: the page is written in the
// code page with references for what GBK lacks, so the renderer reads every character,
// and a picture whose file name holds such characters is found. QT_QPA_PLATFORM=offscreen.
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
#include "render/RenderSupport.h"
#include "render/WebEngineRenderer.h"
#include "render/WebEngineSetup.h"
#include "support/TestFiles.h"

namespace pagora {

class ForeignTextTest : public QObject {
  Q_OBJECT
 private slots:
  void NamesOutsideGbkReachThePictureAndThePdf();

 private:
  WebEngineRendererFactory factory_{1280, 1000};
};

void ForeignTextTest::NamesOutsideGbkReachThePictureAndThePdf() {
  test::TestContext t;
  t.context.renderers = &factory_;
  CopyShippedTemplates(t.context.appDir);
  test::TempDir home;
  const std::string name = "Señor Façade Straße Ø90 제품";
  // A red photo under a name the code page lacks.
  const std::string photo = home / "제품 Ø90.jpg";
  WriteSolidJpeg(photo, 300, 200, 230, 20, 20);
  Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
  text.insert(text.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=" + photo, "{$PID}=编号：!:HX-101",
                           "{$PNAME}=名称：!:" + name, "{$PPRICE}=单价：!:12.50", "{$PUNIT}=",
                           "{$PWEIGHT}=", "{$PSERIAL}=", "{$PNOTE}=描述：!:für Müller", "{$IMG_EX}= ",
                           "{$NOTE_EX}= "});
  const std::string path = home / "p.pgt";
  test::WriteLines(path, text);
  EditorSession session(t.context);
  QVERIFY(OpenPage(session.page, session.grid, t.context, path));
  session.page.StoreSetting("{输出目录}", home / "out");
  session.page.StoreSetting("{Catalog编号}", "Q1");
  test::MakeFolder(home / "out");

  // The printable PDF holds the name as text, and the photo.
  const std::string pdf = OutputPage(session, PageOutputRequest::PrintPdf);
  QVERIFY2(FileExists(pdf), pdf.c_str());
  const std::string printed = Run(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
  QVERIFY2(printed.find(name) != std::string::npos, printed.c_str());
  QVERIFY2(printed.find("für Müller") != std::string::npos, printed.c_str());
  const std::string images =
      Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf)});
  QVERIFY2(PdfTableLines(images).size() == 1, images.c_str());

  // The picture of the page shows the photo.
  const std::string jpg = ExportPageImages(session, std::nullopt, true, false);
  QVERIFY2(FileExists(jpg), jpg.c_str());
  const RgbImage picture = DecodeJpegFile(jpg).image;
  const int redPixels = CountNear(picture, 230, 20, 20);
  QVERIFY2(redPixels > 10000, std::to_string(redPixels).c_str());
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PrepareWebEngine();
  QApplication app(argc, argv);
  pagora::ForeignTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ForeignTextTest.moc"
