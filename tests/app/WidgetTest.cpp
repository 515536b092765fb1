// What only the widgets do: menu enabling, the error handler, dialog validation and
// the page-text view's keys. Runs under QT_QPA_PLATFORM=offscreen.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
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
#include <stdexcept>

#include "app/CellEditors.h"
#include "app/GridModel.h"
#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PageTextView.h"
#include "app/PagoraApplication.h"
#include "app/dialogs/EffectsDialogWidget.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/PageSettingsDialog.h"
#include "app/dialogs/SearchDialog.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "document/DefaultSettings.h"
#include "editor/GridCommands.h"
#include "editor/PageFlows.h"
#include "editor/forms/BookSettingsForm.h"
#include "editor/forms/PageSettingsForm.h"
#include "editor/SaveFlows.h"
#include "platform/MidiPlayer.h"
#include "support/TestFiles.h"
#include "WidgetSupport.h"

namespace pagora {

// QtTest fixture: QTest::qExec runs each private slot as one test function, in declaration order,
// inside the PagoraApplication that main builds first.
class WidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void OutputMenusFollowThePage();
  void ErrorsOfCommandsAreShownAndTheProgramGoesOn();
  void PageSettingsDialogKeepsOpenUntilTheRequiredValuesAreThere();
  void SettingsDialogsTakeEnterAndTabAsAForm();
  void PageTextKeysOpenTheSettingsButCtrlKeysDoNot();
  void TypingIntoTheGridWritesThePageAsYouType();
  void APressOnACellTakesTheKeysInEveryState();
  void ArrowsLeaveTheEditorsAtTheirEdges();
  void ClipboardKeepsLineBreaksAndWebMarkup();
  void TheAutoFillButtonShowsOnlyTheFillCommands();
  void SearchStopsWhenStopIsPressed();
  void F5OpensTheOutputMenuFromTheGridAndThePageText();
  void EffectsPathBoxesTakeBackspaceOnly();
};

void WidgetTest::OutputMenusFollowThePage() {
  test::TestContext t;  // for its data folder
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  QMenu* menu = window.OutputMenu();
  QAction* pageOutputs = FindAction(menu, QStringLiteral("创建目录页"));
  QAction* bookOutputs = FindAction(menu, QStringLiteral("创建目录册"));
  QVERIFY(pageOutputs && bookOutputs);
  // The menus are recomputed right before each check, so the test sees the state that follows from
  // the session at that moment.
  window.UpdateOutputMenus();
  QVERIFY(!pageOutputs->isEnabled());
  QVERIFY(!bookOutputs->isEnabled());

  const std::string page = t.context.appDir + "p.pgt";
  test::WriteLines(page, CreateNewPageText(t.context.appDir, t.clock).lines);
  // Opening through Run makes it a command like any menu command, so the window refreshes
  // afterwards; the page text compared at the end comes from that refresh.
  window.Run([&] { OpenSessionPage(window.Session(), page); });
  window.UpdateOutputMenus();
  QVERIFY(pageOutputs->isEnabled());
  QVERIFY(!bookOutputs->isEnabled());  // no book open
  QAction* zip = FindAction(pageOutputs->menu(), QStringLiteral("ZIP （压缩文件类型）"));
  QVERIFY(zip && zip->isEnabled());
  QAction* pdf = FindAction(pageOutputs->menu(), QStringLiteral("PDF 输出为pdf 格式"));
  QVERIFY(pdf && pdf->isEnabled());
  // section('\n', 0, 0) keeps everything before the first line break, so only the first shown line
  // is compared with the header that CreateNewPageText wrote.
  QCOMPARE(window.PageText().toPlainText().section('\n', 0, 0),
           QStringLiteral("PGT FILE TYPE 3.0"));
}

