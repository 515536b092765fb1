// The main window's two panels: the book panel above (commands, page text, page list,
// browser pane) and the grid panel below (buttons, template selector, grid).
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DragButtons.h"
#include "app/GridView.h"
#include "app/MainWindow.h"

#include "document/ProgramOptions.h"
#include "app/PageTextView.h"
#include "app/ProgressOverlay.h"
#include "app/QtText.h"
#include "base/Strings.h"
#include "editor/AppFlows.h"
#include "editor/BookOperations.h"
#include "editor/GridCommands.h"
#include "editor/PageFlows.h"
#include "editor/SaveFlows.h"
#include "generate/Templates.h"

namespace pagora {
namespace {

// The page list takes files dragged from a file manager into the book; its own
// entries are reordered by dragging them.
class PageListWidget final : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // Set by the window. Each is checked before use, so an unset handler simply drops the result.
  std::function<void(const QStringList&)> filesDropped;
  std::function<void(int, int)> entryMoved;

 protected:
  // Accepting URL drags on enter and on move is what lets external files be dropped. Any other
  // drag falls back to the list's own handling, which covers reordering.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) {
      event->acceptProposedAction();
    } else {
      QListWidget::dragEnterEvent(event);
    }
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasUrls()) {
      event->acceptProposedAction();
    } else {
      QListWidget::dragMoveEvent(event);
    }
  }
  void dropEvent(QDropEvent* event) override {
    if (event->mimeData()->hasUrls()) {
      QStringList files;
      // Only local files are passed on and remote URLs are skipped. A drop with no local file
      // still calls filesDropped, with an empty list.
      for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
      }
      event->acceptProposedAction();
      if (filesDropped) filesDropped(files);
      return;
    }
    // An entry dropped on another: the book decides the new order, the list follows.
    const int from = currentRow();
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    // A drop on the empty space below the entries counts as the last row: with five entries,
    // dragging the first one there gives from 0 and to 4.
    const int to = target ? row(target) : count() - 1;
    // IgnoreAction stops QListWidget from moving or removing the item itself, so the list keeps
    // the old order until the book's change reaches it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Nothing is reported when there is no selection, the list is empty, or the entry is dropped
    // on its own row.
    if (from >= 0 && to >= 0 && from != to && entryMoved) entryMoved(from, to);
  }
};

}  // namespace

