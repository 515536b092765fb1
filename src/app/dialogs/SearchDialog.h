#pragma once

#include <QDialog>
#include <string>

#include "platform/Context.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace pagora {

// "搜索": a keyword in the saved pages (all books), the pages of the open book, or the
// items of the open page. The file search runs here and lets the window breathe
// between files and lines, so "停止" works; the page search is the main window's.
class SearchDialog final : public QDialog {
  Q_OBJECT
 public:
  SearchDialog(Context& context, QWidget* parent);

  // Shows the dialog modally for the open book (empty: none).
  void Open(const std::string& bookPath);
  // The keyword "继续搜索" goes on with.
  QString Keyword() const;

  // For the checks.
  QLineEdit* KeywordBox() const { return keyword_; }
  QRadioButton* CurrentBookScope() const { return currentBook_; }
  QRadioButton* CurrentPageScope() const { return currentPage_; }
  QPushButton* SearchButton() const { return search_; }
  QPushButton* StopButton() const { return stop_; }
  QListWidget* Results() const { return results_; }
  void RunSearch();

 signals:
  // "搜索当前页面": the page search from the first row; the dialog has closed.
  void PageSearchRequested(const QString& keyword);

 private:
  Context& context_;
  std::string bookPath_;
  QLineEdit* keyword_;
  QRadioButton* allBooks_;
  QRadioButton* currentBook_;
  QRadioButton* currentPage_;
  QCheckBox* matchCase_;
  QPushButton* search_;
  QPushButton* stop_;
  QProgressBar* bar_;
  QListWidget* results_;
};

}  // namespace pagora