void WidgetTest::ErrorsOfCommandsAreShownAndTheProgramGoesOn() {
  test::TestContext t;
  MainWindow window(MainWindowOptions{.appDir = t.context.appDir, .browserPane = false});
  // Armed before the failing command so that the error box it raises is closed and its title and
  // text are recorded; otherwise the modal box would block the test.
  ModalCloser closer;
  closer.Arm();
  window.Run([] {
    // Override cursors stack in Qt, so two are pushed; the null check at the end proves the error
    // path removed both of them, not just one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    throw std::runtime_error("磁盘已满");
  });
  QCOMPARE(closer.title, QStringLiteral("Pagora 2008"));
  // The boxes of the program speak Chinese, also on an English system.
  {
    // Scoped so that this QtUi and its closer are gone before the first closer's record is
    // checked.
    QtUi ui(&window);
    ModalCloser question;
    question.Arm();
    const Answer answer =
        ui.ShowMessage("确认", "继续吗？", MessageIcon::Question, MessageButtons::YesNoCancel);
    QCOMPARE(answer, Answer::Cancel);  // closed without a choice
    // Both lists are sorted, which makes the check independent of the order in which the box lays
    // out its buttons.
    QStringList sorted = question.buttons;
    sorted.sort();
    QStringList expected{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")};
    expected.sort();
    QCOMPARE(sorted, expected);
  }
  QCOMPARE(closer.text, QStringLiteral("磁盘已满"));
  QVERIFY(QApplication::overrideCursor() == nullptr);

  // A command waiting on the renderer lets events through; no second one starts inside.
  bool inner = false;
  // The inner Run is issued while the outer command is still running; inner stays false even after
  // both return, so the nested call was dropped, not queued.
  window.Run([&] { window.Run([&] { inner = true; }); });
  QVERIFY(!inner);
  // Once no command is running, Run executes its function at once.
  window.Run([&] { inner = true; });
  QVERIFY(inner);

  // An error no command caught reaches the application's handler.
  auto* app = qobject_cast<PagoraApplication*>(qApp);
  QVERIFY(app);
  QString reported;
  app->errorHandler = [&](const QString& message) { reported = message; };
  // The exception is thrown from a timer callback, outside any Run; QTRY_COMPARE spins the event
  // loop until the handler has recorded the message or the timeout ends.
  QTimer::singleShot(0, [] { throw std::runtime_error("坏的图片"); });
  QTRY_COMPARE(reported, QStringLiteral("坏的图片"));
  // Reset, so the handler that captures the local reported does not outlive this test.
  app->errorHandler = nullptr;
}

void WidgetTest::PageSettingsDialogKeepsOpenUntilTheRequiredValuesAreThere() {
  test::TestContext t;
  EditorSession session(t.context);
  PageSettingsForm form(session);
  form.Open();
  PageSettingsDialog dialog(form, nullptr);
  dialog.show();
  // Row 1 holds the Catalog编号 value; emptying it makes the next accept() refuse with a message and
  // leave the dialog open.
  dialog.RowEdit(1)->clear();
  dialog.accept();
  QCOMPARE(QString::fromStdString(t.ui.messages.back()),
           QStringLiteral("[页面设置] Catalog编号不能为空。"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));

  QTest::keyClicks(dialog.RowEdit(1), "Q-7");
  // Row 15 is the e-mail, the other required value, filled in so that the second accept() passes.
  dialog.RowEdit(15)->setText(QStringLiteral("order@x.example"));
  // A click puts the caret where it lands: typing there inserts, it does not append.
  QApplication::setActiveWindow(&dialog);
  QLineEdit* customer = dialog.RowEdit(2);
  customer->setText(QStringLiteral("ACME Trading"));
  // x = 2 lies before the first character, so the click sets the caret to 0 and not to the end.
  QTest::mouseClick(customer, Qt::LeftButton, Qt::NoModifier, QPoint(2, customer->height() / 2));
  QCOMPARE(customer->cursorPosition(), 0);
  QTest::keyClicks(customer, "The ");
  QCOMPARE(customer->text(), QStringLiteral("The ACME Trading"));
  dialog.RowEdit(11)->clear();
  // The x is refused by the field and the digits are kept, so "4x0" becomes "40".
  QTest::keyClicks(dialog.RowEdit(11), "4x0");  // the row height takes digits only
  QCOMPARE(dialog.RowEdit(11)->text(), QStringLiteral("40"));
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(QString::fromStdString(session.page.GetSetting("{Catalog编号}")), QStringLiteral("Q-7"));
  QCOMPARE(QString::fromStdString(session.page.GetSetting("{行高}")), QStringLiteral("40"));
}

// Enter ends a value and moves to the next; Tab and Shift+Tab go from value to value;
// only Ctrl+Enter or the button is OK, and a refusal puts the keyboard where it points.
void WidgetTest::SettingsDialogsTakeEnterAndTabAsAForm() {
  test::TestContext t;
  EditorSession session(t.context);
  PageSettingsForm form(session);
  form.Open();
  // The e-mail row is emptied before the dialog is built, so the Ctrl+Enter further down is
  // refused for that value.
  form.rows[15].clear();
  PageSettingsDialog dialog(form, nullptr);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.RowEdit(1)->setFocus();
  // Keys go to whatever widget really has focus, so each step also checks where the previous key
  // moved the keyboard.
  QTest::keyClicks(QApplication::focusWidget(), "Q-8");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(dialog.isVisible());
  QCOMPARE(QApplication::focusWidget(), dialog.RowEdit(2));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), dialog.RowEdit(3));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), dialog.RowEdit(2));
  dialog.RowEdit(13)->setFocus();  // the folder, then the output kind, then the e-mail
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  // The output kind may be a composite widget whose focus lands on a child, so either the widget
  // itself or one of its descendants is accepted.
  QVERIFY(dialog.OutputKind()->isAncestorOf(QApplication::focusWidget()) ||
          QApplication::focusWidget() == dialog.OutputKind());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), dialog.RowEdit(15));
  // No message means that none of the Enter presses reached the validation behind OK.
  QVERIFY(t.ui.messages.empty());  // no Enter pressed OK

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(QString::fromStdString(t.ui.messages.back()),
           QStringLiteral("[页面设置] 订单接收email不能为空。"));
  QVERIFY(dialog.isVisible());
  dialog.RowEdit(2)->setFocus();
  dialog.accept();  // pressed with the mouse: the box names the e-mail, the keys go there
  QCOMPARE(QApplication::focusWidget(), dialog.RowEdit(15));
  QTest::keyClicks(QApplication::focusWidget(), "order@x.example");
  // Ctrl+Enter is OK from the check box as from a value.
  QCheckBox* saveAsDefault = dialog.findChild<QCheckBox*>();
  QVERIFY(saveAsDefault);
  saveAsDefault->setFocus();
  QTest::keyClick(saveAsDefault, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(QString::fromStdString(session.page.GetSetting("{订单接收email地址}")),
           QStringLiteral("order@x.example"));
  // The typed text was added to the value that Open had put in the row, so only the end of the
  // setting is checked.
  QVERIFY(QString::fromStdString(session.page.GetSetting("{Catalog编号}")).endsWith("Q-8"));

  BookSettingsForm bookForm(session);
  bookForm.BeginNew();
  BookSettingsDialog book(bookForm, nullptr);
  book.show();
  QApplication::setActiveWindow(&book);
  const QList<QLineEdit*> fields = book.findChildren<QLineEdit*>();
  // Exactly three line edits are expected; their order in findChildren is taken as the order in
  // which focus moves between them.
  QCOMPARE(fields.size(), 3);
  fields[0]->setFocus();
  QTest::keyClicks(fields[0], "Spring");
  QTest::keyClick(fields[0], Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), fields[1]);
  QTest::keyClick(fields[1], Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), fields[2]);
  // Return on the last field moves focus to the 保存 button instead of saving, so the dialog stays
  // visible.
  QTest::keyClick(fields[2], Qt::Key_Return);
  QVERIFY(book.isVisible());
  QCOMPARE(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), QStringLiteral("保存"));
  // Closes the book dialog without saving.
  book.reject();
}

