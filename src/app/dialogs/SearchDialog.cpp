/*
 * Searches for a keyword in one of two ways: through SearchFiles over all saved books or the open
 * one, or, for the open page, by emitting PageSearchRequested. During a file search the Search
 * button is off and the Stop button on. The Stop button's enabled state is the stop flag that the
 * search's stopRequested callback reads, and that callback also processes pending events so a
 * click can arrive. Progress goes to the dialog's own bar through a wrapping Ui, and the found
 * pages fill the list once SearchFiles returns.
 */
#include "app/dialogs/SearchDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "editor/Search.h"
#include "editor/StartDialog.h"
#include "platform/ForwardingUi.h"

namespace pagora {
namespace {

// The window's Ui, except that the search's progress goes to the dialog's own bar.
class DialogProgressUi final : public ForwardingUi {
 public:
  DialogProgressUi(Ui& inner, QProgressBar& bar) : ForwardingUi(inner), bar_(bar) {}
  void ShowProgress(std::string_view, int position, int maximum) override {
    bar_.setMaximum(maximum);
    bar_.setValue(position);
  }
  void HideProgress() override { bar_.reset(); }

 private:
  QProgressBar& bar_;
};

// Handling the window's events for every line of a thousand files would cost more
// than the search; a few times a second keeps "停止" and the window responsive.
constexpr int kBreatheMs = 40;

}  // namespace

SearchDialog::SearchDialog(Context& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      keyword_(new QLineEdit(this)),
      allBooks_(new QRadioButton(QStringLiteral("搜索所有目录册"), this)),
      currentBook_(new QRadioButton(QStringLiteral("搜索当前目录册"), this)),
      currentPage_(new QRadioButton(QStringLiteral("搜索当前页面"), this)),
      matchCase_(new QCheckBox(QStringLiteral("区分大小写"), this)),
      search_(new QPushButton(QStringLiteral("搜索"), this)),
      stop_(new QPushButton(QStringLiteral("停止"), this)),
      bar_(new QProgressBar(this)),
      results_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("搜索"));
  allBooks_->setChecked(true);
  stop_->setEnabled(false);
  // Default, so Enter in the keyword box starts the search.
  search_->setDefault(true);
  bar_->setTextVisible(false);
  bar_->setMaximumHeight(12);
  results_->setToolTip(QStringLiteral("双击打开找到的页面，或者包含它的目录册。"));

  auto* scope = new QGroupBox(QStringLiteral("搜索范围"), this);
  auto* scopeLayout = new QVBoxLayout(scope);
  for (QWidget* w :
       std::initializer_list<QWidget*>{allBooks_, currentBook_, currentPage_, matchCase_}) {
    scopeLayout->addWidget(w);
  }
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(search_);
  buttons->addWidget(stop_);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("关键字："), this));
  left->addWidget(keyword_);
  left->addWidget(scope);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(bar_);
  layout->addWidget(results_, 1);
  resize(520, 460);

  connect(search_, &QPushButton::clicked, this, &SearchDialog::RunSearch);
  // Disabling the button is the whole stop request: stopRequested reports true once it is off.
  connect(stop_, &QPushButton::clicked, this, [this] { stop_->setEnabled(false); });
  connect(results_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { OpenSearchResult(context_, Ss(item->text())); });
}

// exec blocks until the dialog closes; bookPath_ is what the current-book scope searches.
void SearchDialog::Open(const std::string& bookPath) {
  bookPath_ = bookPath;
  keyword_->setFocus();
  keyword_->selectAll();
  exec();
}

QString SearchDialog::Keyword() const {
  return keyword_->text();
}

void SearchDialog::RunSearch() {
  if (currentPage_->isChecked()) {
    // The dialog is closed before the signal, so the page search runs without it on screen.
    accept();
    emit PageSearchRequested(keyword_->text());
    return;
  }
  search_->setEnabled(false);
  stop_->setEnabled(true);
  results_->clear();
  // The buttons come back also when reading a file fails.
  struct Restore {
    SearchDialog* dialog;
    ~Restore() {
      dialog->search_->setEnabled(true);
      dialog->stop_->setEnabled(false);
      dialog->bar_->reset();
    }
  } restore{this};

  DialogProgressUi ui(context_.ui, *bar_);
  // A copy of the window's context with only the Ui replaced; it refers to the local ui, so it
  // must not outlive this call.
  Context context{ui, context_.clock, context_.ids, context_.appDir, context_.shell};
  FileSearch search;
  search.keyword = Ss(keyword_->text());
  search.scope = currentBook_->isChecked() ? SearchScope::CurrentBook : SearchScope::AllBooks;
  search.matchCase = matchCase_->isChecked();
  search.bookPath = bookPath_;
  QElapsedTimer sinceEvents;  // not started: the first check lets events through
  search.stopRequested = [this, &sinceEvents] {
    // With kBreatheMs at 40, events are handled at most about 25 times a second, however often the
    // search asks.
    if (!sinceEvents.isValid() || sinceEvents.elapsed() >= kBreatheMs) {
      QApplication::processEvents();
      sinceEvents.restart();
    }
    return !stop_->isEnabled();
  };
  const FileSearchResult result = SearchFiles(search, context);
  // Results are added only after SearchFiles returns, so the list stays empty while it runs.
  for (const std::string& page : result.pages) results_->addItem(Qs(page));
}

}  // namespace pagora
