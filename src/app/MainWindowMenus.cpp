/*
 * Builds the window's menu bar, the output popup and the labels and enabled states of the undo,
 * redo and output items. Most items go through AddCommand, which ties a caption, an optional
 * shortcut and a step name to a command and runs it through Run. The quit, about, panel toggle and
 * cut/copy/paste items are connected directly instead. The output menus are filled from the
 * OutputKinds and PictureSizingChoices tables. Their page and book submenus sit in two-slot
 * arrays, menu bar in slot 0 and popup in slot 1, which UpdateOutputMenus enables together
 * whenever either menu is about to show.
 */
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include "app/CellEditors.h"
#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PageHistory.h"
#include "app/QtText.h"
#include "base/Paths.h"
#include "document/PageRepair.h"
#include "editor/AppFlows.h"
#include "editor/BookOperations.h"
#include "editor/BulkCommands.h"
#include "editor/GridCommands.h"
#include "editor/InquiryQuote.h"
#include "output/OutputKinds.h"
#include "editor/TableImport.h"
#include "editor/MenuState.h"
#include "editor/OutputCommands.h"
#include "editor/SaveFlows.h"
#include "generate/OutputRequest.h"
#include "output/BookOutput.h"
#include "output/WebPictures.h"

namespace pagora {

// The step name defaults to the caption passed through StepName. command is copied into the
// connection, so the caller's std::function may go out of scope.
QAction* MainWindow::AddCommand(QMenu* menu, const QString& caption, std::function<void()> command,
                                const QKeySequence& key, const QString& stepName) {
  QAction* action = menu->addAction(caption);
  if (!key.isEmpty()) action->setShortcut(key);
  const QString step = stepName.isEmpty() ? StepName(caption) : stepName;
  connect(action, &QAction::triggered, this, [this, command, step] { Run(command, step); });
  return action;
}

void MainWindow::AddPageOutput(QMenu* menu, const OutputKind& kind, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  switch (kind.pagePicture) {
    case PagePicture::None:
      singlePageActions_.push_back(AddCommand(menu, text, [this, r = *kind.page] { OutputPage(int(r)); }));
      break;
    case PagePicture::OneImage:
      // The two PagePictures flags pick the form by case: (true, false) one image, (false, false)
      // paged, (false, true) PDF.
      AddCommand(menu, text, [this] { PagePictures(true, false); });
      break;
    case PagePicture::Paged:
      AddCommand(menu, text, [this] { PagePictures(false, false); });
      break;
    case PagePicture::Pdf:
      AddCommand(menu, text, [this] { PagePictures(false, true); });
      break;
  }
}

// The call order sets the menu-bar order: file, edit, view, book, output, templates, settings,
// tools, help.
void MainWindow::BuildMenus() {
  BuildFileMenu();
  BuildEditMenu();
  // The upper panel, which a double-click on a label cell also hides and shows.
  QMenu* view = menuBar()->addMenu(QStringLiteral("查看"));
  upperPanelAction_ = view->addAction(QStringLiteral("上部面板"));
  upperPanelAction_->setCheckable(true);
  // Starts checked to match the panel, which is visible when built; from then on toggled drives
  // setVisible both ways.
  upperPanelAction_->setChecked(true);
  connect(upperPanelAction_, &QAction::toggled, bookPanel_, &QWidget::setVisible);

  QMenu* book = menuBar()->addMenu(QStringLiteral("目录册"));
  AddCommand(book, QStringLiteral("打开已有目录册……"), [this] { OpenCommand(session_, 2); });
  AddCommand(book, QStringLiteral("新建目录册"), [this] { NewBook(); });
  AddCommand(book, QStringLiteral("导入外部文件到目录册"),
             [this] { ImportFileIntoBook(session_); });
  AddCommand(book, QStringLiteral("修改目录册信息……"), [this] { EditBook(); });
  AddCommand(book, QStringLiteral("关闭当前目录册"), [this] { CloseEverything(session_); });
  book->addSeparator();
  AddCommand(book, QStringLiteral("打开已有页面……"), [this] { OpenCommand(session_, 1); });
  AddCommand(book, QStringLiteral("新建页面"), [this] { NewPage(session_); });
  AddCommand(book, QStringLiteral("添加到其他目录册"),
             [this] { AddCurrentPageToOtherBook(session_); });
  AddCommand(book, QStringLiteral("修改页面信息……"), [this] { EditPageSettings(); });
  AddCommand(book, QStringLiteral("关闭当前页面"), [this] { ClosePage(session_); });
  BuildOutputMenu();
  QMenu* templates = menuBar()->addMenu(QStringLiteral("模板"));
  AddCommand(templates, QStringLiteral("编辑模板……"), [this] { EditTemplates(); });
  AddCommand(templates, QStringLiteral("打开模板文件夹"),
             [this] { shell_.OpenPath(context_.appDir + "html/"); });
  AddCommand(templates, QStringLiteral("更多模板……"), [this] { OpenMakerPage("templates.htm"); });

  QMenu* settings = menuBar()->addMenu(QStringLiteral("设置"));
  AddCommand(
      settings, QStringLiteral("修改联系人信息"), [this] { EditCompanyInfo(); },
      QKeySequence("F8"));
  AddCommand(settings, QStringLiteral("页面选项……"), [this] { EditPageSettings(); });

  QMenu* tools = menuBar()->addMenu(QStringLiteral("工具"));
  AddCommand(tools, QStringLiteral("修复 PGT 文件"),
             [this] { RepairPageCommand(session_.page, context_, session_.grid.Reloader()); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  AddCommand(help, QStringLiteral("访问网站主页"), [this] { OpenMakerPage("home.htm"); });
  AddCommand(help, QStringLiteral("查看软件更新"),
             [this] { OpenMakerPage("home.htm", "vinfo=6.0"); });
  AddCommand(
      help, QStringLiteral("帮助"),
      [this] {
        // The compiled help is preferred; when it is missing, the HTML help in the same folder
        // opens instead.
        const std::string chm = context_.appDir + "help/help.chm";
        shell_.OpenPath(FileExists(chm) ? chm : context_.appDir + "help/help2.htm");
      },
      QKeySequence("F1"));
  AddCommand(help, QStringLiteral("联系作者"), [this] {
    // The mail client opens only when the user answers Ok.
    if (context_.ui.ShowMessage("联系作者", std::string("电子邮件：") + kMakerMail,
                                MessageIcon::Information, MessageButtons::OkCancel) == Answer::Ok) {
      shell_.OpenPath(std::string("mailto:") + kMakerMail);
    }
  });
  // About is connected directly rather than through AddCommand, so it records no step. The box is
  // modal and lives only inside the lambda.
  QAction* about = help->addAction(QStringLiteral("关于"));
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Pagora 2007"));
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("Pagora — 商品报价目录制作工具"));
    box.exec();
  });
}