void WidgetTest::PageTextKeysOpenTheSettingsButCtrlKeysDoNot() {
  PageTextView view;
  view.ShowPageText(QStringLiteral("PGT FILE TYPE 3.0\r\n{Catalog编号}=Q1\r\n"));
  view.show();
  QSignalSpy spy(&view, &PageTextView::SettingsRequested);
  // Ctrl+C and Ctrl+A must not emit SettingsRequested; Ctrl+A still selects everything, as the
  // next check shows.
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(spy.count(), 0);
  QCOMPARE(view.SelectedText().left(3), QStringLiteral("PGT"));  // Ctrl+A worked
  // A plain letter emits the request once and types nothing, so the text stays as it was.
  QTest::keyClick(&view, Qt::Key_X);
  QCOMPARE(spy.count(), 1);
  QVERIFY(view.toPlainText().contains(QStringLiteral("=Q1")));  // nothing typed into it
  // A selection made with the mouse, from the first line's start to past the second
  // line's end, is copied as the lines' text.
  const int height = view.fontMetrics().lineSpacing();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, height / 2));
  // Shift extends the selection from the first click to a point past the end of the second line.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(view.viewport()->width() - 2, height + height / 2));
  // The shown text had CR LF line ends, but the selection joins the two lines with a single \n.
  QCOMPARE(view.SelectedText(), QStringLiteral("PGT FILE TYPE 3.0\n{Catalog编号}=Q1"));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), view.SelectedText());
  // A double click selects the word under it; Ctrl+End and Ctrl+Home go to the ends.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, height / 2));
  QCOMPARE(view.SelectedText(), QStringLiteral("PGT"));
  QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(view.CaretLine(), view.LineCount() - 1);
  QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(view.CaretLine(), 0);
  // Still one request: clicks, copying and Ctrl+End/Ctrl+Home asked for no settings.
  QCOMPARE(spy.count(), 1);
}

