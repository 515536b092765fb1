// The template editor, driven by real mouse and key events offscreen: an area label
// dragged, resized, edited in its properties dialog and deleted; saving where the
// templates live and elsewhere.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/PagoraApplication.h"
#include "app/templates/PicturePropertiesDialog.h"
#include "app/templates/SizerControl.h"
#include "app/templates/AreaLabels.h"
#include "app/templates/TemplateEditor.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "support/TestFiles.h"

namespace pagora {

class TemplateEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void AreasAreDraggedResizedEditedAndDeleted();
  void SavingListsTheTemplateAndWarnsOutsideTheTemplateFolder();
  void AnAreaDraggedPastTheEdgeStaysInTheGridAndSavingAsks();
  void AnotherTemplateAsksAboutUnsavedEdits();
};

namespace {

bool InstallTemplate(const std::string& appDir) {
  test::InstallSmallTemplates(appDir);
  test::WriteLines(appDir + "html/默认.mob",
                   {"/ 默认模板", "1,1,1,1,1,0={公司名}", "2,8,1,1,1,0=单价：{单价}",
                    "2,1,2,3,3,1=0,0,0,0,6,8,0,0,1,0=", "2,1,2,3,3,2=0,0,0,0,3,2,7,3,0,0={描述}",
                    "3,2,4,1,1,0=页脚",
                    "3,1,1,1,1,0=<div class=\"pg-sign\"><span>电话 {联系电话}</span>&amp;</div>"});
  return true;
}

struct Editor {
  test::TestContext t;
  bool installed = InstallTemplate(t.context.appDir);  // before the window reads it
  TForm_moban window{t.context, nullptr};
  QLabel* picture() const { return window.PictureLabel(); }
  TDdhSizerControl* frame() const { return window.findChild<TDdhSizerControl*>(); }
};

QPoint Centre(QWidget* w) {
  return w->rect().center();
}

}  // namespace