void MainWindow::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
  AddCommand(
      file, QStringLiteral("新建目录页"), [this] { NewPage(session_); }, QKeySequence("Ctrl+N"));
  AddCommand(file, QStringLiteral("新建目录册"), [this] { NewBook(); });
  AddCommand(
      file, QStringLiteral("打开……"), [this] { OpenCommand(session_, 4); }, QKeySequence("Ctrl+O"));
  AddCommand(
      file, QStringLiteral("保存"), [this] { SavePage(session_); }, QKeySequence("Ctrl+S"));
  AddCommand(file, QStringLiteral("另存为……"), [this] { SavePageAs(session_); });
  file->addSeparator();
  // A customer's inquiry (saved from a catalog's inquiry form) becomes an Excel quotation.
  AddCommand(file, QStringLiteral("导入询价单……"), [this] { ImportInquiryCommand(context_); });
  file->addSeparator();
  AddCommand(file, QStringLiteral("关闭当前页面"), [this] { ClosePage(session_); });
  AddCommand(file, QStringLiteral("关闭全部页面"), [this] { CloseEverything(session_); });
  file->addSeparator();
  // Quit also bypasses Run: it just closes the window and records no step.
  QAction* quit = file->addAction(QStringLiteral("退出"));
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑"));
  // Remembers the last widget in this window that has a copy() slot. The menu bar has no such
  // slot, so opening a menu leaves the remembered box in place, and the cut/copy/paste items rely
  // on that.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && now->window() == this && now->metaObject()->indexOfSlot("copy()") >= 0) {
      lastEditBox_ = now;
    }
  });
  // Undo and redo are the page's, wherever the keys are: the cell editors leave these
  // keys to the window (CellEditors).
  undoAction_ = edit->addAction(QStringLiteral("撤销"));
  undoAction_->setShortcut(QKeySequence("Ctrl+Z"));
  connect(undoAction_, &QAction::triggered, this, [this] { UndoStep(false); });
  redoAction_ = edit->addAction(QStringLiteral("重做"));
  redoAction_->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
  connect(redoAction_, &QAction::triggered, this, [this] { UndoStep(true); });
  // Every history change relabels both actions. The direct call after the wiring sets them right
  // for the starting state.
  connect(history_, &PageHistory::StateChanged, this, &MainWindow::UpdateUndoActions);
  gridView_->Values().SetUndoAction(undoAction_);
  UpdateUndoActions();
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("导入文件夹"), [this] { ImportFolderCommand(session_, CtrlHeld()); },
      QKeySequence("Ctrl+M"));
  AddCommand(
      edit, QStringLiteral("添加图片"), [this] { AddPicturesCommand(session_); },
      QKeySequence("Ctrl+I"));
  AddCommand(edit, QStringLiteral("插入图片"), [this] { InsertPicturesCommand(session_); });
  AddCommand(edit, QStringLiteral("交换图片顺序……"),
             [this] { SwapCommand(session_.grid, context_, true); });
  AddCommand(edit, QStringLiteral("交换资料顺序……"),
             [this] { SwapCommand(session_.grid, context_, false); });
  AddCommand(
      edit, QStringLiteral("从表格导入资料……"), [this] { ImportTableCommand(session_.grid, context_); },
      {}, kTableImportStep);
  edit->addSeparator();
  // The standard edit actions go to whatever edit box has the focus.
  const std::pair<const char*, const char*> standard[] = {
      {"剪切", "cut"}, {"复制", "copy"}, {"粘贴", "paste"}};
  const QKeySequence::StandardKey keys[] = {QKeySequence::Cut, QKeySequence::Copy,
                                            QKeySequence::Paste};
  // The two arrays line up by index: cut, copy and paste, each with its standard key.
  for (int i = 0; i < 3; ++i) {
    QAction* action = edit->addAction(QString::fromUtf8(standard[i].first));
    action->setShortcut(keys[i]);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);  // leave keys to the boxes
    // The slot name is copied into a QByteArray that the lambda captures, and invokeMethod calls
    // the slot by that name on the remembered box. With no box remembered, nothing happens.
    const QByteArray slot = standard[i].second;
    connect(action, &QAction::triggered, this, [this, slot] {
      // Chosen from the menu bar, the keys are with the menu: the box meant is the one
      // that had them before.
      if (QWidget* box = lastEditBox_) QMetaObject::invokeMethod(box, slot.constData());
    });
  }
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("删除单个"), [this] { session_.grid.DeleteCurrentItem(); },
      QKeySequence("Ctrl+D"));
  AddCommand(
      edit, QStringLiteral("删除全部"), [this] { session_.grid.DeleteAllItems(); },
      QKeySequence("Ctrl+Alt+D"));
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("搜索……"), [this] { ShowSearchDialog(); }, QKeySequence("Ctrl+F"));
  AddCommand(
      edit, QStringLiteral("继续搜索"), [this] { SearchOn(); }, QKeySequence("F3"));
}

