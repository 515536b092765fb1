// What the window tells a clerk as work goes on: where an output went, the upper
// panel, the page text, the page list's marks, and a page made from the file
// manager's selection. Runs under QT_QPA_PLATFORM=offscreen.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <filesystem>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QLabel>
#include <QTextBlock>
#include <QTimer>
#include "app/QtUi.h"
#include "document/ProgramOptions.h"
#include <QComboBox>
#include <QStatusBar>
#include <QTreeView>
#include <stdexcept>
#include "app/CellEditors.h"
#include "app/GridModel.h"
#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PageTextView.h"
#include "app/PagoraApplication.h"
#include "app/dialogs/EffectsDialogWidget.h"
#include "app/dialogs/PageSettingsDialog.h"
#include "app/dialogs/SearchDialog.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "document/DefaultSettings.h"
#include "editor/BookOperations.h"
#include "editor/GridCommands.h"
#include "editor/PageFlows.h"
#include "editor/forms/PageSettingsForm.h"
#include "editor/SaveFlows.h"
#include "platform/MidiPlayer.h"
#include "support/TestFiles.h"
#include "WidgetSupport.h"

namespace pagora {

class WindowFeedbackTest : public QObject {
  Q_OBJECT

 private slots:
  void TheStatusBarSaysWhereTheOutputWent();
  void TheUpperPanelComesBack();
  void AnotherPageStartsAtTheTopOfThePageText();
  void ThePageListMarksTheDefaultAndTheOpenPage();
  void TheFileManagerEntryMakesAPageOfTheSelection();
  void ABookOpensFromTheFileManagerAndFromTheHistory();
  void AMovedPageStaysSelected();
  void QtsOwnDialogsSpeakChineseAndTheTemplateIsDescribed();
  void TheInquiryBoxIsRememberedByTheProgram();
  void ThePictureSizeIsChosenInTheMenuAndTheSettings();
  void TheOutputMenusListEveryKind();
};

void WindowFeedbackTest::TheStatusBarSaysWhereTheOutputWent() {
  GridWindow w;
  QLabel* panel = w.window.DeliveredPanel();
  QVERIFY(!panel->isVisible());
  w.window.ShowDelivered("");  // nothing made: nothing said
  const std::string zip = w.dir / "报价<春&夏>.zip";
  w.window.ShowDelivered(zip);
  QVERIFY(panel->isVisible());
  QTextDocument shown;
  shown.setHtml(panel->text());
  QVERIFY(shown.toPlainText().startsWith(QStringLiteral("已输出：") + QString::fromStdString(zip)));
  QVERIFY(shown.toPlainText().endsWith(QStringLiteral("打开文件夹")));
  // An output that fails after it (each output starts so): the last success is no
  // longer said, as if it were this output's.
  w.window.ShowDelivered("");
  QVERIFY(!panel->isVisible());
}

void WindowFeedbackTest::TheUpperPanelComesBack() {
  GridWindow w;
  QWidget* panel = w.window.UpperPanel();
  QVERIFY(panel->isVisible());
  emit w.grid.CellDoubleClicked(3, 1, false);  // a value cell: the panel goes
  QVERIFY(!panel->isVisible());
  emit w.grid.CellDoubleClicked(3, 1, false);  // and the same double-click brings it back
  QVERIFY(panel->isVisible());
  emit w.grid.CellDoubleClicked(3, 1, false);
  QAction* entry = nullptr;
  for (QAction* menu : w.window.menuBar()->actions()) {
    if (menu->text() == QStringLiteral("查看")) entry = FindAction(menu->menu(), QStringLiteral("上部面板"));
  }
  QVERIFY(entry && !entry->isChecked());
  entry->trigger();  // so does the View menu
  QVERIFY(panel->isVisible() && entry->isChecked());
}

void WindowFeedbackTest::AnotherPageStartsAtTheTopOfThePageText() {
  GridWindow w;
  QScrollBar* bar = w.window.PageText().verticalScrollBar();
  QVERIFY(bar->maximum() > 10);
  bar->setValue(bar->maximum());
  w.Focus(3, 1);
  QTest::keyClicks(&w.grid.Values(), "x");  // the same page, shown again: it stays put
  QCOMPARE(bar->value(), bar->maximum());
  Lines text = w.window.Session().page.Text();  // another page as long
  text[1] = "{Catalog编号}=Q-9";
  const std::string other = w.dir / "other.pgt";
  test::WriteLines(other, text);
  w.window.Run([&] {
    w.window.Session().page.SetModified(false);  // no question about the first page
    OpenSessionPage(w.window.Session(), other);
  });
  QVERIFY(bar->maximum() > 10);
  QCOMPARE(bar->value(), 0);
}

void WindowFeedbackTest::ThePageListMarksTheDefaultAndTheOpenPage() {
  GridWindow w;
  QListWidget& list = w.window.PageList();
  QCOMPARE(list.count(), 1);  // the new page, last in the book's list
  auto hint = [&](int row) { return list.item(row)->toolTip(); };
  // The mark in the lower right corner of the icon.
  auto mark = [&](int row) {
    return list.item(row)->icon().pixmap(32, 32).toImage().pixelColor(24, 24);
  };
  QCOMPARE(hint(0), QStringLiteral("当前页面，有未保存的修改"));
  QVERIFY(mark(0).red() > 200 && mark(0).green() < 150);  // orange

  // Saved: green. (The save dialog is answered with a file name in the test folder.)
  const QString path = QString::fromStdString(w.dir / "saved.pgt");
  QTimer::singleShot(0, [path] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  w.window.Run([&] { SavePage(w.window.Session()); });
  QVERIFY(!w.window.Session().page.IsModified());
  const int row = list.count() - 1;
  QCOMPARE(list.item(row)->text(), QStringLiteral("saved.pgt"));
  QCOMPARE(hint(row), QStringLiteral("当前页面，已保存"));
  QVERIFY(mark(row).green() > 120 && mark(row).red() < 100);

  // Typing marks it changed again at once; the default page gets its star.
  w.Focus(3, 1);
  QTest::keyClicks(&w.grid.Values(), "7");
  QCOMPARE(hint(row), QStringLiteral("当前页面，有未保存的修改"));
  list.setCurrentRow(row);
  for (QCheckBox* box : w.window.findChildren<QCheckBox*>()) {
    if (box->text() == QStringLiteral("设为目录册默认页面")) QTest::mouseClick(box, Qt::LeftButton);
  }
  QCOMPARE(hint(row), QStringLiteral("目录册默认页面；当前页面，有未保存的修改"));
}

// What the file managers' entry hands over: one argument, a path a line (CR LF from
// the Windows entry, LF from the Linux launcher).
void WindowFeedbackTest::TheFileManagerEntryMakesAPageOfTheSelection() {
  test::TestContext t;
  test::TempDir dir;
  test::MakeFolder(dir / "相册");
  test::WriteJpeg(dir / "IMG_0001.JPG", 8, 8);
  test::WriteJpeg(dir / "相册/样品 茶杯.jpg", 8, 8);
  test::WriteJpeg(dir / "相册/IMG_0001.JPG", 8, 8);  // a camera's repeated name
  test::WriteJpeg(dir / "扫描.jpeg", 8, 8);  // the entry is offered on .jpeg files too
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  window.show();
  window.StartWith({dir / "IMG_0001.JPG" + "\r\n" + dir / "相册" + "\r\n" + dir / "扫描.jpeg" + "\r\n"});
  QTRY_COMPARE(window.Session().grid.ItemCount(), 4);
  std::vector<std::string> pictures;
  for (int k = 1; k <= 4; ++k) pictures.push_back(FileNameOf(window.Session().grid.Item(k).picture));
  QCOMPARE(pictures, (std::vector<std::string>{"IMG_0001.JPG", "IMG_0001.JPG", "样品 茶杯.jpg",
                                               "扫描.jpeg"}));
  QVERIFY(window.Session().page.IsModified());  // a new page, not yet saved

  // Folders without JPEG pictures and a file of another kind: the message, no page.
  test::MakeFolder(dir / "空");
  test::MakeFolder(dir / "也空");
  test::WriteBytes(dir / "图.txt", "text");
  MainWindow empty(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  ModalCloser closer;
  closer.Arm();
  empty.StartWith({dir / "空" + "\n" + dir / "也空" + "\n" + dir / "图.txt" + "\n"});
  QTRY_COMPARE(closer.title, QStringLiteral("图片没找到"));
  QVERIFY(closer.text.startsWith(QStringLiteral("没有发现图片文件，系统右键支持jpg和png格式的图片。")));
  QCOMPARE(empty.Session().page.Text().size(), size_t(0));
}

// A book double-clicked in the file manager, or in the start dialog's history, opens
// with no message, and the program stays.
void WindowFeedbackTest::ABookOpensFromTheFileManagerAndFromTheHistory() {
  test::TestContext t;
  test::TempDir dir;
  const std::string book = dir / "春季 目录册.pgs";
  test::WriteLines(book, NewBookLines(BookSettings{.name = "春季", .output = dir.path()}));
  QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
  {
    MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
    window.show();
    QString boxes;  // the title of any box that shows, which is then closed
    bool watching = true;
    std::function<void()> watch = [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        boxes += modal->windowTitle();
        modal->close();
      }
      if (watching) QTimer::singleShot(10, watch);
    };
    QTimer::singleShot(0, watch);
    window.StartWith({book});
    QTRY_COMPARE(window.Session().book.Path(), book);
    QTest::qWait(50);
    watching = false;
    QTest::qWait(20);
    QCOMPARE(boxes, QString());
    QVERIFY(window.isVisible());
    QCOMPARE(window.Session().pageList, std::vector<std::string>{});
  }
  {
    test::WriteLines(BookHistoryPath(t.context.appDir), {book});
    MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
    window.show();
    QStringList shown;  // the titles of modal windows, in order
    std::function<void()> watch = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && (shown.isEmpty() || shown.back() != modal->windowTitle())) {
        shown << modal->windowTitle();
      }
      if (auto* list = modal ? modal->findChild<QListWidget*>() : nullptr; list && list->count()) {
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
      } else if (modal && !modal->findChild<QListWidget*>()) {
        modal->close();  // any box that should not be there
      }
      if (window.Session().book.Path() != book) QTimer::singleShot(10, watch);
    };
    QTimer::singleShot(0, watch);
    window.StartWith({});
    QTRY_COMPARE(window.Session().book.Path(), book);
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);  // the start dialog, nothing after it
    QVERIFY(window.isVisible());
  }
  QCOMPARE(quitting.count(), 0);
}