void WidgetTest::TypingIntoTheGridWritesThePageAsYouType() {
  GridWindow w;
  w.Focus(3, 1);  // item 1's number
  QVERIFY(w.grid.Values().isVisible());
  QVERIFY(w.grid.Values().hasFocus());
  // Each key updates the page line immediately, with no commit step: after "1" the value is 1,
  // after "2" it is 12.
  QTest::keyClicks(&w.grid.Values(), "1");
  QCOMPARE(QString::fromStdString(w.PageLine(3, 1)), QStringLiteral("{$PID}=编号：!:1"));
  QTest::keyClicks(&w.grid.Values(), "2");
  QCOMPARE(QString::fromStdString(w.PageLine(3, 1)), QStringLiteral("{$PID}=编号：!:12"));
  QCOMPARE(w.ShownLine(3, 1), QStringLiteral("{$PID}=编号：!:12"));  // the page text follows
  // The caret is put between the two digits; a refresh that reloaded the editor's text could move
  // it away from position 1.
  w.grid.Values().setCursorPosition(1);
  w.window.Run([] {});  // any command refreshes the window: the caret stays where it was
  QCOMPARE(w.grid.Values().cursorPosition(), 1);

  w.Focus(3, 10);  // item 2's description: two lines typed, "<br>" stored
  QVERIFY(w.grid.Description().isVisible());
  QTest::keyClicks(&w.grid.Description(), "a");
  // Return inserts a line break in the description editor; the grid cell stores that break as
  // <br>.
  QTest::keyClick(&w.grid.Description(), Qt::Key_Return);
  QTest::keyClicks(&w.grid.Description(), "b");
  QCOMPARE(QString::fromStdString(w.window.Session().grid.CellText(3, 10)),
           QStringLiteral("a<br>b"));
  // Moving away and back reloads the editor from the cell, which turns <br> back into a line
  // break.
  w.Focus(3, 1);
  w.Focus(3, 10);
  QCOMPARE(w.grid.Description().toPlainText(), QStringLiteral("a\nb"));  // shown as two lines
  QVERIFY(w.window.Session().page.IsModified());
}

