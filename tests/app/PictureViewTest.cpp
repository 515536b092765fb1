// The picture viewer and the batch dialog, driven by real events offscreen: open a
// picture, zoom, place texts, save a copy, reopen it; the batch's stop.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/PagoraApplication.h"
#include "app/picture/BatchTextDialog.h"
#include "app/picture/PictureView.h"
#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "editor/GridFixture.h"
#include "picture/PictureFile.h"
#include "WidgetSupport.h"

namespace pagora {

class PictureViewTest : public QObject {
  Q_OBJECT

 private slots:
  void TextsArePlacedZoomedAndSavedAsACopy();
  void ClosingWithUnsavedTextAsks();
  void TheBatchDialogEditsTextsAndStopsBetweenItems();
};

namespace {

// A page whose items have 1000 x 800 photos named as a camera names them.
struct PhotoPage : test::GridFixture {
  explicit PhotoPage(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      paths.push_back(files / ("IMG_000" + std::to_string(i) + ".JPG"));
      test::WriteJpeg(paths.back(), 1000, 800);
    }
    grid.SetThumbnailsEnabled(false);
    grid.ImportPaths(paths, nullptr);
  }
};

// Pixels of `a` and `b` differing by more than 60 in a box.
int Changed(const RgbImage& a, const RgbImage& b, QRect box) {
  int changed = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.Row(y)[3 * x + c] - b.Row(y)[3 * x + c]) > 60) {
          ++changed;
          break;
        }
  return changed;
}

void Wheel(QWidget* target, int delta) {
  QWheelEvent wheel(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

void PictureViewTest::TextsArePlacedZoomedAndSavedAsACopy() {
  PhotoPage page(1);
  ProductGridLink link(page.grid);
  const std::string photo = page.files / "IMG_0001.JPG";
  const RgbImage original = LoadPicture(photo);
  const std::string originalBytes = ReadWholeFile(photo);
  TPictureView view(page.t.context, page.grid, link, 1, photo, nullptr);
  view.resize(1200, 900);
  view.show();
  QApplication::setActiveWindow(&view);
  QCOMPARE(view.Frame()->size(), QSize(1000, 800));
  QVERIFY(!view.Command(QStringLiteral("保存"))->isEnabled());

  Wheel(view.findChild<QScrollArea*>()->viewport(), -120);  // over the picture: smaller
  QCOMPARE(view.Frame()->size(), QSize(800, 640));
  QCOMPARE(view.windowTitle(), QStringLiteral("图片浏览 缩放：0.8"));

  // Esc closes a text box and writes nothing.
  view.Command(QStringLiteral("添加文字"))->trigger();
  QTest::keyClicks(view.TextBox(), "gone");
  QTest::keyClick(view.TextBox(), Qt::Key_Escape);
  QVERIFY(!view.TextBox()->isVisible());
  QVERIFY(view.Document().Annotations().empty());
  QVERIFY(view.isVisible());

  // "添加文字": a box at (20, 20) of the frame; Enter writes its text.
  view.Command(QStringLiteral("添加文字"))->trigger();
  QVERIFY(view.TextBox()->isVisible());
  QVERIFY(view.TextBox()->hasFocus());
  QTest::keyClicks(view.TextBox(), "NEW 9.9");
  QTest::keyClick(view.TextBox(), Qt::Key_Return);
  QVERIFY(!view.TextBox()->isVisible());
  // Right-click, then "写字……" of the context menu at that point.
  QTimer::singleShot(0, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QAction* write = FindAction(menu, QStringLiteral("写字……"));
      if (write) write->trigger();
      menu->close();
    }
  });
  QTest::mousePress(view.Frame(), Qt::RightButton, Qt::NoModifier, QPoint(400, 480));
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(400, 480),
                              view.Frame()->mapToGlobal(QPoint(400, 480)));
  QApplication::sendEvent(view.Frame(), &menuEvent);
  QVERIFY(view.TextBox()->isVisible());
  view.TextBox()->insert(QStringLiteral("样品"));  // as an input method commits it
  QTest::keyClick(view.TextBox(), Qt::Key_Enter);
  // New texts are outlined black unless another style is chosen.
  QCOMPARE(view.Document().Annotations(),
           (std::vector<std::string>{"25,25,NEW 9.9\t#000000 描边", "500,600,样品\t#000000 描边"}));
  QVERIFY(view.Command(QStringLiteral("保存副本"))->isEnabled());

  view.Command(QStringLiteral("保存副本"))->trigger();
  QVERIFY(!view.isVisible());  // a copy closes the viewer
  const std::string copy = page.files / "IMG_0001(2).JPG";
  QCOMPARE(QString::fromStdString(page.grid.Item(1).picture), QString::fromStdString(copy));
  QVERIFY(ReadWholeFile(photo) == originalBytes);  // the camera's file stays
  const RgbImage written = LoadPicture(copy);
  QCOMPARE(written.width, 1000);
  QVERIFY(Changed(original, written, QRect(25, 25, 70, 20)) > 40);
  QVERIFY(Changed(original, written, QRect(500, 600, 38, 19)) > 40);
  QCOMPARE(Changed(original, written, QRect(300, 200, 100, 100)), 0);
  // Opened again: the copy, with its texts, and nothing to save.
  TPictureView again(page.t.context, page.grid, link, 1, page.grid.Item(1).picture, nullptr);
  QVERIFY(!again.Document().IsModified());
  QCOMPARE(Changed(written, again.Document().Picture(), QRect(0, 0, 1000, 800)), 0);
}

