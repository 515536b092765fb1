#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/templates/TemplateEditor.h"
#include "editor/TemplatePreview.h"
#include "app/QtText.h"
#include "app/dialogs/BookSettingsDialog.h"
#include "app/dialogs/CompanyInfoDialog.h"
#include "app/dialogs/EffectsDialogWidget.h"
#include "app/dialogs/PageSettingsDialog.h"
#include "output/WebPictures.h"
#include "app/dialogs/StartDialogWidget.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "editor/AppFlows.h"
#include "editor/GridCommands.h"
#include "editor/OutputCommands.h"
#include "editor/forms/PageSettingsForm.h"
#include "editor/StartDialog.h"
#include "output/BookOutput.h"
#include "render/WebEngineSetup.h"

namespace pagora {

void MainWindow::DeferredStart() {
  switch (DispatchArguments(session_, arguments_)) {
    case StartOutcome::ShowStartDialog:
      ShowStartDialog();
      break;
    case StartOutcome::Quit:
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
      break;
    case StartOutcome::Done:
      break;
  }
}

void MainWindow::ShowStartDialog() {
  StartDialog logic(context_);
  StartDialogWidget dialog(
      logic, [this] { return NewBook(); }, this);
  dialog.exec();
  switch (dialog.Result()) {
    case StartDialog::Result::Open:
      DispatchArguments(session_, {logic.ChosenPath()});
      break;
    case StartDialog::Result::NewPage:
      NewPage(session_);
      break;
    default:
      break;
  }
}

bool MainWindow::NewBook() {
  BookSettingsForm form(session_);
  form.BeginNew();
  BookSettingsDialog dialog(form, this);
  const bool saved = dialog.exec() == QDialog::Accepted;
  form.OpenPendingBook();
  return saved;
}

void MainWindow::EditBook() {
  BookSettingsForm form(session_);
  form.BeginEdit();
  BookSettingsDialog dialog(form, this);
  dialog.exec();
}

void MainWindow::EditCompanyInfo() {
  CompanyInfoForm form(context_);
  CompanyInfoDialog dialog(form, this);
  dialog.exec();
}

void MainWindow::EditPageSettings() {
  PageSettingsForm form(session_);
  form.Open();
  RefreshAll();  // a page made for the dialog shows behind it
  PageSettingsDialog dialog(form, this);
  // Inside the running command: its errors reach the application's handler.
  connect(&dialog, &PageSettingsDialog::CompanyInfoRequested, this, [this] { EditCompanyInfo(); });
  dialog.PictureSize()->setCurrentText(QString::fromUtf8(ChoiceOf(context_.pictureSizing).caption));
  if (dialog.exec() != QDialog::Accepted) return;
  const auto chosen = PictureSizingNamed(Ss(dialog.PictureSize()->currentText()));
  if (chosen && *chosen != context_.pictureSizing) ChoosePictureSizing(*chosen);
}

void MainWindow::EditTemplates() {
  TForm_moban editor(context_, this, std::string(Trim(session_.page.GetSetting("{输出风格}"))));
  editor.templateSaved = [this](const std::string& name) {
    // Listed for every page; which template this page uses stays the page's choice.
    if (templateBox_->findText(Qs(name)) < 0) templateBox_->addItem(Qs(name));
  };
  editor.preview = [this](const TemplateDocument& document) {
    try {
      const std::string made = PreviewTemplate(document, &session_.page, context_);
      if (!made.empty()) hintPanel_->setText(QStringLiteral("预览页面：") + Qs(made));
    } catch (const std::exception& error) {
      ShowError(QString::fromUtf8(error.what()));
    }
    progress_->hide();
  };
  editor.exec();
}

void MainWindow::ShowEffects() {
  if (session_.page.Text().size() <= 2) {
    context_.ui.Inform("无效页面", "请先新建或打开一个Catalog目录册或页面。");
    return;
  }
  effectsButton_->setEnabled(false);
  struct Enable {
    QPushButton* button;
    ~Enable() { button->setEnabled(true); }
  } enable{effectsButton_};
  EffectsDialog logic(context_, midi_);
  EffectsDialogWidget dialog(logic, session_.page, this);
  dialog.exec();
}

void MainWindow::OutputPage(int request) {
  // The lines a page needs before each kind of output.
  const auto kind = PageOutputRequest(request);
  const size_t lines = kind == PageOutputRequest::Chm       ? 5
                       : kind == PageOutputRequest::Package ? 3
                                                            : 2;
  if (kind == PageOutputRequest::Preview) {
    OutputPageCommand(session_, kind, lines);
    return;
  }
  ShowDelivered("");  // an output that fails must not seem to have gone where the last one did
  ShowDelivered(OutputPageCommand(session_, kind, lines));
}

void MainWindow::PagePictures(bool oneImage, bool pdf) {
  ShowDelivered("");
  ShowDelivered(PagePicturesCommand(session_, SelectedEntry(), oneImage, pdf));
}

void MainWindow::OutputBookAs(int kind) {
  BookOutputRequest request;
  request.kind = BookOutputKind(kind);
  request.openFolder = request.kind != BookOutputKind::Preview &&
                       session_.book.GetSetting("Catalog_always_open") == "true";
  request.currentPageModified = session_.page.IsModified();
  const std::string language = session_.page.GetSetting("{输出语言}");
  if (!language.empty()) request.currentLanguage = language;
  if (session_.fromPackage && session_.packageHoldsBook) request.packagePath = session_.packagePath;
  if (request.kind != BookOutputKind::Preview) ShowDelivered("");
  const BookOutputResult result = OutputBook(session_.book, request, context_);
  if (result.done && request.kind != BookOutputKind::Preview) ShowDelivered(result.path);
}

void MainWindow::ShowDelivered(const std::string& path) {
  if (path.empty()) {
    deliveredPanel_->hide();
    return;
  }
  // A book's folder ends in "/"; a file's folder is the one that holds it.
  delivered_ = EndsWith(path, "/") ? path : FolderOf(path);
  // A long path is shortened in its middle, so the link stays on screen; the whole path
  // is in the hint.
  const QString shown =
      deliveredPanel_->fontMetrics().elidedText(Qs(path), Qt::ElideMiddle, 360);
  deliveredPanel_->setText(QStringLiteral("已输出：%1　<a href=\"open\">打开文件夹</a>")
                               .arg(shown.toHtmlEscaped()));
  deliveredPanel_->setToolTip(Qs(path));
  deliveredPanel_->show();
}

void MainWindow::GridDoubleClicked(int column, int row, bool ctrlHeld) {
  const int m = row % ProductGrid::kRowsPerItem;
  if (column != 1) {
    upperPanelAction_->toggle();
    return;
  }
  if (m == 0) return;
  const std::string& picture = session_.grid.Item(ProductGrid::ItemOfRow(row)).picture;
  if (ctrlHeld) {
    if (!picture.empty()) shell_.OpenPath(picture);
  } else if (picture.empty()) {
    AddPicturesCommand(session_);
  } else {
    OpenPictureView(ProductGrid::ItemOfRow(row));
  }
}

void MainWindow::OpenMakerPage(const std::string& page, const std::string& query) {
  const std::string path = context_.appDir + "help/" + page;
  shell_.OpenPath(query.empty() ? path
                                : Ss(QUrl::fromLocalFile(Qs(path)).toString()) + "?" + query);
}

void MainWindow::ShowBrowserPane() {
  // A local page: nothing is fetched from the network when the program starts.
  auto* view = new QWebEngineView(browserHolder_);
  view->setPage(NewQuietPage(view));
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // The pane's links take the keyboard only when clicked: Tab and the window's focus
  // changes pass it by, so typing meant for the grid never lands there.
  view->setFocusPolicy(Qt::ClickFocus);
  connect(view, &QWebEngineView::loadFinished, view, [view] {
    if (QWidget* proxy = view->focusProxy()) proxy->setFocusPolicy(Qt::ClickFocus);
  });
  browserHolder_->layout()->addWidget(view);
  // Without the help pages (a data folder of one's own) the pane stays empty rather
  // than showing the browser's error page.
  const std::string home = context_.appDir + "help/home.htm";
  if (FileExists(home)) view->load(QUrl::fromLocalFile(Qs(home)));
}

}  // namespace pagora