void MainWindow::BuildOutputMenu() {
  outputMenu_ = menuBar()->addMenu(QStringLiteral("输出"));
  outputMenu_->setToolTipsVisible(true);
  pageOutputs_[0] = outputMenu_->addMenu(QStringLiteral("创建目录页"));
  pageOutputs_[0]->setToolTipsVisible(true);
  // The web and file kinds, then the drawn ones.
  for (const bool drawn : {false, true}) {
    if (drawn) pageOutputs_[0]->addSeparator();
    for (const OutputKind& kind : OutputKinds()) {
      if (kind.pageMenu && (kind.pagePicture != PagePicture::None) == drawn) {
        AddPageOutput(pageOutputs_[0], kind, kind.pageMenu);
      }
    }
  }
  bookOutputs_[0] = outputMenu_->addMenu(QStringLiteral("创建目录册"));
  bookOutputs_[0]->setToolTipsVisible(true);
  for (const bool drawn : {false, true}) {
    if (drawn) bookOutputs_[0]->addSeparator();
    for (const OutputKind& kind : OutputKinds()) {
      if (kind.bookMenu && (kind.pagePicture != PagePicture::None) == drawn) {
        // Book entries dereference kind.book, so a kind with a book caption must carry a book
        // kind.
        AddCommand(bookOutputs_[0], QString::fromUtf8(kind.bookMenu), [this, k = *kind.book] { OutputBookAs(int(k)); });
      }
    }
  }
  outputMenu_->addSeparator();
  AddCommand(outputMenu_, QStringLiteral("切换输出语言"),
             [this] { SwitchOutputLanguage(session_); });
  QMenu* sizes = outputMenu_->addMenu(QStringLiteral("图片大小"));
  sizes->setToolTipsVisible(true);
  // The group makes the choices exclusive. pictureSizeActions_ keeps the actions in choice order,
  // and ChoosePictureSizing matches them to the choices by index.
  auto* group = new QActionGroup(this);
  for (const PictureSizingChoice& choice : PictureSizingChoices()) {
    QAction* action = sizes->addAction(QString::fromUtf8(choice.caption));
    action->setCheckable(true);
    action->setToolTip(QString::fromUtf8(choice.hint));
    action->setChecked(choice.sizing == context_.pictureSizing);
    group->addAction(action);
    // triggered is not emitted by the setChecked call above, so building the menu never calls
    // ChoosePictureSizing.
    connect(action, &QAction::triggered, this, [this, sizing = choice.sizing] { ChoosePictureSizing(sizing); });
    pictureSizeActions_.push_back(action);
  }
  // The state is recomputed each time the menu opens rather than kept up to date.
  connect(outputMenu_, &QMenu::aboutToShow, this, &MainWindow::UpdateOutputMenus);
}

