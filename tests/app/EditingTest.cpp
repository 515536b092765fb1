// The clerk's editing in the window, driven by real key, mouse and drop events: undo
// and redo of every kind of change, Tab and Enter between the fields, text dropped
// from another program. Runs under QT_QPA_PLATFORM=offscreen.
#include <QClipboard>
#include <QMenuBar>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QMessageBox>
#include <QFileDialog>
#include <QStatusBar>
#include <QLabel>

#include "base/Gb18030.h"
#include "app/CellEditors.h"
#include "app/GridModel.h"
#include "app/PageHistory.h"
#include "app/PagoraApplication.h"
#include "app/dialogs/PageSettingsDialog.h"
#include "base/TextFile.h"
#include "editor/AppFlows.h"
#include "editor/PageFlows.h"
#include "editor/SaveFlows.h"
#include "WidgetSupport.h"

namespace pagora {

class EditingTest : public QObject {
  Q_OBJECT

 private slots:
  void UndoAndRedoTakeEveryChangeBackByteForByte();
  void TypingIsOneStepPerCellAndSavingKeepsTheHistory();
  void TheTemplateSelectorSetsThePagesTemplate();
  void TabAndEnterMoveBetweenTheFields();
  void TextDroppedFromAnotherProgramLandsInTheCellUnderThePointer();
  void ThePageTextFollowsTheCurrentCell();
  void APriceListImportIsOneStep();
};

namespace {

// Keys as a user types them: to whatever has the keyboard.
void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY(target != nullptr);
  QTest::keyClick(target, key, modifiers);
}

void Undo() { Keys(Qt::Key_Z, Qt::ControlModifier); }
void Redo() { Keys(Qt::Key_Y, Qt::ControlModifier); }

// Every cell the window's grid shows is what a grid freshly read from `text` shows.
bool GridShowsText(GridWindow& w, const Lines& text, std::string& why) {
  CatalogPage page;
  page.ReplaceText(text);
  page.SetPath(w.window.Session().page.Path());
  ProductGrid fresh(page, w.t.context);
  fresh.SetThumbnailsEnabled(false);
  fresh.FillGridFromPage();
  const ProductGrid& shown = w.window.Session().grid;
  if (fresh.RowCount() != shown.RowCount() ||
      w.grid.Model().rowCount() != GridModel::ModelRow(fresh.RowCount())) {
    why = "rows " + std::to_string(shown.RowCount()) + " instead of " +
          std::to_string(fresh.RowCount());
    return false;
  }
  for (int row = 1; row < fresh.RowCount(); ++row) {
    for (int column = 0; column < ProductGrid::kColumns; ++column) {
      if (column == 1 && row % ProductGrid::kRowsPerItem != 0) continue;  // the thumbnail
      const QString model =
          w.grid.Model().data(w.grid.Model().index(GridModel::ModelRow(row), column), Qt::DisplayRole).toString();
      if (fresh.CellText(column, row) != shown.CellText(column, row) ||
          model.toStdString() != fresh.CellText(column, row)) {
        why = "cell " + std::to_string(column) + "," + std::to_string(row) + ": " +
              shown.CellText(column, row) + " instead of " + fresh.CellText(column, row);
        return false;
      }
    }
  }
  return true;
}

// The page text view shows `text`, line for line.
bool TextViewShows(GridWindow& w, const Lines& text) {
  const PageTextView& view = w.window.PageText();
  if (view.LineCount() != int(text.size())) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (view.LineText(int(i)) != QString::fromStdString(text[i])) return false;
  }
  return true;
}

// Runs an entry of the grid's context menu, answering its question.
void RunGridMenu(GridWindow& w, const char* caption, const QString& input = {},
                 const QString& click = {}) {
  w.window.ShowGridMenu(w.grid.mapToGlobal(QPoint(10, 10)), false);
  QAction* action = FindAction(w.window.LastGridMenu(), QString::fromUtf8(caption));
  QVERIFY2(action != nullptr, caption);
  w.window.LastGridMenu()->close();
  ModalCloser closer;
  closer.input = input;
  closer.click = click;
  if (!input.isNull() || !click.isEmpty()) closer.Arm();
  action->trigger();
}

}  // namespace