// A page dragged to another place in the book's list stays the selected one: a later
// "删除选中页面" means the page the clerk moved.
void WindowFeedbackTest::AMovedPageStaysSelected() {
  test::TestContext t;
  test::TempDir dir;
  Lines book = NewBookLines(BookSettings{.name = "春季", .output = dir.path()});
  for (const char* name : {"A.pgt", "B.pgt", "C.pgt"}) {
    Lines page = CreateNewPageText(t.context.appDir, t.clock).lines;
    page[1] = std::string("{Catalog编号}=") + name;
    test::WriteLines(dir / name, page);
    book.push_back(name);
  }
  test::WriteLines(dir / "b.pgs", book);
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  window.resize(1000, 700);
  window.show();
  window.Run([&] { OpenBook(window.Session(), dir / "b.pgs", false); });
  QListWidget& list = window.PageList();
  QCOMPARE(list.count(), 3);

  auto dropOn = [&](int fromRow, int onRow) {
    list.setCurrentRow(fromRow);
    QMimeData data;
    data.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    const QPoint at = list.visualItemRect(list.item(onRow)).center();
    // As a drag arrives: it enters the list, which takes it, then drops.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
  };
  dropOn(2, 0);  // C onto A
  QCOMPARE(list.item(0)->text(), QStringLiteral("C.pgt"));
  QCOMPARE(list.currentRow(), 0);
  QCOMPARE(list.currentItem()->text(), QStringLiteral("C.pgt"));
  dropOn(0, 2);  // and back to the end
  QCOMPARE(list.currentItem()->text(), QStringLiteral("C.pgt"));
  QCOMPARE(list.currentRow(), 2);

  // A double-click opens the page under the highlight; after 取消 on the question about
  // unsaved changes, the highlight goes back to the page the grid still shows.
  list.setCurrentRow(1);
  emit list.itemDoubleClicked(list.item(1));
  QCOMPARE(window.Session().page.GetSetting("{Catalog编号}"), std::string("B.pgt"));
  window.Session().page.StoreSetting("{客户名称}", "changed");
  QString asked;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  list.setCurrentRow(0);
  emit list.itemDoubleClicked(list.item(0));
  QCOMPARE(asked, QStringLiteral("有页面资料没有保存，是否保存？"));
  QCOMPARE(window.Session().page.GetSetting("{Catalog编号}"), std::string("B.pgt"));
  QCOMPARE(list.currentRow(), 1);
}