// One press on a value cell, then typing: the keys go into that cell, whatever had the
// keyboard before (the editor of another cell, nothing after a page was opened, the
// grid after a message box).
void WidgetTest::APressOnACellTakesTheKeysInEveryState() {
  struct Case {
    const char* state;
    int column, row;  // the cell pressed
    ItemField field;  // what it holds
  };
  const Case cases[] = {{"editor open on another cell", 5, 1, ItemField::Name},
                        {"page just opened", 3, 8, ItemField::Price},
                        {"after a message box", 5, 9, ItemField::Spec}};
  // A fresh GridWindow for each case, so no state carries over from the case before it.
  for (const Case& c : cases) {
    GridWindow w;
    const std::string state = c.state;
    if (state == "editor open on another cell") {
      w.Focus(3, 1);
      // Leaves an editor open with typed text on another cell before the press.
      QTest::keyClicks(&w.grid.Values(), "A");
    } else if (state == "page just opened") {
      const std::string path = w.dir / "p.pgt";
      w.window.Session().page.SaveText(path);
      w.window.Run([&] { OpenSessionPage(w.window.Session(), path); });
      // Lets the refresh that follows the open finish before the cell is clicked.
      QApplication::processEvents();
    } else {
      w.Focus(3, 1);
      ModalCloser closer;
      closer.Arm();
      w.window.Run([&] { w.window.GetContext().ui.Inform("提示", "完毕"); });
      QCOMPARE(closer.text, QStringLiteral("完毕"));
      // The keyboard is back on the grid's current cell once the window is active again
      // (a window manager activates it; here the test does).
      QApplication::setActiveWindow(&w.window);
      QApplication::processEvents();
      QVERIFY2(w.grid.isAncestorOf(QApplication::focusWidget()), c.state);
      QVERIFY(w.grid.Values().hasFocus());
    }
    // Snapshot of the page, used to prove that only the pressed cell's line changes.
    const Lines before = w.window.Session().page.Text();
    // GridModel::ModelRow turns the grid row into a model row; the click goes to the centre of
    // that cell.
    const QModelIndex index = w.grid.Model().index(GridModel::ModelRow(c.row), c.column);
    QTest::mouseClick(w.grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.grid.visualRect(index).center());
    // The keys go to whatever took focus from the click alone; the test never focuses an editor
    // itself here.
    QWidget* keys = QApplication::focusWidget();
    QVERIFY2(keys != nullptr, c.state);
    QTest::keyClicks(keys, "X9");
    const Lines after = w.window.Session().page.Text();
    const size_t line = *w.window.Session().grid.PageLineOfCell(c.column, c.row);
    // The line must end with the typed "X9", and every other line must equal its snapshot.
    QVERIFY2(after[line].size() >= 2 && after[line].substr(after[line].size() - 2) == "X9",
             (std::string(c.state) + ": " + after[line]).c_str());
    for (size_t i = 0; i < after.size(); ++i) {
      if (i != line)
        QVERIFY2(after[i] == before[i], (std::string(c.state) + ": " + after[i]).c_str());
    }
    // The item's field holds exactly the typed text, so the keys went into the pressed field and
    // nowhere else.
    QCOMPARE(w.window.Session().grid.Item(ProductGrid::ItemOfRow(c.row)).Field(c.field).value,
             QStringLiteral("X9").toStdString());
  }
}

void WidgetTest::ArrowsLeaveTheEditorsAtTheirEdges() {
  GridWindow w;
  w.Focus(3, 1);
  QTest::keyClicks(&w.grid.Values(), "N1");
  // With the caret at the end of "N1", Right leaves the cell for column 5 in the same row, and the
  // same value editor keeps focus.
  QTest::keyClick(&w.grid.Values(), Qt::Key_Right);  // at the end of the number: the name
  QCOMPARE(w.window.Session().grid.CurrentColumn(), 5);
  QCOMPARE(w.window.Session().grid.CurrentRow(), 1);
  QVERIFY(w.grid.Values().hasFocus());
  // The name is empty, so its caret is at 0 and Left goes back to column 3.
  QTest::keyClick(&w.grid.Values(), Qt::Key_Left);  // at the start of the name: back
  QCOMPARE(w.window.Session().grid.CurrentColumn(), 3);
  // Back in "N1" the caret is at the end (2); Left moves it to 1 inside the cell.
  QTest::keyClick(&w.grid.Values(), Qt::Key_Left);  // inside the number: the caret moves
  QCOMPARE(w.window.Session().grid.CurrentColumn(), 3);
  QCOMPARE(w.grid.Values().cursorPosition(), 1);
  // Down changes the row whatever the caret position; the third Down reaches row 4, where the
  // description editor takes over.
  QTest::keyClick(&w.grid.Values(), Qt::Key_Down);  // the price below
  QCOMPARE(w.window.Session().grid.CurrentRow(), 2);
  QTest::keyClick(&w.grid.Values(), Qt::Key_Down);
  QTest::keyClick(&w.grid.Values(), Qt::Key_Down);  // the description
  QCOMPARE(w.window.Session().grid.CurrentRow(), 4);
  QVERIFY(w.grid.Description().hasFocus());
  // The description takes rows 4 and 5, so Down lands on row 6, where neither editor is shown.
  QTest::keyClick(&w.grid.Description(), Qt::Key_Down);  // past both of its rows
  QCOMPARE(w.window.Session().grid.CurrentRow(), 6);
  QVERIFY(!w.grid.Values().isVisible() && !w.grid.Description().isVisible());
}

