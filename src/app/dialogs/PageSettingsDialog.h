#pragma once

#include <QDialog>
#include <array>

#include "editor/forms/PageSettingsForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace pagora {

// "页面设置": the settings of the open page in a two-column table, the output
// language, "保存为默认设置" and the company information button. The logic is
// PageSettingsForm's; this only shows its cells.
class PageSettingsDialog final : public QDialog {
  Q_OBJECT
 public:
  PageSettingsDialog(PageSettingsForm& form, QWidget* parent);

  // The value editor of a row (1..18); null for the blank row and the output kind.
  QLineEdit* RowEdit(int row) const { return edits_[size_t(row)]; }
  QComboBox* OutputKind() const { return outputKind_; }
  QComboBox* Language() const { return language_; }
  // The program's picture size for the web outputs (not a setting of the page): its
  // caption as PictureSizingChoices() names it.
  QComboBox* PictureSize() const { return pictureSize_; }

 signals:
  void CompanyInfoRequested();

 public slots:
  void accept() override;

 private:
  void ShowRows();
  void TakeRows();

  PageSettingsForm& form_;
  QTableWidget* table_;
  std::array<QLineEdit*, PageSettingsForm::kRows + 1> edits_{};
  QComboBox* outputKind_;
  QComboBox* language_;
  QComboBox* pictureSize_;
  QCheckBox* saveAsDefault_;
};

}  // namespace pagora