// The file dialogs are Qt's own where the desktop has none: in Chinese, with Chinese
// dates; the status bar describes the template just chosen.
void WindowFeedbackTest::QtsOwnDialogsSpeakChineseAndTheTemplateIsDescribed() {
  QCOMPARE(QLocale().toString(QDate(2027, 3, 5), QLocale::ShortFormat), QStringLiteral("2027/3/5"));
  test::TempDir dir;
  test::WriteJpeg(dir / "a.jpg", 8, 8);
  std::filesystem::create_directory(dir / "样品");
  QStringList headings, buttons, rows;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* details = dialog->findChild<QTreeView*>()) {
      QAbstractItemModel* model = details->model();
      for (int column = 0; column < model->columnCount(); ++column) {
        headings << model->headerData(column, Qt::Horizontal).toString();
      }
      // The folder's rows as the list shows them, once the dialog has read the folder.
      // The rows found are checked below, after the dialog is closed.
      (void)QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) >= 2; }, 5000);
      for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
          cells << model->index(row, column, details->rootIndex()).data().toString();
        }
        rows << cells.join('|');
      }
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    dialog->reject();
  });
  QtUi ui(nullptr);
  FileDialogRequest request;
  request.title = "添加图片";
  request.filter = "全部图片|*.jpg;*.png";
  request.folder = dir.path();
  QVERIFY(ui.ChooseOpenFiles(request).empty());
  QVERIFY2(headings.contains(QStringLiteral("大小")), qPrintable(headings.join(',')));
  QVERIFY2(headings.contains(QStringLiteral("修改日期")), qPrintable(headings.join(',')));
  QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join(',')));
  // A folder is a 文件夹 and every date reads "2026/12/13 15:32", whatever the system's locale.
  const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  QCOMPARE(rows.size(), 2);
  rows.sort();  // the dialog sorts folders first a moment after it lists them
  const QString file = rows[0], folder = rows[1];
  QVERIFY2(folder.startsWith(QStringLiteral("样品|")) && folder.contains(QStringLiteral("|文件夹|") + today + ' '),
           qPrintable(folder));
  QVERIFY2(file.startsWith(QStringLiteral("a.jpg|")) && file.contains('|' + today + ' '), qPrintable(file));
  QVERIFY2(!file.contains("bytes") && !file.contains("KiB"), qPrintable(file));
  // The folder dialog is the same dialog.
  QString folderTitle;
  bool folderSaysFolder = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    folderTitle = dialog->windowTitle();
    dialog->setDirectory(QString::fromStdString(dir.path()));
    if (auto* details = dialog->findChild<QTreeView*>()) {
      QAbstractItemModel* model = details->model();
      // The rows found are checked below, after the dialog is closed.
      (void)QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) >= 1; }, 5000);
      folderSaysFolder = model->index(0, 2, details->rootIndex()).data().toString() == QStringLiteral("文件夹");
    }
    dialog->reject();
  });
  QVERIFY(!ui.ChooseFolder("请选择一个文件夹").has_value());
  QCOMPARE(folderTitle, QStringLiteral("请选择一个文件夹"));
  QVERIFY(folderSaysFolder);

  GridWindow w;
  test::WriteLines(w.t.context.appDir + "html/大图展示.txt", {"每行一个商品，图片放大。"});
  QComboBox* box = w.window.TemplateBox();
  box->setCurrentIndex(box->findText(QStringLiteral("大图展示")));
  bool said = false;
  for (QLabel* label : w.window.statusBar()->findChildren<QLabel*>()) {
    said |= label->text() == QStringLiteral("每行一个商品，图片放大。");
  }
  QVERIFY(said);
}