void MainWindow::ChoosePictureSizing(PictureSizing sizing) {
  // The choice is kept in the context and written under appDir, then every check mark is reset.
  // The loop is bounded by the shorter of the choice list and the action list.
  context_.pictureSizing = sizing;
  WritePictureSizing(context_.appDir, sizing);
  const std::vector<PictureSizingChoice>& choices = PictureSizingChoices();
  for (size_t i = 0; i < choices.size() && i < pictureSizeActions_.size(); ++i) {
    pictureSizeActions_[i]->setChecked(choices[i].sizing == sizing);
  }
  // The status hint shows the chosen sizing's caption and hint.
  const PictureSizingChoice& choice = ChoiceOf(sizing);
  hintPanel_->setText(QStringLiteral("图片大小：%1——%2").arg(QString::fromUtf8(choice.caption),
                                                          QString::fromUtf8(choice.hint)));
}

// This must run before either output menu is first shown, because UpdateOutputMenus reads
// pageOutputs_[1], bookOutputs_[1] and languageAction_.
void MainWindow::BuildOutputPopup() {
  outputPopup_ = new QMenu(this);
  outputPopup_->setToolTipsVisible(true);
  AddCommand(outputPopup_, QStringLiteral("预览单个页面"),
             [this] { PreviewPageCommand(session_); });
  pageOutputs_[1] = outputPopup_->addMenu(QStringLiteral("输出页面"));
  pageOutputs_[1]->setToolTipsVisible(true);
  // Unlike in the menu bar, kinds appear here in table order, with no split between web and drawn
  // kinds.
  for (const OutputKind& kind : OutputKinds()) {
    if (kind.pagePopup) AddPageOutput(pageOutputs_[1], kind, kind.pagePopup);
  }
  pageOutputs_[1]->addSeparator();
  AddCommand(pageOutputs_[1], QStringLiteral("输出到指定目录"),
             [this] { OutputPage(int(PageOutputRequest::FromSettings)); });
  AddCommand(pageOutputs_[1], QStringLiteral("输出并Email"), [this] { MailCommand(session_); });
  AddCommand(pageOutputs_[1], QStringLiteral("输出并FTP上传"), [this] { FtpCommand(session_); });
  outputPopup_->addSeparator();
  AddCommand(outputPopup_, QStringLiteral("预览目录册"),
             [this] { OutputBookAs(int(BookOutputKind::Preview)); });
  bookOutputs_[1] = outputPopup_->addMenu(QStringLiteral("输出目录册"));
  bookOutputs_[1]->setToolTipsVisible(true);
  for (const OutputKind& kind : OutputKinds()) {
    if (kind.bookPopup) {
      AddCommand(bookOutputs_[1], QString::fromUtf8(kind.bookPopup), [this, k = *kind.book] { OutputBookAs(int(k)); });
    }
  }
  outputPopup_->addSeparator();
  // Starts without a caption; UpdateOutputMenus writes its label from the menu state each time a
  // menu opens.
  languageAction_ = AddCommand(outputPopup_, QString(), [this] { SwitchOutputLanguage(session_); });
  connect(outputPopup_, &QMenu::aboutToShow, this, &MainWindow::UpdateOutputMenus);
}