void EditingTest::UndoAndRedoTakeEveryChangeBackByteForByte() {
  GridWindow w;
  test::WriteJpeg(w.dir / "c.jpg", 8, 8);
  // A saved page, so that the history knows the state of its file.
  const std::string path = w.dir / "p.pgt";
  w.window.Session().page.SaveText(path);
  w.window.Run([&] { OpenSessionPage(w.window.Session(), path); });
  QVERIFY(!w.window.Session().page.IsModified());
  QVERIFY(!w.window.UndoAction()->isEnabled());

  struct Step {
    const char* change;
    std::function<void()> make;
  };
  const Step steps[] = {
      {"typing", [&] {
         w.Focus(3, 1);
         QTest::keyClicks(QApplication::focusWidget(), "A-1");
       }},
      {"paste into another cell", [&] {
         QApplication::clipboard()->setText(QStringLiteral("两行\r\n文字"));
         w.Focus(5, 1);
         Keys(Qt::Key_V, Qt::ControlModifier);
       }},
      {"cut", [&] {
         w.Focus(3, 1);
         w.grid.Values().selectAll();
         Keys(Qt::Key_X, Qt::ControlModifier);
       }},
      {"bulk fill", [&] { RunGridMenu(w, "自动输入固定价格", QStringLiteral("9.5")); }},
      {"swap", [&] { RunGridMenu(w, "交换资料顺序……", QStringLiteral("1 2")); }},
      {"import", [&] {
         w.window.Run([&] { DropPathsCommand(w.window.Session(), {w.dir / "c.jpg"}); });
       }},
      {"move", [&] {
         w.Focus(3, ProductGrid::FirstRowOfItem(3));
         RunGridMenu(w, "移动到……", QStringLiteral("1"));
       }},
      {"insert", [&] { RunGridMenu(w, "插入空档"); }},
      {"delete", [&] { RunGridMenu(w, "删除当前资料", {}, QStringLiteral("是")); }},
      {"settings dialog", [&] {
         QTimer::singleShot(0, [] {
           auto* dialog = qobject_cast<PageSettingsDialog*>(QApplication::activeModalWidget());
           if (!dialog) return;
           dialog->RowEdit(1)->setText("Q-77");            // the catalog number
           dialog->RowEdit(15)->setText("order@example.com");  // the order address
           dialog->accept();
         });
         w.window.Run([&] { w.window.EditPageSettings(); });
       }},
      {"template", [&] {
         QComboBox* box = w.window.TemplateBox();
         const int other = box->currentIndex() == 0 ? 1 : 0;
         box->setCurrentIndex(other);
         emit box->activated(other);
       }},
      {"delete all", [&] {
         ModalCloser yes;
         yes.click = QStringLiteral("是");
         yes.Arm();
         QApplication::setActiveWindow(&w.window);  // as the window manager does
         w.grid.setFocus();
         Keys(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
       }},
  };
  std::vector<Lines> texts{w.window.Session().page.Text()};
  for (const Step& step : steps) {
    step.make();
    QApplication::processEvents();
    const Lines& now = w.window.Session().page.Text();
    QVERIFY2(now != texts.back(), step.change);  // each step really changed the page
    texts.push_back(now);
  }
  QCOMPARE(w.window.Session().grid.ItemCount(), 1);  // "删除全部" left one empty item

  // Back, step by step, to the file's text; then forth again to the end.
  std::string why;
  QApplication::setActiveWindow(&w.window);
  for (size_t i = texts.size() - 1; i > 0; --i) {
    w.grid.setFocus();
    Undo();
    QVERIFY2(w.window.Session().page.Text() == texts[i - 1], steps[i - 1].change);
    QVERIFY2(GridShowsText(w, texts[i - 1], why), (steps[i - 1].change + (": " + why)).c_str());
    QVERIFY2(TextViewShows(w, texts[i - 1]), steps[i - 1].change);
    QCOMPARE(w.window.Session().page.IsModified(), i - 1 != 0);
    if (i == texts.size() - 1) {  // the status bar says what was taken back
      bool said = false;
      for (QLabel* label : w.window.statusBar()->findChildren<QLabel*>()) {
        said |= label->text().startsWith(QStringLiteral("撤销："));
      }
      QVERIFY(said);
    }
  }
  QVERIFY(!w.window.UndoAction()->isEnabled());
  QVERIFY(ReadTextLines(path).lines == texts[0]);  // undoing never writes the file
  for (size_t i = 1; i < texts.size(); ++i) {
    Redo();
    QVERIFY2(w.window.Session().page.Text() == texts[i], steps[i - 1].change);
    QVERIFY2(GridShowsText(w, texts[i], why), (steps[i - 1].change + (": " + why)).c_str());
    QVERIFY2(TextViewShows(w, texts[i]), steps[i - 1].change);
  }
  QVERIFY(!w.window.RedoAction()->isEnabled());
  QVERIFY(w.window.Session().page.IsModified());
  // The page text view shows what the page holds.
  QCOMPARE(w.window.PageText().LineCount(), int(w.window.Session().page.Text().size()));
}

void EditingTest::TypingIsOneStepPerCellAndSavingKeepsTheHistory() {
  GridWindow w;
  const std::string path = w.dir / "p.pgt";
  w.window.Session().page.SaveText(path);
  w.window.Run([&] { OpenSessionPage(w.window.Session(), path); });
  const Lines opened = w.window.Session().page.Text();

  w.Focus(3, 1);
  QTest::keyClicks(QApplication::focusWidget(), "ab");
  Keys(Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "c");
  QCOMPARE(w.window.UndoAction()->text(), QStringLiteral("撤销 输入"));
  // Ctrl+Z while the name's editor has the keys: the page's undo, not the editor's.
  QVERIFY(w.grid.Values().hasFocus());
  Undo();
  QCOMPARE(w.window.Session().grid.CellText(5, 1), std::string());
  QCOMPARE(w.window.Session().grid.CellText(3, 1), std::string("ab"));
  QCOMPARE(w.window.Session().grid.CurrentColumn(), 5);  // where the undone typing was
  Undo();
  QCOMPARE(w.window.Session().page.Text(), opened);
  QVERIFY(!w.window.Session().page.IsModified());
  Redo();
  QCOMPARE(w.window.Session().grid.CellText(3, 1), std::string("ab"));

  // Typing after an undo: the redo step goes, and the typing can be taken back at once
  // (Ctrl+Z in the editor that is still open).
  Undo();
  QVERIFY(w.window.RedoAction()->isEnabled());
  w.Focus(3, 2);
  QTest::keyClicks(QApplication::focusWidget(), "5");
  QVERIFY(!w.window.RedoAction()->isEnabled());
  QVERIFY(w.window.UndoAction()->isEnabled());
  QCOMPARE(w.window.UndoAction()->text(), QStringLiteral("撤销 输入"));
  Undo();
  QCOMPARE(w.window.Session().page.Text(), opened);
  Redo();
  QCOMPARE(w.window.Session().grid.CellText(3, 2), std::string("5"));
  Undo();
  w.Focus(3, 1);
  QTest::keyClicks(QApplication::focusWidget(), "ab");

  // Saving marks the state of the file and keeps the history.
  w.window.Run([&] { SavePage(w.window.Session()); });
  QVERIFY(!w.window.Session().page.IsModified());
  QVERIFY(w.window.UndoAction()->isEnabled());
  const Lines saved = w.window.Session().page.Text();
  Undo();
  QVERIFY(w.window.Session().page.IsModified());
  Redo();
  QCOMPARE(w.window.Session().page.Text(), saved);
  QVERIFY(!w.window.Session().page.IsModified());
  QVERIFY(ReadTextLines(path).lines == saved);

  // Closing the page ends its history.
  w.window.Run([&] { ClosePage(w.window.Session()); });
  QVERIFY(!w.window.UndoAction()->isEnabled());
  QVERIFY(!w.window.RedoAction()->isEnabled());
}

void EditingTest::TheTemplateSelectorSetsThePagesTemplate() {
  GridWindow w;
  QComboBox* box = w.window.TemplateBox();
  QVERIFY(box->count() >= 2);
  const int index = box->findText(QStringLiteral("简洁列表"));
  QVERIFY(index >= 0);
  box->setCurrentIndex(index);
  emit box->activated(index);
  QCOMPARE(w.window.Session().page.GetSetting("{输出风格}"), std::string("简洁列表"));
  // A page opened with another template shows its own.
  Lines other = w.window.Session().page.Text();
  AssignKey(other, "{输出风格}", "大图展示");
  const std::string path = w.dir / "big.pgt";
  test::WriteLines(path, other);
  w.window.Run([&] {
    w.window.Session().page.SetModified(false);
    OpenSessionPage(w.window.Session(), path);
  });
  QCOMPARE(box->currentText(), QStringLiteral("大图展示"));
  Undo();  // a new history: nothing to take back
  QCOMPARE(w.window.Session().page.GetSetting("{输出风格}"), std::string("大图展示"));
}

void EditingTest::TabAndEnterMoveBetweenTheFields() {
  GridWindow w;
  const ProductGrid& grid = w.window.Session().grid;
  auto at = [&](int column, int row) {
    return grid.CurrentColumn() == column && grid.CurrentRow() == row;
  };
  w.Focus(3, 1);
  Keys(Qt::Key_Tab);
  QVERIFY(at(5, 1));
  QVERIFY(w.grid.Values().hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "N");
  QCOMPARE(grid.CellText(5, 1), std::string("N"));
  Keys(Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(at(3, 1));
  Keys(Qt::Key_Return);  // down to the price
  QVERIFY(at(3, 2));
  QVERIFY(w.grid.Values().hasFocus());
  for (int i = 0; i < 4; ++i) Keys(Qt::Key_Tab);  // unit, weight, specification, description
  QVERIFY(at(3, 4));
  QVERIFY(w.grid.Description().hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "a");
  Keys(Qt::Key_Return);  // a line break in the description
  QTest::keyClicks(QApplication::focusWidget(), "b");
  QCOMPARE(grid.CellText(3, 4), std::string("a<br>b"));
  Keys(Qt::Key_Tab);  // past the item's last field: the next item's number
  QVERIFY(at(3, 7));
  QVERIFY(w.grid.Values().hasFocus());
  Keys(Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(at(3, 4));
  // A field reached with Tab has its text selected: typing replaces it.
  Keys(Qt::Key_Backtab, Qt::ShiftModifier);  // back to 规格
  QTest::keyClicks(QApplication::focusWidget(), "M");
  Keys(Qt::Key_Tab);
  Keys(Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(w.grid.Values().selectedText(), QStringLiteral("M"));
  QTest::keyClicks(QApplication::focusWidget(), "K");
  QCOMPARE(grid.CellText(5, 3), std::string("K"));
  // The Edit menu's copy and paste serve the cell, though the menu bar has the keys.
  w.grid.Values().selectAll();
  w.window.menuBar()->setFocus(Qt::MenuBarFocusReason);  // Alt, as a keyboard user does
  QMenu* edit = w.window.menuBar()->findChildren<QMenu*>().value(1);
  QVERIFY(edit && edit->title() == QStringLiteral("编辑"));
  FindAction(edit, QStringLiteral("复制"))->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("K"));

  // From the picture the keys go to a field, never out of the grid.
  w.Focus(1, 7);
  QVERIFY(w.grid.hasFocus());
  Keys(Qt::Key_Tab);
  QVERIFY(at(3, 7));
  QVERIFY(w.grid.isAncestorOf(QApplication::focusWidget()));
}

void EditingTest::TextDroppedFromAnotherProgramLandsInTheCellUnderThePointer() {
  GridWindow w;
  struct Case {
    int column, row;
    QString dropped;
    const char* stored;
  };
  const Case cases[] = {{5, 7, QStringLiteral("拖入的名称"), "拖入的名称"},
                        {3, 10, QStringLiteral("第一行\r\n第二行"), "第一行<br>第二行"}};
  for (const Case& c : cases) {
    // Another program is active while its text is dragged; nothing of ours has the keys.
    QApplication::setActiveWindow(nullptr);
    w.window.PageText().setFocus();
    QApplication::processEvents();
    const QModelIndex index = w.grid.Model().index(GridModel::ModelRow(c.row), c.column);
    w.grid.scrollTo(index);
    const QPoint point = w.grid.visualRect(index).center();
    QMimeData data;
    data.setText(c.dropped);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid.viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid.viewport(), &move);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid.viewport(), &drop);
    QCOMPARE(w.window.Session().grid.CellText(c.column, c.row), std::string(c.stored));
    const std::string line = w.PageLine(c.column, c.row);
    QVERIFY2(line.ends_with(c.stored), line.c_str());
  }
}

void EditingTest::ThePageTextFollowsTheCurrentCell() {
  GridWindow w;
  auto shownLine = [&] { return w.window.PageText().CaretLine(); };
  auto lineOf = [&](int column, int row) {
    return int(*w.window.Session().grid.PageLineOfCell(column, row));
  };
  // A command that moves the current cell, as search and F3 do.
  w.window.Run([&] { w.window.Session().grid.SetCurrentCell(5, 9); });
  QCOMPARE(shownLine(), lineOf(5, 9));
  w.Focus(3, 2);
  Keys(Qt::Key_Tab);  // keys
  QCOMPARE(shownLine(), lineOf(5, 2));
  QTest::keyClicks(QApplication::focusWidget(), "kg");
  w.window.Run([&] { w.window.Session().grid.SetCurrentCell(3, 7); });
  QCOMPARE(shownLine(), lineOf(3, 7));
  Undo();  // back where the undone typing was
  QCOMPARE(shownLine(), lineOf(5, 2));
}

// "从表格导入资料……" of the edit menu: the file chosen, the summary in a box, and the
// whole import taken back by one undo.
void EditingTest::APriceListImportIsOneStep() {
  GridWindow w;
  w.Focus(3, 1);
  QTest::keyClicks(QApplication::focusWidget(), "A1");
  w.Focus(3, ProductGrid::FirstRowOfItem(2));
  QTest::keyClicks(QApplication::focusWidget(), "A2");
  w.Focus(3, 1);
  const Lines before = w.window.Session().page.Text();
  test::WriteBytes(w.dir / "价格表.csv", EncodeGb18030("春季报价,,\r\n编号,单价,名称\r\nA1,9.90,杯\r\nA2,¥3.50,碗\r\n"));
  QString summary;
  const QString table = QString::fromStdString(w.dir / "价格表.csv");
  std::function<void()> answer = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(table);
      QMetaObject::invokeMethod(dialog, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      summary = box->text();
      box->close();
      return;
    }
    QTimer::singleShot(10, answer);
  };
  QTimer::singleShot(0, answer);
  QAction* import = nullptr;
  for (QAction* action : w.window.menuBar()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("从表格导入资料……")) import = action;
  }
  QVERIFY(import);
  import->trigger();
  QCOMPARE(summary, QStringLiteral("已更新 2 个商品，新增 0 个商品。表格前 1 行是标题，没有导入。"));
  QCOMPARE(w.window.Session().grid.Item(2).Field(ItemField::Price).value, std::string("3.50"));
  QCOMPARE(w.window.UndoAction()->text(), QStringLiteral("撤销 从表格导入"));
  QApplication::setActiveWindow(&w.window);
  w.grid.setFocus();
  Undo();
  QVERIFY(w.window.Session().page.Text() == before);
  std::string why;
  QVERIFY2(GridShowsText(w, before, why), why.c_str());
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PagoraApplication app(argc, argv);
  pagora::EditingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "EditingTest.moc"