// "带询价单功能" is the program's choice, kept across starts, and the outputs follow it.
void WindowFeedbackTest::TheInquiryBoxIsRememberedByTheProgram() {
  GridWindow w;
  auto* box = w.window.findChild<QCheckBox*>(QStringLiteral("inquiryForm"));
  QVERIFY(box);
  QVERIFY(!box->isChecked());
  QVERIFY(!w.window.GetContext().inquiryForm);
  box->click();
  QVERIFY(w.window.GetContext().inquiryForm);
  QVERIFY(ReadProgramOption(w.t.context.appDir, kInquiryFormOption));
  MainWindow again{MainWindowOptions{.appDir = w.t.context.appDir, .browserPane = false}};
  QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("inquiryForm"))->isChecked());
  QVERIFY(again.GetContext().inquiryForm);
  box->click();
  QVERIFY(!ReadProgramOption(w.t.context.appDir, kInquiryFormOption));
}

// "图片大小" in the output menu and in the page settings: one choice of the program,
// kept across starts, said in the status bar.
void WindowFeedbackTest::ThePictureSizeIsChosenInTheMenuAndTheSettings() {
  GridWindow w;
  const std::vector<QAction*>& actions = w.window.PictureSizeActions();
  QCOMPARE(int(actions.size()), 3);
  QCOMPARE(actions[0]->text(), QStringLiteral("原图"));
  QVERIFY(actions[0]->isChecked());
  QCOMPARE(actions[0]->parentWidget()->property("title").toString(), QStringLiteral("图片大小"));
  actions[1]->trigger();  // 适合网页
  QVERIFY(w.window.GetContext().pictureSizing == PictureSizing::Web);
  QVERIFY(actions[1]->isChecked() && !actions[0]->isChecked());
  QCOMPARE(QString::fromStdString(ReadProgramText(w.t.context.appDir, kPictureSizeOption)),
           QStringLiteral("适合网页"));
  bool said = false;
  for (QLabel* label : w.window.statusBar()->findChildren<QLabel*>()) {
    said |= label->text().startsWith(QStringLiteral("图片大小：适合网页——"));
  }
  QVERIFY(said);
  MainWindow again{MainWindowOptions{.appDir = w.t.context.appDir, .browserPane = false}};
  QVERIFY(again.GetContext().pictureSizing == PictureSizing::Web);
  QVERIFY(again.PictureSizeActions()[1]->isChecked());

  // The page settings dialog shows the choice and takes a new one with 确定.
  QString shown;
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<PageSettingsDialog*>(QApplication::activeModalWidget());
    if (!dialog) return QTimer::singleShot(10, answer);
    shown = dialog->PictureSize()->currentText();
    dialog->PictureSize()->setCurrentText(QStringLiteral("适合邮件"));
    if (dialog->RowEdit(1)->text().isEmpty()) dialog->RowEdit(1)->setText(QStringLiteral("Q1"));
    if (dialog->RowEdit(15)->text().isEmpty()) dialog->RowEdit(15)->setText(QStringLiteral("sales@example.com"));
    dialog->accept();
    if (dialog->isVisible()) dialog->reject();  // refused: the checks below say so
  };
  QTimer::singleShot(0, answer);
  w.window.EditPageSettings();
  QCOMPARE(shown, QStringLiteral("适合网页"));
  QVERIFY(w.window.GetContext().pictureSizing == PictureSizing::Mail);
  QVERIFY(actions[2]->isChecked());
  QCOMPARE(QString::fromStdString(ReadProgramText(w.t.context.appDir, kPictureSizeOption)),
           QStringLiteral("适合邮件"));
}