void MainWindow::UpdateUndoActions() {
  QUndoStack& stack = history_->Stack();
  const bool typing = history_->IsTyping();
  // While a cell is being typed into, the pending step is the typing itself, so the label names 输入
  // instead of the stack's top text.
  const QString undoText = typing ? QStringLiteral("输入") : stack.undoText();
  undoAction_->setEnabled(history_->CanUndo());
  // Example: with undoText 删除单个 and something to undo, the label reads 撤销 删除单个. With nothing to
  // undo it falls back to the bare caption even if text remains.
  undoAction_->setText(undoText.isEmpty() || !history_->CanUndo()
                           ? QStringLiteral("撤销")
                           : QStringLiteral("撤销 %1").arg(undoText));
  // Both enabled states come from history_, not from the stack, so undo and redo follow
  // PageHistory's own rules, typing included.
  redoAction_->setEnabled(history_->CanRedo());
  redoAction_->setText(!history_->CanRedo() ? QStringLiteral("重做")
                                            : QStringLiteral("重做 %1").arg(stack.redoText()));
}

void MainWindow::UpdateOutputMenus() {
  // One state object drives both array slots, so the menu-bar submenus and the popup submenus are
  // always set alike.
  const OutputMenuState state = ComputeOutputMenuState(session_, SelectedEntry());
  for (QMenu* menu : pageOutputs_) menu->setEnabled(state.pageOutputs);
  for (QMenu* menu : bookOutputs_) menu->setEnabled(state.bookOutputs);
  for (QAction* action : singlePageActions_) action->setEnabled(state.singlePageOutputs);
  languageAction_->setText(Qs(state.languageCaption));
}

}  // namespace pagora