void TemplateEditorTest::AreasAreDraggedResizedEditedAndDeleted() {
  Editor e;
  e.window.show();
  QApplication::setActiveWindow(&e.window);
  QCOMPARE(e.window.Templates()->currentText(), QStringLiteral("默认"));
  QCOMPARE(e.picture()->geometry(), QRect(1, 1, 381, 165));
  QCOMPARE(QString::fromStdString(AreaTextOf(e.picture())), QStringLiteral("0,0,0,0,6,8,0,0,1,0="));
  QCOMPARE(e.window.Grid(1)->item(0, 7)->text(), QStringLiteral("单价：{单价}"));
  // An area says what it is and how large; its text is in the hint.
  QCOMPARE(e.picture()->text(), QStringLiteral("图片\n6 × 8 格"));
  QVERIFY(e.picture()->toolTip().endsWith(QStringLiteral("0,0,0,0,6,8,0,0,1,0=")));
  QLabel oneRow;  // an area one cell high says both on one line
  oneRow.setProperty("name", QStringLiteral("描述"));
  ShowAreaText(&oneRow, "0,0,0,0,3,1,0,0,1,0=", QRect(1, 1, 189, 18));
  QCOMPARE(oneRow.text(), QStringLiteral("描述 3×1"));
  QCOMPARE(e.window.DescriptionLabel()->geometry(), QRect(7 * 64 + 1, 3 * 21 + 1, 189, 39));

  // A click selects the area: a frame around it, with the keyboard.
  QTest::mouseClick(e.picture(), Qt::LeftButton, Qt::NoModifier, Centre(e.picture()));
  TDdhSizerControl* frame = e.frame();
  QVERIFY(frame != nullptr);
  QCOMPARE(frame->geometry(), QRect(-1, -1, 385, 169));
  QVERIFY(frame->hasFocus());

  // Dragged by the frame 40 pixels to the right: one column on.
  const QPoint grip(frame->width() / 4, 1);  // on the frame, between two squares
  QCOMPARE(frame->SquareAt(grip), -1);
  QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(frame, grip + QPoint(40, 0));
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, frame->mapFromParent(frame->pos()) + grip);
  QCOMPARE(e.picture()->geometry().left(), 65);
  QCOMPARE(QString::fromStdString(AreaTextOf(e.picture())), QStringLiteral("0,0,0,0,6,8,1,0,1,0="));

  // Resized by its right square to about 150 pixels: two columns.
  const QRect right(frame->width() - 5, (frame->height() - 5) / 2, 5, 5);
  QCOMPARE(frame->SquareAt(right.center()), 3);
  QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, right.center());
  QTest::mouseMove(frame, right.center() - QPoint(frame->width() - 150, 0));
  QTest::mouseRelease(frame, Qt::LeftButton);
  QCOMPARE(QString::fromStdString(AreaTextOf(e.picture())), QStringLiteral("0,0,0,0,2,8,1,0,1,0="));
  QCOMPARE(e.picture()->geometry(), QRect(66, 2, 124, 164));  // the frame on the cell lines

  // Double-click: the properties dialog; "居右" and a height of 0 (made 1), OK.
  QTimer::singleShot(0, [&e] {
    TForm_pic_shuxing* dialog = e.window.Properties();
    dialog->Alignment(2)->setChecked(true);
    dialog->Number(6)->setText("0");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, grip);
  QCOMPARE(QString::fromStdString(AreaTextOf(e.picture())), QStringLiteral("0,0,0,0,2,1,1,0,2,0="));
  QCOMPARE(e.picture()->geometry(), QRect(65, 1, 125, 18));
  // Cancel leaves it, even with "不显示图片" ticked.
  QTimer::singleShot(0, [&e] {
    e.window.Properties()->HidePicture()->setChecked(true);
    QMetaObject::invokeMethod(e.window.Properties(), "reject");
  });
  e.window.SelectArea(e.picture());
  QTest::mouseDClick(e.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(e.frame()->width() / 4, 1));
  QVERIFY(e.picture()->isVisible());
  QVERIFY(!e.window.Properties()->HidePicture()->isChecked());
  QApplication::setActiveWindow(&e.window);  // back from the dialog, as a window manager does
  QApplication::processEvents();  // the deferred focus move: the frame loses it and goes
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(e.frame() == nullptr);
  QVERIFY(e.window.Grid(1)->hasFocus());

  // Delete on the selected description area removes it; saved, no line for it.
  e.window.SelectArea(e.window.DescriptionLabel());
  QTest::keyClick(e.frame(), Qt::Key_Delete);
  QVERIFY(!e.window.DescriptionLabel()->isVisible());
  e.t.ui.saveFiles = {e.t.context.appDir + "html/我的模板.mob"};
  QVERIFY(e.window.SaveTemplate());
  QCOMPARE(ReadTextFileStrict(e.t.context.appDir + "html/我的模板.mob"),
           (Lines{"/ 默认模板", "1,1,1,1,1,0={公司名}", "2,8,1,1,1,0=单价：{单价}",
                  "2,1,2,3,3,1=0,0,0,0,2,1,1,0,2,0=",
                  "3,1,1,1,1,0=<div class=\"pg-sign\"><span>电话 {联系电话}</span>&amp;</div>",
                  "3,2,4,1,1,0=页脚"}));
}

void TemplateEditorTest::SavingListsTheTemplateAndWarnsOutsideTheTemplateFolder() {
  Editor e;
  std::vector<std::string> saved;
  e.window.templateSaved = [&](const std::string& name) { saved.push_back(name); };
  e.window.Grid(0)->setItem(1, 4, new QTableWidgetItem(QStringLiteral("{电话}")));
  e.t.ui.saveFiles = {e.t.context.appDir + "html/新模板"};  // the extension is added
  QVERIFY(e.window.SaveTemplate());
  QCOMPARE(saved, std::vector<std::string>{"新模板"});
  QCOMPARE(e.window.Templates()->currentText(), QStringLiteral("新模板"));
  QCOMPARE(e.window.Templates()->findText(QStringLiteral("新模板")),
           e.window.Templates()->count() - 1);
  QVERIFY(FileExists(e.t.context.appDir + "html/新模板.mob"));
  // A cell of markup shows what the page shows, its markup in the hint, and is saved
  // as it was.
  const QString markup = QStringLiteral("<div class=\"pg-sign\"><span>电话 {联系电话}</span>&amp;</div>");
  QTableWidgetItem* sign = e.window.Grid(2)->item(0, 0);
  QVERIFY(sign);
  QCOMPARE(sign->data(Qt::DisplayRole).toString(), QStringLiteral("电话 {联系电话}&"));
  QCOMPARE(sign->toolTip(), markup);
  bool kept = false;
  for (const std::string& line : ReadTextLines(e.t.context.appDir + "html/新模板.mob").lines) {
    kept |= QString::fromStdString(line).endsWith(markup);
  }
  QVERIFY(kept);

  test::TempDir elsewhere;
  e.t.ui.saveFiles = {elsewhere / "x.mob"};
  e.t.ui.answers = {Answer::Yes};  // stop
  QVERIFY(!e.window.SaveTemplate());
  QCOMPARE(e.t.ui.messages.back(),
           std::string("[警告] 警告，您当前保存的路径不是默认模板路径，该模板将不能被正确识别。"
                       "是否终止保存？"));
  QVERIFY(!FileExists(elsewhere / "x.mob"));
  e.t.ui.saveFiles = {elsewhere / "x.mob"};
  e.t.ui.answers = {Answer::No};  // saved there all the same
  QVERIFY(e.window.SaveTemplate());
  QVERIFY(FileExists(elsewhere / "x.mob"));
}

