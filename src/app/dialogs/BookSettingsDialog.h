#pragma once

#include <QDialog>

#include "editor/forms/BookSettingsForm.h"

class QCheckBox;
class QLineEdit;

namespace pagora {

// "目录册信息": name, book file and output folder of a new or the open book, with the
// book flags. BookSettingsForm holds the logic.
class BookSettingsDialog final : public QDialog {
  Q_OBJECT
 public:
  BookSettingsDialog(BookSettingsForm& form, QWidget* parent);

 public slots:
  void accept() override;
  void reject() override;

 private:
  void ShowFields();
  void TakeFields();

  BookSettingsForm& form_;
  QLineEdit* name_;
  QLineEdit* path_;
  QLineEdit* output_;
  QCheckBox* setAsDefault_;
  QCheckBox* alwaysOpen_;
  QCheckBox* fullTextSearch_;
};

}  // namespace pagora