// The output menu's two submenus, from the table of output kinds, as the clerk knows them.
void WindowFeedbackTest::TheOutputMenusListEveryKind() {
  GridWindow w;
  QMenu* output = nullptr;
  for (QAction* action : w.window.menuBar()->actions()) {
    if (action->text() == QStringLiteral("输出")) output = action->menu();
  }
  QVERIFY(output);
  auto entries = [&](const QString& submenu) {
    QStringList texts;
    for (QAction* action : output->actions()) {
      if (action->text() != submenu || !action->menu()) continue;
      for (QAction* entry : action->menu()->actions()) texts << (entry->isSeparator() ? "—" : entry->text());
    }
    return texts;
  };
  QCOMPARE(entries(QStringLiteral("创建目录页")),
           QStringList({"CHM （帮助文件类型）", "MHT （单个网页档案）", "HTML （网页文件类型）", "ZIP （压缩文件类型）",
                        "PGA Catalog 包文件", "Excel报价单(.xlsx)", "PDF(可打印)", "—", "JPG 整页面转为一图片",
                        "JPG 自动分页多个图片", "PDF 输出为pdf 格式"}));
  QCOMPARE(entries(QStringLiteral("创建目录册")),
           QStringList({"CHM （帮助文件类型）", "MHT （单个网页文件）", "HTML（网页文件类型）", "ZIP （压缩文件类型）",
                        "PGA Catalog 包文件", "Excel报价单(.xlsx)", "PDF(可打印)", "—", "JPG 整页面转为一图片",
                        "JPG 自动分页为多个图片", "PDF 输出pdf 格式"}));
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::WindowFeedbackTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowFeedbackTest.moc"
