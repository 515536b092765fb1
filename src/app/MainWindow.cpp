#include "app/MainWindow.h"

#include "document/ProgramOptions.h"
#include "output/WebPictures.h"

#include "app/PagoraApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/GridView.h"
#include "app/PageHistory.h"
#include "app/PageListIcons.h"
#include "app/PageTextView.h"
#include "app/ProgressOverlay.h"
#include "app/QtText.h"
#include "base/Paths.h"
#include "base/UserError.h"
#include "base/Strings.h"
#include "editor/AppFlows.h"
#include "editor/BookOperations.h"
#include "editor/GridCommands.h"
#include "editor/ProductGrid.h"
#include "editor/SaveFlows.h"
#include "generate/Templates.h"

namespace pagora {

bool CtrlHeld() {
  return QApplication::keyboardModifiers() & Qt::ControlModifier;
}

MainWindow::MainWindow(const MainWindowOptions& options)
    : ui_(this),
      context_{ui_, clock_, ids_, options.appDir, shell_},
      session_(context_),
      options_(options) {
  setWindowTitle(QStringLiteral("Pagora 2012"));
  setWindowIcon(QIcon(Qs(options.appDir + "pagora.png")));
  // Pictures of pages are laid out for this screen, as the user sees them.
  const QSize desktop =
      QApplication::primaryScreen() ? QApplication::primaryScreen()->size() : QSize(1280, 1024);
  renderers_ = std::make_unique<WebEngineRendererFactory>(desktop.width(), desktop.height());
  context_.renderers = renderers_.get();
  context_.inquiryForm = ReadProgramOption(context_.appDir, kInquiryFormOption);
  context_.pictureSizing = ReadPictureSizing(context_.appDir);
  // The window decodes the thumbnails of the rows on screen itself (ThumbnailCache).
  session_.grid.SetThumbnailsEnabled(false);
  history_ = new PageHistory(session_, this);

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->addWidget(BuildBookPanel());
  splitter_->addWidget(BuildGridPanel());
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({260, 600});
  setCentralWidget(splitter_);

  // The status bar: the hint of the control under the mouse, then two small panels.
  hintPanel_ = new QLabel(this);
  // 650 pixels wide when there is room; a narrow window gives some of it to the
  // output's panel.
  hintPanel_->setMinimumWidth(300);
  auto* middle = new QLabel(this);
  middle->setMinimumWidth(120);
  auto* last = new QLabel(this);
  last->setMinimumWidth(50);
  statusBar()->addWidget(hintPanel_, 1);
  // Where the last output went, with a way there: no file manager may have opened it.
  deliveredPanel_ = new QLabel(this);
  deliveredPanel_->setTextFormat(Qt::RichText);
  deliveredPanel_->hide();
  connect(deliveredPanel_, &QLabel::linkActivated, this, [this] { shell_.OpenPath(delivered_); });
  statusBar()->addWidget(deliveredPanel_);
  statusBar()->addPermanentWidget(middle);
  statusBar()->addPermanentWidget(last);

  BuildMenus();
  BuildOutputPopup();
  // F5 is "输出" wherever the keys are, the grid's editors and the page text included.
  auto* output = new QShortcut(QKeySequence(Qt::Key_F5), this);
  output->setContext(Qt::WindowShortcut);
  connect(output, &QShortcut::activated, this, &MainWindow::ShowOutputPopup);
  RefreshAll();
}

bool MainWindow::event(QEvent* event) {
  // The hint of the control under the mouse goes into its own panel; as the status
  // bar's passing message it would be drawn over the output's panel.
  if (event->type() == QEvent::StatusTip) {
    hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::ShowOutputPopup() {
  UpdateOutputMenus();
  // Under the button when it is on screen, else where the keys are.
  const QPoint at = outputButton_->isVisible()
                        ? outputButton_->mapToGlobal(QPoint(0, outputButton_->height()))
                        : mapToGlobal(rect().center());
  outputPopup_->popup(at);
}

MainWindow::~MainWindow() = default;

void MainWindow::SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void MainWindow::StartWith(std::vector<std::string> arguments) {
  arguments_ = std::move(arguments);
  // Handled once the window is on screen, as the window's first event.
  QTimer::singleShot(0, this, [this] { Run([this] { DeferredStart(); }); });
  if (options_.browserPane) QTimer::singleShot(0, this, &MainWindow::ShowBrowserPane);
}

void MainWindow::Run(const std::function<void()>& command, const QString& step) {
  // A command that waits for the web renderer or searches files lets the window's
  // events through; another command must not start inside it.
  if (running_) {
    QApplication::beep();
    return;
  }
  running_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{running_};
  history_->BeforeCommand();
  try {
    command();
  } catch (const Cancelled& stopped) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    progress_->hide();
    QMessageBox::information(this, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(stopped.what()));
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowError(QStringLiteral("未知错误。"));
  }
  // A command that failed half-way may still have changed the page: that too can be
  // taken back.
  history_->AfterCommand(step);
  RefreshAll();
  // After a command, its message boxes and dialogs, the keyboard is back on the grid's
  // current cell, never on a button or the browser pane.
  QWidget* focus = focusWidget();
  if (!QApplication::activeModalWidget() && focus != gridView_ && !gridView_->isAncestorOf(focus)) {
    gridView_->setFocus(Qt::OtherFocusReason);
  }
}

void MainWindow::UndoStep(bool forwards) {
  if (running_) {
    QApplication::beep();
    return;
  }
  // What is being taken back or done again is said while it happens (a step that
  // reloads a long page takes a moment) and stays said afterwards.
  const QString name = forwards ? history_->Stack().redoText() : history_->Stack().undoText();
  if (!name.isEmpty()) {
    hintPanel_->setText((forwards ? QStringLiteral("重做：") : QStringLiteral("撤销：")) + name);
    hintPanel_->repaint();
  }
  if (forwards ? history_->Redo() : history_->Undo()) RefreshAll();
}

void MainWindow::ShowError(const QString& message) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  progress_->hide();
  QMessageBox::critical(this, QString::fromUtf8(kApplicationTitle), message);
}

void MainWindow::CellEdited(int column, int row) {
  // Typing must stay quick on long pages: only the changed line is shown again.
  pageText_->LinesChanged();
  // The first change of a saved page: its entry in the page list shows it.
  if (session_.page.IsModified() != saveButton_->isEnabled()) RefreshPageList();
  saveButton_->setEnabled(session_.page.IsModified());
  history_->Typed(column, row);
  // The write may have changed more than that line (a repaired page).
  if (session_.page.Text().size() != shownLineCount_) RefreshAll();
}

void MainWindow::RefreshAll() {
  // A page is known by its file, or for an unsaved one by its name. The view draws
  // the page's own lines: no copy of them is kept or compared.
  std::string shownPage = session_.page.Path() + "\n" + session_.page.DisplayName();
  const bool samePage = shownPage == shownPage_;
  pageText_->ShowPageLines(session_.page.Text(), samePage);
  shownLineCount_ = session_.page.Text().size();
  shownPage_ = std::move(shownPage);
  // Another page starts at its top, whatever its current cell.
  if (!samePage) followedCell_ = {session_.grid.CurrentColumn(), session_.grid.CurrentRow()};
  bookPanel_->setTitle(Qs(session_.panelCaption));
  ShowPageTemplate();
  saveButton_->setEnabled(session_.page.IsModified());
  UpdateUndoActions();
  RefreshPageList();
  gridView_->Refresh();
  // Commands move the current cell too (search, F3, undo, a new item).
  FollowCurrentCell();
}

void MainWindow::FollowCurrentCell() {
  const std::pair<int, int> cell{session_.grid.CurrentColumn(), session_.grid.CurrentRow()};
  if (cell == followedCell_) return;
  followedCell_ = cell;
  if (const auto line = session_.grid.PageLineOfCell(cell.first, cell.second)) {
    pageText_->ShowLine(int(*line));
  }
}

void MainWindow::ShowPageTemplate() {
  if (session_.page.Text().size() <= 4) return;  // no page: the box keeps the last choice
  const QString name = Qs(std::string(Trim(session_.page.GetSetting("{输出风格}"))));
  if (templateBox_->currentText() == name) return;
  // A template the box does not list (removed, or named by hand) shows as no choice.
  templateBox_->setCurrentIndex(templateBox_->findText(name));
}

int MainWindow::OpenPageRow() const {
  // The open page is the entry of its name while it is still that file: after "另存为"
  // it is saved elsewhere, and the entry is no longer what the grid shows.
  const std::string& current = session_.page.DisplayName();
  const std::string& path = session_.page.Path();
  if (current.empty() || (!path.empty() && FileNameOf(path) != current)) return -1;
  for (int row = 0; row < pageList_->count(); ++row) {
    if (Ss(pageList_->item(row)->text()) == current) return row;
  }
  return -1;
}

void MainWindow::RefreshPageList() {
  if (session_.pageList != shownPageList_) {
    shownPageList_ = session_.pageList;
    const int selected = pageList_->currentRow();
    pageList_->clear();
    for (const std::string& name : session_.pageList) pageList_->addItem(Qs(name));
    if (selected >= 0 && selected < pageList_->count()) pageList_->setCurrentRow(selected);
  }
  // Which entry is the default page and which one is open, saved or not, changes with
  // most commands: the marks are drawn again each time (eight icons, kept).
  for (int row = 0; row < pageList_->count(); ++row) {
    QListWidgetItem* item = pageList_->item(row);
    PageEntryLook look;
    look.page = ToUpperAscii(ExtensionOf(Ss(item->text()))) == ".PGT";
    look.defaultPage = IsDefaultPage(session_, size_t(row));
    look.current = row == OpenPageRow();
    look.modified = look.current && session_.page.IsModified();
    item->setIcon(PageEntryIcon(*style(), look));
    item->setToolTip(PageEntryHint(look));
    QFont font = item->font();
    font.setBold(look.current);
    item->setFont(font);
  }
  const int row = pageList_->currentRow();
  defaultPageBox_->setChecked(row >= 0 && IsDefaultPage(session_, size_t(row)));
}

std::optional<std::string> MainWindow::SelectedEntry() const {
  const QListWidgetItem* item = pageList_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return Ss(item->text());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool close = false;  // stays so when a command is still running
  Run([&] { close = CloseQuery(session_); });
  if (!close) {
    event->ignore();
    return;
  }
  midi_.Stop();
  CleanUpOnClose(session_);
  event->accept();
}

}  // namespace pagora