void PictureViewTest::ClosingWithUnsavedTextAsks() {
  PhotoPage page(1);
  ProductGridLink link(page.grid);
  const std::string photo = page.files / "IMG_0001.JPG";
  const std::string before = ReadWholeFile(photo);
  TPictureView view(page.t.context, page.grid, link, 1, photo, nullptr);
  view.show();
  view.OpenTextBox(QPoint(5, 5));
  QTest::keyClicks(view.TextBox(), "x");
  view.CommitTextBox();
  page.t.ui.answers = {Answer::Cancel, Answer::No};
  view.close();
  QVERIFY(view.isVisible());  // Cancel keeps it
  view.close();
  QVERIFY(!view.isVisible());
  QCOMPARE(page.t.ui.messages.back(), std::string("[图片浏览] 图片已经更改，是否保存一个副本？"));
  QVERIFY(ReadWholeFile(photo) == before);
  QCOMPARE(QString::fromStdString(page.grid.Item(1).picture), QString::fromStdString(photo));
}

void PictureViewTest::TheBatchDialogEditsTextsAndStopsBetweenItems() {
  PhotoPage page(5);
  ProductGridLink link(page.grid);
  TPictureView view(page.t.context, page.grid, link, 1, page.grid.Item(1).picture, nullptr);
  view.Document().WriteText(10, 20, {1000, 800}, "a,b", AnnotationTextFont());
  BatchTextDialog dialog(page.t.context, page.grid, view.Document(), nullptr);
  dialog.show();
  QCOMPARE(dialog.Status()->text(), QStringLiteral("准备就绪"));  // before a run, not an empty bar
  QCOMPARE(dialog.To()->text(), QStringLiteral("5"));
  QVERIFY(dialog.findChildren<QRadioButton*>().size() == 4);
  QVERIFY(!dialog.Absolute()->isChecked() && !dialog.Overwrite()->isChecked());
  QVERIFY(dialog.Copies()->isChecked());
  int checked = 0;
  for (QRadioButton* option : dialog.findChildren<QRadioButton*>()) checked += option->isChecked();
  QCOMPARE(checked, 2);  // one of each pair: relative positions, copies
  QCOMPARE(dialog.TextBox()->currentText(), QStringLiteral("a,b"));
  dialog.TextBox()->setEditText(QStringLiteral("c"));
  QCOMPARE(dialog.Annotations(), std::vector<std::string>{"10,20,c\t#000000 描边"});
  QCOMPARE(dialog.Lines()->currentText(), QStringLiteral("10,20,c"));  // the style is not text
  dialog.TextBox()->setCurrentIndex(2);  // a placeholder from the list
  QCOMPARE(dialog.Annotations(), std::vector<std::string>{"10,20,{当前价格}\t#000000 描边"});

  // "停止" pressed while item 3 is written: noticed before item 4.
  dialog.From()->setText(QStringLiteral("3"));
  QTimer::singleShot(0, &dialog, [&] {
    QCOMPARE(dialog.SecondButton()->text(), QStringLiteral("停止"));
    QTest::mouseClick(dialog.SecondButton(), Qt::LeftButton);
  });
  dialog.Start();
  QCOMPARE(dialog.Status()->text(), QStringLiteral("操作被取消。已经处理了 1 个图片。"));
  QCOMPARE(dialog.SecondButton()->text(), QStringLiteral("关闭"));
  QVERIFY(dialog.StartButton()->isEnabled());
  QVERIFY(FileExists(page.files / "IMG_0003(2).JPG"));
  QVERIFY(!FileExists(page.files / "IMG_0004(2).JPG"));

  // Overwriting asks first; No starts nothing.
  dialog.Overwrite()->setChecked(true);
  page.t.ui.answers = {Answer::No};
  dialog.Start();
  QCOMPARE(page.t.ui.messages.back(),
           std::string("[批量写字] 您选择了覆盖原文件，这些文字将会永久保存在原先的图片上，不可恢复，"
                       "是否继续？"));
  QCOMPARE(dialog.Status()->text(), QStringLiteral("操作被取消。已经处理了 1 个图片。"));
  // From 5 to 3: done at once.
  dialog.Copies()->setChecked(true);
  dialog.From()->setText(QStringLiteral("5"));
  dialog.To()->setText(QStringLiteral("3"));
  dialog.Start();
  QCOMPARE(dialog.Status()->text(), QStringLiteral("操作完成！"));
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::PictureViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "PictureViewTest.moc"