void TemplateEditorTest::AnAreaDraggedPastTheEdgeStaysInTheGridAndSavingAsks() {
  Editor e;
  e.window.show();
  QApplication::setActiveWindow(&e.window);
  TDdhSizerControl* frame = e.window.SelectArea(e.picture());
  const QPoint grip(frame->width() / 4, 1);
  QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(frame, grip + QPoint(700, 0));  // far past the right edge
  QTest::mouseRelease(frame, Qt::LeftButton);
  // Six columns wide, it can go no further than column 4 (from 0).
  QCOMPARE(QString::fromStdString(AreaTextOf(e.picture())), QStringLiteral("0,0,0,0,6,8,4,0,1,0="));
  QCOMPARE(e.picture()->geometry(), QRect(4 * 64 + 1, 1, 381, 165));

  // The area now covers the cell of the prices: saving says so; No keeps the file.
  const std::string path = e.t.context.appDir + "html/默认.mob";
  const std::string before = test::ReadBytes(path);
  e.t.ui.saveFiles = {e.t.context.appDir + "html/默认"};  // typed without ".mob"
  e.t.ui.answers = {Answer::Yes, Answer::No};  // replace: yes; covered cells: no
  QVERIFY(!e.window.SaveTemplate());
  QCOMPARE(e.t.ui.messages.size(), size_t(2));
  QCOMPARE(e.t.ui.messages[0], std::string("[确认覆盖] 模板文件默认.mob已经存在，覆盖吗？"));
  QVERIFY(e.t.ui.messages[1].find("第8列第1行") != std::string::npos);
  QVERIFY(test::ReadBytes(path) == before);
}

// Choosing another template in the box never drops the edits of the one shown
// without asking: 取消 keeps them, 否 lets them go.
void TemplateEditorTest::AnotherTemplateAsksAboutUnsavedEdits() {
  Editor e;
  test::WriteLines(e.t.context.appDir + "html/简洁.mob", {"2,1,1,1,1,0=简洁{名称}"});
  e.window.Templates()->addItem(QStringLiteral("简洁"));
  QTableWidget* content = e.window.Grid(1);
  content->setItem(0, 0, new QTableWidgetItem(QStringLiteral("改过的格子")));
  e.t.ui.answers = {Answer::Cancel};
  emit e.window.Templates()->textActivated(QStringLiteral("简洁"));
  QCOMPARE(e.t.ui.messages.back(), std::string("[编辑模板] 模板“默认”已经修改，是否保存修改？"));
  QCOMPARE(e.window.Templates()->currentText(), QStringLiteral("默认"));
  QCOMPARE(content->item(0, 0)->data(Qt::EditRole).toString(), QStringLiteral("改过的格子"));
  e.t.ui.answers = {Answer::No};
  emit e.window.Templates()->textActivated(QStringLiteral("简洁"));
  QCOMPARE(e.window.Templates()->currentText(), QStringLiteral("简洁"));
  QCOMPARE(content->item(0, 0)->data(Qt::EditRole).toString(), QStringLiteral("简洁{名称}"));
  // Nothing changed: back without a question.
  const size_t asked = e.t.ui.messages.size();
  emit e.window.Templates()->textActivated(QStringLiteral("默认"));
  QCOMPARE(e.t.ui.messages.size(), asked);
  QCOMPARE(e.window.Templates()->currentText(), QStringLiteral("默认"));
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::TemplateEditorTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "TemplateEditorTest.moc"
