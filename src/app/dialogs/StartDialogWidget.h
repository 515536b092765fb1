#pragma once

#include <QDialog>
#include <functional>

#include "editor/StartDialog.h"

class QListWidget;

namespace pagora {

// "开始": recent books, new book, new page, open, tidy, clear, tutorial.
class StartDialogWidget final : public QDialog {
  Q_OBJECT
 public:
  // `newBook` shows the book settings dialog for "新建目录册"; true when it was saved.
  StartDialogWidget(StartDialog& logic, std::function<bool()> newBook, QWidget* parent);
  StartDialog::Result Result() const { return result_; }

 private:
  void Finish(StartDialog::Result result);
  void ShowBooks();

  StartDialog& logic_;
  std::function<bool()> newBook_;
  QListWidget* books_;
  StartDialog::Result result_ = StartDialog::Result::Closed;
};

}  // namespace pagora
