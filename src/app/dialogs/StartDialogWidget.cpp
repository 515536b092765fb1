/*
 * Builds the start dialog's buttons and recent-books list over a StartDialog that does the work.
 * Each action either returns a StartDialog::Result, which Finish turns into closing the dialog, or
 * changes the history and refreshes the list with ShowBooks. Result() tells the caller which
 * action closed the dialog; closing it from the window frame leaves the default Closed.
 */
#include "app/dialogs/StartDialogWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtText.h"

namespace pagora {

StartDialogWidget::StartDialogWidget(StartDialog& logic, std::function<bool()> newBook,
                                     QWidget* parent)
    : QDialog(parent), logic_(logic), newBook_(std::move(newBook)), books_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("开始"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  books_->setToolTip(QStringLiteral("已经存在的目录册，双击鼠标打开。"));
  auto button = [this](const char* caption, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setToolTip(QString::fromUtf8(hint));
    b->setMinimumSize(170, 32);
    return b;
  };
  QPushButton* newBookButton = button("新建目录册", "新建一个可包含众多页面的商品目录册");
  QPushButton* newPage = button("新建目录页面", "建立一个单一的商品报价单页面");
  QPushButton* open = button("打开现有的目录册", "");
  QPushButton* tidy = button("仅删除不存在的记录",
                             "可以对当前的目录册历史记录清理，把已经不存在的文件从列表内清除。");
  QPushButton* clear = button("清空全部历史记录", "此操作会删除全部的目录册历史记录。");
  clear->setStatusTip(QStringLiteral("注意，删除这些记录会导致搜索功能部分失效。"));
  QPushButton* tutorial = button("打开学习教程", "不知道如何使用Pagora，那么可以看看使用教程。");
  QPushButton* close = button("关闭", "关闭本向导页面");

  connect(newBookButton, &QPushButton::clicked, this, [this] {
    // The dialog closes only when the book settings dialog reports the new book saved; otherwise
    // it stays open.
    if (newBook_()) Finish(StartDialog::Result::Closed);
  });
  connect(newPage, &QPushButton::clicked, this, [this] { Finish(StartDialog::Result::NewPage); });
  connect(open, &QPushButton::clicked, this, [this] { Finish(logic_.OpenOther()); });
  connect(tidy, &QPushButton::clicked, this, [this] {
    logic_.RemoveMissingEntries();
    ShowBooks();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    logic_.ClearHistory();
    ShowBooks();
  });
  connect(tutorial, &QPushButton::clicked, this, [this] { logic_.OpenTutorial(); });
  connect(close, &QPushButton::clicked, this, [this] { Finish(StartDialog::Result::Closed); });
  // The list row is used as the history index, which holds because ShowBooks adds the entries in
  // the order Books() returns them.
  connect(books_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Finish(logic_.OpenEntry(size_t(books_->row(item)))); });

  auto* actions = new QVBoxLayout;
  for (QPushButton* b : {newBookButton, newPage, open, tidy, clear, tutorial})
    actions->addWidget(b);
  actions->addStretch();
  actions->addWidget(close);
  auto* list = new QVBoxLayout;
  list->addWidget(new QLabel(QStringLiteral("已经存在的目录册："), this));
  list->addWidget(books_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(list, 1);
  layout->addLayout(actions);
  resize(640, 380);

  logic_.Show();
  ShowBooks();
}

void StartDialogWidget::ShowBooks() {
  // Cleared first, so a shorter history after tidying or clearing shows no stale rows.
  books_->clear();
  for (const std::string& book : logic_.Books()) books_->addItem(Qs(book));
}

void StartDialogWidget::Finish(StartDialog::Result result) {
  // Stay keeps the dialog open and result_ unchanged; Closed rejects and every other result
  // accepts.
  if (result == StartDialog::Result::Stay) return;
  result_ = result;
  if (result == StartDialog::Result::Closed) {
    reject();
  } else {
    accept();
  }
}

}  // namespace pagora