QWidget* MainWindow::BuildBookPanel() {
  bookPanel_ = new QGroupBox(this);
  // Every button made by this helper runs its command through Run, with its caption as the step
  // name.
  auto button = [this](const char* caption, std::function<void()> command) {
    auto* b = new QPushButton(QString::fromUtf8(caption), bookPanel_);
    connect(b, &QPushButton::clicked, this,
            [this, command, caption] { Run(command, QString::fromUtf8(caption)); });
    return b;
  };
  outputButton_ = new QPushButton(QStringLiteral("输出"), bookPanel_);
  QFont bold = outputButton_->font();
  bold.setBold(true);
  outputButton_->setFont(bold);
  // The output button only shows the output popup, so it is wired directly, without Run.
  connect(outputButton_, &QPushButton::clicked, this, &MainWindow::ShowOutputPopup);
  // Created early so the field is set, but added last in the column.
  saveButton_ = button("保存页面", [this] { SavePage(session_); });

  auto* commands = new QVBoxLayout;
  commands->addWidget(outputButton_);
  commands->addWidget(button("新建目录册", [this] { NewBook(); }));
  commands->addWidget(button("修改页面信息", [this] { EditPageSettings(); }));
  commands->addWidget(button("导入文件到目录册", [this] { ImportFileIntoBook(session_); }));
  commands->addWidget(button("删除选中页面", [this] {
    // Acts only when a row is selected; the row index is passed to the book as the page's
    // position.
    if (const int row = pageList_->currentRow(); row >= 0)
      RemoveSelectedPage(session_, size_t(row));
  }));
  commands->addWidget(button("新建页面", [this] { NewPage(session_); }));
  commands->addWidget(saveButton_);
  commands->addStretch();

  pageText_ = new PageTextView(bookPanel_);
  SetHint(pageText_, QStringLiteral("页面设置及商品资料。按任意键修改页面设置。"));
  connect(pageText_, &PageTextView::SettingsRequested, this,
          [this] { Run([this] { EditPageSettings(); }, QStringLiteral("修改页面信息")); });

  auto* list = new PageListWidget(bookPanel_);
  pageList_ = list;
  list->setAcceptDrops(true);
  list->setDragDropMode(QAbstractItemView::DragDrop);
  list->setDefaultDropAction(Qt::MoveAction);
  SetHint(list, QStringLiteral("目录册内的页面，双击打开，拖动调整顺序。"));
  list->filesDropped = [this](const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(Ss(file));
    Run([this, paths] { DropPathsCommand(session_, paths); }, QStringLiteral("导入文件"));
  };
  list->entryMoved = [this](int from, int to) {
    bool moved = false;
    // moved is captured by reference and read right after Run returns. If the command did not run,
    // moved stays false and the selection stays on from.
    Run([&] { moved = MovePageListEntry(session_, size_t(from), size_t(to)); });
    // The selection goes with the page: a later "删除选中页面" means the page moved.
    pageList_->setCurrentRow(moved ? to : from);
  };
  connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = pageList_->row(item);
    Run([this, row] { OpenPageListEntry(session_, size_t(row)); });
    // The highlight is on the page the grid shows, the one opened or, after 取消, the
    // one the clerk stayed on.
    if (const int open = OpenPageRow(); open >= 0) pageList_->setCurrentRow(open);
  });
  defaultPageBox_ = new QCheckBox(QStringLiteral("设为目录册默认页面"), bookPanel_);
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
    // Shows the book's default flag for the newly current row; with no row the box is unticked.
    defaultPageBox_->setChecked(row >= 0 && IsDefaultPage(session_, size_t(row)));
  });
  // clicked fires only on a user click, not on the setChecked above, so moving through the list
  // never changes the default page.
  connect(defaultPageBox_, &QCheckBox::clicked, this, [this](bool ticked) {
    const int row = pageList_->currentRow();
    if (row >= 0) Run([this, row, ticked] { SetDefaultPage(session_, size_t(row), ticked); });
  });
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(pageList_);
  listColumn->addWidget(defaultPageBox_);

  browserHolder_ = new QWidget(bookPanel_);
  browserHolder_->setMinimumWidth(220);
  auto* browserLayout = new QVBoxLayout(browserHolder_);
  browserLayout->setContentsMargins(0, 0, 0, 0);

  // The text view, list column and browser share the width 3:2:2; the command column keeps its
  // natural width.
  auto* layout = new QHBoxLayout(bookPanel_);
  layout->addLayout(commands);
  layout->addWidget(pageText_, 3);
  layout->addLayout(listColumn, 2);
  layout->addWidget(browserHolder_, 2);
  return bookPanel_;
}

