#pragma once

#include <QDialog>

#include "editor/forms/CompanyInfoForm.h"

class QTableWidget;

namespace pagora {

// "公司信息": the Chinese, English and custom company files side by side.
class CompanyInfoDialog final : public QDialog {
  Q_OBJECT
 public:
  CompanyInfoDialog(CompanyInfoForm& form, QWidget* parent);
  QTableWidget* Table() const { return table_; }

 private:
  void ShowCells();
  void TakeCells();

  CompanyInfoForm& form_;
  QTableWidget* table_;
};

}  // namespace pagora
