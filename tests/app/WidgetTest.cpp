// What only the widgets do: menu enabling, the error handler, dialog validation and
// the page-text view's keys. Runs under QT_QPA_PLATFORM=offscreen.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/MainWindow.h"
#include "app/PageTextView.h"
#include "app/PagoraApplication.h"
#include "app/dialogs/PageSettingsDialog.h"
#include "document/DefaultSettings.h"
#include "editor/PageFlows.h"
#include "editor/PageSettingsForm.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

QAction* FindAction(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Closes the next modal box that opens and keeps its title and text.
struct ModalCloser {
  QString title, text;
  void Arm() {
    QTimer::singleShot(0, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return Arm();
      title = modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
      modal->close();
    });
  }
};

}  // namespace

class WidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void OutputMenusFollowThePage();
  void ErrorsOfCommandsAreShownAndTheProgramGoesOn();
  void PageSettingsDialogKeepsOpenUntilTheRequiredValuesAreThere();
  void PageTextKeysOpenTheSettingsButCtrlKeysDoNot();
};

void WidgetTest::OutputMenusFollowThePage() {
  test::TestContext t;  // for its data folder
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  QMenu* menu = window.OutputMenu();
  QAction* pageOutputs = FindAction(menu, QStringLiteral("创建目录页"));
  QAction* bookOutputs = FindAction(menu, QStringLiteral("创建目录册"));
  QVERIFY(pageOutputs && bookOutputs);
  window.UpdateOutputMenus();
  QVERIFY(!pageOutputs->isEnabled());
  QVERIFY(!bookOutputs->isEnabled());

  const std::string page = t.context.appDir + "p.pgt";
  test::WriteLines(page, CreateNewPageText(t.context.appDir, t.clock).lines);
  window.Run([&] { OpenSessionPage(window.Session(), page); });
  window.UpdateOutputMenus();
  QVERIFY(pageOutputs->isEnabled());
  QVERIFY(!bookOutputs->isEnabled());  // no book open
  QAction* zip = FindAction(pageOutputs->menu(), QStringLiteral("ZIP （压缩文件类型）"));
  QVERIFY(zip && zip->isEnabled());
  // Outputs still to come are there, disabled, and say so.
  QAction* pdf = FindAction(pageOutputs->menu(), QStringLiteral("PDF 输出为pdf 格式"));
  QVERIFY(pdf && !pdf->isEnabled());
  QCOMPARE(pdf->toolTip(), QStringLiteral("此输出方式将在后续版本提供。"));
  QCOMPARE(window.PageText().toPlainText().section('\n', 0, 0),
           QStringLiteral("PGT FILE TYPE 3.0"));
}

void WidgetTest::ErrorsOfCommandsAreShownAndTheProgramGoesOn() {
  test::TestContext t;
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  ModalCloser closer;
  closer.Arm();
  window.Run([] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    throw std::runtime_error("磁盘已满");
  });
  QCOMPARE(closer.title, QStringLiteral("Pagora 2008"));
  QCOMPARE(closer.text, QStringLiteral("磁盘已满"));
  QVERIFY(QApplication::overrideCursor() == nullptr);

  // An error no command caught reaches the application's handler.
  auto* app = qobject_cast<PagoraApplication*>(qApp);
  QVERIFY(app);
  QString reported;
  app->errorHandler = [&](const QString& message) { reported = message; };
  QTimer::singleShot(0, [] { throw std::runtime_error("坏的图片"); });
  QTRY_COMPARE(reported, QStringLiteral("坏的图片"));
  app->errorHandler = nullptr;
}

void WidgetTest::PageSettingsDialogKeepsOpenUntilTheRequiredValuesAreThere() {
  test::TestContext t;
  EditorSession session(t.context);
  PageSettingsForm form(session);
  form.Open();
  PageSettingsDialog dialog(form, nullptr);
  dialog.show();
  dialog.RowEdit(1)->clear();
  dialog.accept();
  QCOMPARE(QString::fromStdString(t.ui.messages.back()),
           QStringLiteral("[页面设置] Catalog编号不能为空。"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));

  QTest::keyClicks(dialog.RowEdit(1), "Q-7");
  dialog.RowEdit(15)->setText(QStringLiteral("order@x.example"));
  dialog.RowEdit(11)->clear();
  QTest::keyClicks(dialog.RowEdit(11), "4x0");  // the row height takes digits only
  QCOMPARE(dialog.RowEdit(11)->text(), QStringLiteral("40"));
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(QString::fromStdString(session.page.GetSetting("{Catalog编号}")), QStringLiteral("Q-7"));
  QCOMPARE(QString::fromStdString(session.page.GetSetting("{行高}")), QStringLiteral("40"));
}

void WidgetTest::PageTextKeysOpenTheSettingsButCtrlKeysDoNot() {
  PageTextView view;
  view.ShowPageText(QStringLiteral("PGT FILE TYPE 3.0\r\n{Catalog编号}=Q1\r\n"));
  view.show();
  QSignalSpy spy(&view, &PageTextView::SettingsRequested);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(spy.count(), 0);
  QCOMPARE(view.textCursor().selectedText().left(3), QStringLiteral("PGT"));  // Ctrl+A worked
  QTest::keyClick(&view, Qt::Key_X);
  QCOMPARE(spy.count(), 1);
  QVERIFY(view.toPlainText().contains(QStringLiteral("=Q1")));  // nothing typed into it
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::WidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WidgetTest.moc"
