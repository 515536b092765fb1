// The main window's grid: its context menu, the drops onto it, the auto-fill button
// and the search.
#include <QMenu>

#include "app/DragButtons.h"
#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PageHistory.h"
#include "app/picture/PictureView.h"
#include "base/Paths.h"
#include "app/QtText.h"
#include "app/dialogs/SearchDialog.h"
#include "editor/BulkCommands.h"
#include "editor/GridCommands.h"
#include "editor/TableImport.h"
#include "generate/OutputRequest.h"

namespace pagora {

// Wires the grid view's signals and the auto-fill button to window handlers. It uses gridView_,
// history_ and autoFillButton_, so all three must exist before it is called.
void MainWindow::ConnectGridView() {
  // The grid calls this before an edit that needs a page. Page text longer than four characters
  // counts as an open page; otherwise the user is asked for one, and a false answer from
  // AskForPage is passed back as false.
  gridView_->ensurePage = [this] {
    if (session_.page.Text().size() > 4) return true;
    if (!AskForPage(session_)) return false;
    history_->Restart();  // what is typed next is the new page's first step
    return true;
  };
  // Typing into a cell is one step until the current cell changes.
  connect(gridView_, &GridView::CellSelected, history_, &PageHistory::EndTyping);
  connect(gridView_, &GridView::CellEdited, this, &MainWindow::CellEdited);
  connect(gridView_, &GridView::ContextMenuRequested, this,
          [this](const QPoint& at) { ShowGridMenu(at, false); });
  // The dropped paths are turned into std::string before Run, so the command captures its own copy
  // of the list.
  connect(gridView_, &GridView::PathsDropped, this, [this](const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(Ss(path));
    Run([this, files] { DropPathsCommand(session_, files); }, QStringLiteral("导入文件"));
  });
  connect(gridView_, &GridView::ItemDropped, this, [this](int target, bool picturesOnly) {
    const int current = session_.grid.CurrentItem();
    // Dropping an item onto its own cell does nothing, so no empty step is recorded.
    if (target == current) return;
    // current and target are copied into the command by value; picturesOnly picks both the kind of
    // swap and the step name.
    Run([=, this] { SwapItems(session_.grid, context_, current, target, picturesOnly); },
        picturesOnly ? QStringLiteral("交换图片") : QStringLiteral("交换资料"));
  });
  // Shared by a drop on a cell and a drop on the button. The cell picks the entry, and a cell with
  // no auto-fill entry runs nothing.
  auto runEntryFor = [this](int column, int row) {
    if (const GridMenuEntry* entry = AutoFillEntryForCell(column, row)) RunGridEntry(*entry);
  };
  connect(gridView_, &GridView::AutoFillDropped, this, runEntryFor);
  connect(autoFillButton_, &AutoFillButton::Clicked, this, [this] {
    ShowGridMenu(autoFillButton_->mapToGlobal(QPoint(0, autoFillButton_->height())), true);
  });
  // Dropping the button onto itself, rather than onto a cell, acts on the grid's current cell.
  connect(autoFillButton_, &DropButton::Dropped, this, [this, runEntryFor] {
    runEntryFor(session_.grid.CurrentColumn(), session_.grid.CurrentRow());
  });
}

void MainWindow::ShowGridMenu(const QPoint& globalPos, bool fromButton) {
  // The menu is rebuilt on every request because the entries shown depend on whether it came from
  // the button; the previous menu is deleted first.
  delete gridMenu_;
  gridMenu_ = new QMenu(this);
  gridMenu_->setToolTipsVisible(true);
  for (const GridMenuEntry& entry : GridMenuEntries()) {
    if (fromButton && entry.hiddenFromButton) continue;
    // An entry with no caption is a separator.
    if (!entry.caption) {
      gridMenu_->addSeparator();
      continue;
    }
    QAction* action = gridMenu_->addAction(QString::fromUtf8(entry.caption));
    connect(action, &QAction::triggered, this, [this, &entry] { RunGridEntry(entry); });
  }
  gridMenu_->popup(globalPos);
}

void MainWindow::RunGridEntry(const GridMenuEntry& entry) {
  // Table import always records kTableImportStep, the same step name the edit menu's table import
  // uses, so both routes show alike in the undo history. The other entries take their step name
  // from their caption.
  const QString step = entry.command == GridMenuCommand::ImportTable
                           ? kTableImportStep
                           : StepName(QString::fromUtf8(entry.caption ? entry.caption : ""));
  // Every case returns from the lambda, so exactly one action runs per entry.
  Run([this, &entry] {
    ProductGrid& grid = session_.grid;
    switch (entry.command) {
      case GridMenuCommand::AddPictures:
        return AddPicturesCommand(session_);
      case GridMenuCommand::InsertPictures:
        return InsertPicturesCommand(session_);
      case GridMenuCommand::InsertBlank:
        return InsertBlankItemCommand(session_);
      case GridMenuCommand::MoveTo:
        return MoveCommand(grid, context_);
      case GridMenuCommand::SwapPictures:
        return SwapCommand(grid, context_, true);
      case GridMenuCommand::SwapItems:
        return SwapCommand(grid, context_, false);
      case GridMenuCommand::ClearItem:
        return grid.ClearCurrentItem();
      case GridMenuCommand::DeleteItem:
        return grid.DeleteCurrentItem();
      case GridMenuCommand::WriteText:
        return OpenPictureView(grid.CurrentItem());
      case GridMenuCommand::RefreshPicture:
        // Both picture cases check ItemCount first, so on an empty grid they do nothing.
        if (grid.ItemCount() > 0) {
          const int k = grid.CurrentItem();
          grid.RefreshThumbnail(k, grid.Item(k).picture);
        }
        return;
      case GridMenuCommand::OpenPicture:
        // The file opens only when the current item has a picture path.
        if (grid.ItemCount() > 0 && !grid.Item(grid.CurrentItem()).picture.empty()) {
          shell_.OpenPath(grid.Item(grid.CurrentItem()).picture);
        }
        return;
      case GridMenuCommand::Preview:
        return OutputPage(int(PageOutputRequest::Preview));
      case GridMenuCommand::ImportTable:
        return ImportTableCommand(grid, context_);
      case GridMenuCommand::Bulk:
        return RunBulkCommand(grid, context_, entry.bulk);
    }
  }, step);
}

void MainWindow::OpenPictureView(int item) {
  ProductGrid& grid = session_.grid;
  // Items are numbered from 1: with three items, 1 to 3 open, while 0 or 4 return silently.
  if (item < 1 || item > grid.ItemCount()) return;
  const std::string path = grid.Item(item).picture;
  if (path.empty()) {
    context_.ui.Inform("写字到图片", "第" + std::to_string(item) + "个资料还没有图片。");
    return;
  }
  // A path that is set but whose file is gone gets a warning, not the information message above.
  if (!FileExists(path)) {
    context_.ui.Warn("写字到图片", "图片文件不存在：" + path);
    return;
  }
  ProductGridLink link(grid);
  // The view runs modally through exec, so link and view live only for this call and the window
  // waits until the view closes.
  TPictureView view(context_, grid, link, item, path, this);
  view.setWindowState(Qt::WindowMaximized);
  view.exec();
}

void MainWindow::ShowSearchDialog() {
  // The dialog is made once and reused. The connection below is therefore made only once, and one
  // request never starts two searches.
  if (!searchDialog_) {
    searchDialog_ = new SearchDialog(context_, this);
    // Queued: the page search is a command of its own, run once the dialog (and the
    // command that showed it) has ended.
    connect(
        searchDialog_, &SearchDialog::PageSearchRequested, this,
        [this](const QString& word) {
          Run([this, word] {
            // Focus moves to the grid only when Find reports a hit.
            if (pageSearch_.Find(session_.grid, context_, Ss(word), false)) gridView_->setFocus();
          });
        },
        Qt::QueuedConnection);
  }
  // The dialog gets the open book's path, or an empty string when no book is open.
  searchDialog_->Open(session_.book.HasBook() ? session_.book.Path() : std::string());
}

void MainWindow::SearchOn() {
  // Does nothing until the dialog has been opened and holds a keyword. It passes true as Find's
  // last argument, where the dialog's request passes false.
  if (!searchDialog_ || searchDialog_->Keyword().isEmpty()) return;
  if (pageSearch_.Find(session_.grid, context_, Ss(searchDialog_->Keyword()), true)) {
    gridView_->setFocus();
  }
}

}  // namespace pagora