QWidget* MainWindow::BuildGridPanel() {
  auto* panel = new QWidget(this);
  // Like the book panel's helper, but it also sets a hover hint. Each button runs its command
  // through Run under its caption.
  auto button = [this, panel](const char* caption, const char* hint,
                              std::function<void()> command) {
    auto* b = new QPushButton(QString::fromUtf8(caption), panel);
    SetHint(b, QString::fromUtf8(hint));
    connect(b, &QPushButton::clicked, this,
            [this, command, caption] { Run(command, QString::fromUtf8(caption)); });
    return b;
  };
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(button("导入文件夹",
                            "不包括子目录。如需遍历子目录，请按住ctrl键，添加整个包含有图片的目录。"
                            "支持jpg、jpeg和png格式。快捷键 CTRL+M",
                            [this] { ImportFolderCommand(session_, CtrlHeld()); }));
  buttons->addWidget(button("添加图片",
                            "添加图片。支持jpg、jpeg、png、gif和bmp格式。图片被添加到尾部。快捷键  CTRL+I",
                            [this] { AddPicturesCommand(session_); }));
  buttons->addWidget(button("删除单个", "删除一个图片资料。CTRL  + D",
                            [this] { session_.grid.DeleteCurrentItem(); }));
  buttons->addWidget(button("删除全部", "清除全部的图片资料，但保留Catalog头。CTRL+ALT+D",
                            [this] { session_.grid.DeleteAllItems(); }));
  // "插入图片" also takes anything dragged onto it.
  auto* insertPictures = new DropButton(QStringLiteral("插入图片"), panel);
  SetHint(insertPictures, QStringLiteral("在当前位置的前面插入图片。"));
  // A click and a drop run the same insert, so a drop inserts before the current item just as a
  // click does.
  auto insert = [this] {
    Run([this] { InsertPicturesCommand(session_); }, QStringLiteral("插入图片"));
  };
  connect(insertPictures, &QPushButton::clicked, this, insert);
  connect(insertPictures, &DropButton::Dropped, this, insert);
  buttons->addWidget(insertPictures);
  buttons->addWidget(button("插入空档", "在当前位置创建一个空白的图片档",
                            [this] { InsertBlankItemCommand(session_); }));
  autoFillButton_ = new AutoFillButton(panel);
  SetHint(
      autoFillButton_,
      QStringLiteral("可以完成自动编号，自动命名等工作，点击此按钮或者拖动此按钮到相应的字段上。"));
  buttons->addWidget(autoFillButton_);
  effectsButton_ = button("添加特效", "", [this] { ShowEffects(); });
  buttons->addWidget(effectsButton_);
  // Remembered by the program, not the page: it changes what the web outputs carry.
  auto* inquiry = new QCheckBox(QStringLiteral("带询价单功能"), panel);
  inquiry->setObjectName(QStringLiteral("inquiryForm"));
  // Set before toggled is connected, so the starting state is not written back to the option file.
  inquiry->setChecked(context_.inquiryForm);
  SetHint(inquiry, QStringLiteral("网页输出（HTML、ZIP、目录册）带询价单：客户填写数量，自动计算合计，"
                                  "用email发送或下载询价单。"));
  connect(inquiry, &QCheckBox::toggled, this, [this](bool on) {
    context_.inquiryForm = on;
    // The context changes at once; only writing the option file goes through Run.
    Run([this, on] { WriteProgramOption(context_.appDir, kInquiryFormOption, on); });
  });
  buttons->addWidget(inquiry);
  buttons->addStretch();
  buttons->addWidget(new QLabel(QStringLiteral("模板："), panel));
  templateBox_ = new QComboBox(panel);
  templateBox_->setMinimumWidth(140);
  // The box is filled once, when the panel is built; templates added later do not appear in it.
  for (const std::string& name : ListTemplates(context_.appDir)) templateBox_->addItem(Qs(name));
  auto showTemplateHint = [this](const QString& name) {
    const QString hint = Qs(TemplateHint(context_.appDir, Ss(name)));
    SetHint(templateBox_, hint);
    // The status bar says it now: its hint changes only when the mouse moves.
    if (hintPanel_) hintPanel_->setText(hint);
  };
  connect(templateBox_, &QComboBox::currentTextChanged, this, showTemplateHint);
  // addItem already made the first entry current before the connection existed. setCurrentIndex(0)
  // therefore emits nothing, and the hint is shown by a direct call.
  if (templateBox_->count() > 0) {
    templateBox_->setCurrentIndex(0);
    showTemplateHint(templateBox_->currentText());
  }
  // A template picked here is the page's from now on (the box shows the page's).
  connect(templateBox_, &QComboBox::activated, this, [this](int index) {
    const std::string name = Ss(templateBox_->itemText(index));
    Run(
        [this, name] {
          if (session_.page.Text().size() <= 4) return;  // no page: only the hint changes
          // The names are compared after trimming, so picking the template already stored records
          // no change.
          if (Trim(session_.page.GetSetting("{输出风格}")) != name) {
            session_.page.StoreSetting("{输出风格}", name);
          }
        },
        QStringLiteral("选择模板"));
  });
  buttons->addWidget(templateBox_);
  auto* editTemplate = new QLabel(QStringLiteral("<a href=\"#\">编辑模板</a>"), panel);
  editTemplate->setTextFormat(Qt::RichText);
  SetHint(editTemplate, QStringLiteral("编辑模板的页首、内容和页脚，拖动图片和描述的位置。"));
  connect(editTemplate, &QLabel::linkActivated, this,
          [this] { Run([this] { EditTemplates(); }, QStringLiteral("编辑模板")); });
  buttons->addWidget(editTemplate);

  gridView_ = new GridView(session_.grid, panel);
  // Both this connection and the one in ConnectGridView react to CellSelected.
  connect(gridView_, &GridView::CellSelected, this, [this] { FollowCurrentCell(); });
  connect(gridView_, &GridView::CellDoubleClicked, this, [this](int column, int row, bool ctrl) {
    Run([=, this] { GridDoubleClicked(column, row, ctrl); }, QStringLiteral("写字到图片"));
  });

  // Must come after gridView_ and autoFillButton_ are created, since it wires both.
  ConnectGridView();

  // The overlay is a child of the grid view and is handed to ui_ to show progress.
  progress_ = new ProgressOverlay(gridView_);
  ui_.SetProgressPanel(progress_);

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addLayout(buttons);
  // The grid takes all spare height, while the button row keeps its own height.
  layout->addWidget(gridView_, 1);
  return panel;
}

}  // namespace pagora