void WidgetTest::ClipboardKeepsLineBreaksAndWebMarkup() {
  GridWindow w;
  w.Focus(3, 1);
  ValueEditor& editor = w.grid.Values();
  // QClipboard::setMimeData takes ownership of the data, so it is not deleted here.
  auto* html = new QMimeData;
  // The HTML carries fragment markers; the paste keeps the marked fragment's markup, not the plain
  // "Red" also offered.
  html->setHtml(QStringLiteral(
      "<html><body>\r\n<!--StartFragment--><b>Red</b><!--EndFragment-->\r\n</body></html>"));
  html->setText(QStringLiteral("Red"));
  QApplication::clipboard()->setMimeData(html);
  QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor.text(), QStringLiteral("<b>Red</b>"));

  editor.clear();
  // A line break in plain text becomes <br> in the single-line editor and in the page line.
  QApplication::clipboard()->setText(QStringLiteral("x\ny"));
  QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor.text(), QStringLiteral("x<br>y"));
  QCOMPARE(QString::fromStdString(w.PageLine(3, 1)), QStringLiteral("{$PID}=编号：!:x<br>y"));

  editor.selectAll();
  // Cutting turns <br> back into CR LF on the clipboard and empties both the editor and the page
  // value.
  QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\r\ny"));
  QCOMPARE(editor.text(), QString());
  QCOMPARE(QString::fromStdString(w.PageLine(3, 1)), QStringLiteral("{$PID}=编号：!:"));
}

void WidgetTest::TheAutoFillButtonShowsOnlyTheFillCommands() {
  GridWindow w;
  // Reads LastGridMenu on each call, so it lists the menu shown last; separators are left out.
  auto captions = [&] {
    QStringList list;
    for (QAction* action : w.window.LastGridMenu()->actions()) {
      if (!action->isSeparator()) list << action->text();
    }
    return list;
  };
  // Opened as from the auto-fill button: its list, taken now, is compared below with the full
  // right-click menu.
  w.window.ShowGridMenu(QPoint(10, 10), true);
  QStringList fromButton = captions();
  QCOMPARE(fromButton.size(), 16);
  QCOMPARE(fromButton.front(), QStringLiteral("插入空档"));
  QVERIFY(!fromButton.contains(QStringLiteral("预览")));
  w.window.ShowGridMenu(QPoint(10, 10), false);  // right-click: everything again
  QCOMPARE(captions().size(), 27);
  QCOMPARE(captions().front(), QStringLiteral("添加图片"));
  QCOMPARE(captions().back(), QStringLiteral("从表格导入资料……"));
  QVERIFY(!fromButton.contains(QStringLiteral("从表格导入资料……")));
  // Hidden so that the popup does not stay open.
  w.window.LastGridMenu()->hide();
}

void WidgetTest::SearchStopsWhenStopIsPressed() {
  test::TestContext t;
  test::TempDir dir;
  Lines history;
  // Twenty pages with Catalog编号 Q0 to Q19, listed in history.txt as the files to search.
  for (int i = 0; i < 20; ++i) {
    const std::string page = dir / ("p" + std::to_string(i) + ".pgt");
    test::WriteLines(page, {"PGT FILE TYPE 3.0", "{Catalog编号}=Q" + std::to_string(i)});
    history.push_back(page);
  }
  WriteTextLines(t.context.appDir + "history.txt", history);
  SearchDialog dialog(t.context, nullptr);
  dialog.KeywordBox()->setText(QStringLiteral("q1"));
  dialog.RunSearch();  // case does not count: Q1 and Q10 to Q19
  // Of the twenty numbers, "q1" matches Q1 and Q10 to Q19: 1 + 10 = 11.
  QCOMPARE(dialog.Results()->count(), 11);
  QCOMPARE(QString::fromStdString(t.ui.messages.back()),
           QStringLiteral("[完毕] 搜索完毕，一共搜索了 20 个文件"));
  // After a run, Search is enabled again and Stop is not.
  QVERIFY(dialog.SearchButton()->isEnabled() && !dialog.StopButton()->isEnabled());

  // "停止" pressed while the search runs: it ends at its next check.
  QTimer::singleShot(0, dialog.StopButton(), &QPushButton::click);
  dialog.RunSearch();
  QCOMPARE(dialog.Results()->count(), 0);
  QCOMPARE(QString::fromStdString(t.ui.messages.back()),
           QStringLiteral("[完毕] 搜索完毕，一共搜索了 0 个文件"));

  // With the current page as scope the dialog searches nothing itself and only emits the keyword
  // as typed.
  dialog.CurrentPageScope()->setChecked(true);  // the page search is the window's
  QSignalSpy pageSearch(&dialog, &SearchDialog::PageSearchRequested);
  dialog.RunSearch();
  QCOMPARE(pageSearch.count(), 1);
  // front() is the first emission, and its front() is the first argument.
  QCOMPARE(pageSearch.front().front().toString(), QStringLiteral("q1"));
}

void WidgetTest::F5OpensTheOutputMenuFromTheGridAndThePageText() {
  GridWindow w;
  // The popup is taken before F5, so the test can check that it becomes visible.
  QMenu* popup = w.window.OutputPopup();
  w.Focus(3, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  // QTRY_VERIFY waits in case the popup is shown from a queued event.
  QTRY_VERIFY(popup->isVisible());
  QCOMPARE(popup->actions().front()->text(), QStringLiteral("预览单个页面"));
  popup->hide();

  QSignalSpy settings(&w.window.PageText(), &PageTextView::SettingsRequested);
  w.window.PageText().setFocus();
  QTest::keyClick(&w.window.PageText(), Qt::Key_F5);
  QTRY_VERIFY(popup->isVisible());
  QCOMPARE(settings.count(), 0);  // F5 is not a request to edit the settings
  popup->hide();
}

void WidgetTest::EffectsPathBoxesTakeBackspaceOnly() {
  // Plays nothing and counts Stop calls, so the test can see that erasing stopped the music.
  struct SilentPlayer final : MidiPlayer {
    int stops = 0;
    bool Play(const std::string&) override { return true; }
    void Stop() override { ++stops; }
  } player;
  test::TestContext t;
  test::TempDir dir;
  const std::string& app = t.context.appDir;
  test::WriteLines(app + "视觉效果.txt", {"无效果=没有效果"});
  test::WriteBytes(dir / "song.mid", "x");
  test::WriteBytes(dir / "bg.gif", "x");
  CatalogPage page;
  // The page names song.mid and bg.gif, both written next to the page path set below.
  page.ReplaceText({"PGT FILE TYPE 3.0", "{Catalog编号}=Q1", "{背景音乐}=song.mid",
                    "{背景图片}=bg.gif", "{detail}"});
  page.SetPath(dir / "p.pgt");
  EffectsDialog logic(t.context, player);
  EffectsDialogWidget dialog(logic, page, nullptr);
  dialog.show();

  // For both boxes, typing, pasting, Delete and an input-method commit must all leave the text as
  // it was; only Backspace changes it.
  for (QLineEdit* box : {dialog.PictureBox(), dialog.MusicBox()}) {
    const QString before = box->text();
    QVERIFY(!before.isEmpty());
    box->setFocus();
    // end(false) moves the caret to the end without selecting, so Backspace removes exactly the
    // last character.
    box->end(false);
    QTest::keyClicks(box, "abc");
    QApplication::clipboard()->setText(QStringLiteral("/tmp/other.gif"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("图片"));
    // Input-method text comes as a QInputMethodEvent, not as key events, so it is sent separately.
    QApplication::sendEvent(box, &composed);
    QCOMPARE(box->text(), before);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), before.chopped(1));
  }
  // The dialog's logic holds the same text as each box after the edits.
  QCOMPARE(QString::fromStdString(logic.Picture()), dialog.PictureBox()->text());
  QCOMPARE(QString::fromStdString(logic.Music()), dialog.MusicBox()->text());

  // Starts playback, which SilentPlayer reports as successful, so a later Stop can be seen.
  logic.Listen();
  const int stopsBefore = player.stops;
  dialog.MusicBox()->setFocus();
  // The second Backspace on the music box: "song.mid" lost "d" in the loop and now loses "i".
  QTest::keyClick(dialog.MusicBox(), Qt::Key_Backspace);  // erasing stops the music
  QVERIFY(player.stops > stopsBefore);
  QVERIFY(!logic.Playing());

  // OK writes the shortened names to the page: "bg.gif" minus one character is "bg.gi", "song.mid"
  // minus two is "song.m".
  dialog.accept();
  QVERIFY(QString::fromStdString(page.GetSetting("{背景图片}")).endsWith(QStringLiteral("bg.gi")));
  QVERIFY(QString::fromStdString(page.GetSetting("{背景音乐}")).endsWith(QStringLiteral("song.m")));
}






}  // namespace pagora

// The application object must exist before any widget; ErrorsOfCommandsAreShownAndTheProgramGoesOn
// also casts qApp to this type.
int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::WidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WidgetTest.moc"
