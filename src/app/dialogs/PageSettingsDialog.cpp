/*
 * Shows PageSettingsForm's numbered rows as a two-column table, with a caption and a value editor
 * for each row, and puts the language, picture size and default-setting options below it. Rows are
 * numbered from 1, so table row r-1 and edits_[r] belong to row r, and edits_[0] stays null.
 * ShowRows copies the form's rows into the editors and TakeRows copies them back. Every action
 * that lets the form change its rows (browsing, choosing a language, OK) runs TakeRows first so
 * typed values are not lost, then ShowRows to show the form's result.
 */
#include "app/dialogs/PageSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/dialogs/ValueKeys.h"
#include "generate/OutputRequest.h"
#include "output/WebPictures.h"

namespace pagora {
namespace {

// These rows get special editors: the output row gets the kind combo box, the folder row an edit
// with a browse button, and the height row takes digits only. The blank row and the row after the
// note get no editor.
constexpr int kOutputRow = 14;
constexpr int kFolderRow = 13;
constexpr int kBlankRow = 12;
constexpr int kNoteRow = 16;
constexpr int kHeightRow = 11;

const char* const kOutputHint =
    "输出方式分为单文件ZIP，单文件CHM，单文件RAR，单文件EXE，单文件PGA，多文件HTML\r\n"
    "双击鼠标下拉选择。单文件适合用电子邮件发送给客户；多文件适合在网上发布。\r\n"
    "单文件exe方式的能自动独立运行。RAR的体积最小，CHM的通用性很好，PGA文件用于交换。windows"
    "平台下推荐使用CHM格式";

// The tool tip of a row's value; rows without a hint get an empty tip.
QString RowHint(int row) {
  if (row == 1) return QStringLiteral("Catalog编号必填");
  if (row == 15) return QStringLiteral("email必填");
  if (row == kOutputRow) return Qs(kOutputHint);
  return {};
}

}  // namespace

PageSettingsDialog::PageSettingsDialog(PageSettingsForm& form, QWidget* parent)
    : QDialog(parent),
      form_(form),
      table_(new QTableWidget(PageSettingsForm::kRows, 2, this)),
      outputKind_(new QComboBox(this)),
      language_(new QComboBox(this)),
      pictureSize_(new QComboBox(this)),
      saveAsDefault_(new QCheckBox(QStringLiteral("保存为默认设置"), this)) {
  setWindowTitle(QStringLiteral("页面设置"));
  table_->setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("值")});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 150);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);

  QStringList kinds;
  for (const std::string_view kind :
       {kOutputChm, kOutputZip, kOutputMht, kOutputHtml, kOutputPackage}) {
    kinds << Qs(kind);
  }
  // Sorted, so the drop-down order is alphabetical rather than the order the kinds are listed in.
  kinds.sort();
  outputKind_->addItems(kinds);
  outputKind_->setEditable(true);  // a page may name a kind of an older version
  outputKind_->setToolTip(RowHint(kOutputRow));

  for (int row = 1; row <= PageSettingsForm::kRows; ++row) {
    auto* caption = new QTableWidgetItem(Qs(PageSettingsForm::kCaptions[size_t(row)]));
    // Enabled only, so the caption can be neither selected nor edited.
    caption->setFlags(Qt::ItemIsEnabled);
    caption->setBackground(palette().window());
    table_->setItem(row - 1, 0, caption);
    // The blank row shows only its caption, and the row after the note is covered by the note's
    // editor through the span set below; edits_ stays null for both.
    if (row == kBlankRow || row == kNoteRow + 1) continue;
    if (row == kOutputRow) {
      table_->setCellWidget(row - 1, 1, outputKind_);
      continue;
    }
    auto* edit = new QLineEdit(table_);
    edit->setFrame(false);
    edit->setToolTip(RowHint(row));
    edits_[size_t(row)] = edit;
    if (row == kHeightRow) {
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    }
    if (row == kFolderRow) {
      auto* cell = new QWidget(table_);
      auto* layout = new QHBoxLayout(cell);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      auto* browse = new QToolButton(cell);
      browse->setText(QStringLiteral("…"));
      // The typed rows go to the form before browsing, so the ShowRows afterwards does not
      // overwrite them with older values.
      connect(browse, &QToolButton::clicked, this, [this] {
        TakeRows();
        form_.BrowseOutputFolder();
        ShowRows();
      });
      layout->addWidget(edit);
      layout->addWidget(browse);
      table_->setCellWidget(row - 1, 1, cell);
    } else {
      table_->setCellWidget(row - 1, 1, edit);
    }
  }
  // The note's editor spans its own row and the next one: table rows kNoteRow-1 and kNoteRow.
  table_->setSpan(kNoteRow - 1, 1, 2, 1);
  for (int row = 0; row < PageSettingsForm::kRows; ++row) table_->setRowHeight(row, 24);

  language_->addItems({QStringLiteral("中文"), QStringLiteral("英文")});
  language_->setToolTip(QStringLiteral(
      "Catalog输出后的显示语言，注意，在英文catalog内不能使用中文路径名和中文文件名。"));
  auto* company = new QPushButton(QStringLiteral("修改联系人信息"), this);
  QFont bold = company->font();
  bold.setBold(true);
  company->setFont(bold);
  company->setToolTip(QStringLiteral(
      "修改公司名，默认email，电话传真等信息，分中英文两部分，英文部分必须用英文，否则会导致乱"
      "码。"));
  connect(company, &QPushButton::clicked, this, &PageSettingsDialog::CompanyInfoRequested);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &PageSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PageSettingsDialog::reject);

  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(QStringLiteral("Catalog 语言："), this));
  options->addWidget(language_);
  options->addSpacing(16);
  for (const PictureSizingChoice& choice : PictureSizingChoices()) {
    pictureSize_->addItem(QString::fromUtf8(choice.caption));
    pictureSize_->setItemData(pictureSize_->count() - 1, QString::fromUtf8(choice.hint), Qt::ToolTipRole);
  }
  pictureSize_->setToolTip(QStringLiteral("网页、ZIP、MHT、CHM和目录册中图片的大小（本程序的设置，适用于所有页面）"));
  options->addWidget(new QLabel(QStringLiteral("图片大小："), this));
  options->addWidget(pictureSize_);
  options->addSpacing(16);
  options->addWidget(saveAsDefault_);
  options->addStretch();
  options->addWidget(company);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(options);
  layout->addWidget(buttons);
  resize(620, 600);

  // The values in the order of their rows, for Enter, Tab and Shift+Tab; the table's
  // own keys would walk through the captions.
  table_->setTabKeyNavigation(false);
  table_->setFocusPolicy(Qt::NoFocus);
  // ValueKeys is built only after every push button exists, because it clears the default flags of
  // the buttons it finds then; an Enter on a value therefore presses neither OK nor the company
  // button.
  std::vector<QWidget*> values;
  for (int row = 1; row <= PageSettingsForm::kRows; ++row) {
    if (row == kOutputRow) values.push_back(outputKind_);
    if (edits_[size_t(row)]) values.push_back(edits_[size_t(row)]);
  }
  new ValueKeys(this, values, ok, [this] { accept(); });

  // The language and check box are filled before their signals are connected, so setting them here
  // does not call back into the form.
  ShowRows();
  language_->setCurrentText(Qs(form_.language));
  saveAsDefault_->setChecked(form_.saveAsDefault);
  connect(language_, &QComboBox::textActivated, this, [this](const QString& language) {
    TakeRows();
    form_.ChooseLanguage(Ss(language));
    ShowRows();
  });
  connect(saveAsDefault_, &QCheckBox::toggled, this,
          [this](bool ticked) { form_.SetSaveAsDefault(ticked); });
}

// Rows without an edit (blank, covered, output) are skipped; the output kind goes to the combo
// box, whose editable text lets a kind outside the list show.
void PageSettingsDialog::ShowRows() {
  for (int row = 1; row <= PageSettingsForm::kRows; ++row) {
    if (edits_[size_t(row)]) edits_[size_t(row)]->setText(Qs(form_.rows[size_t(row)]));
  }
  outputKind_->setCurrentText(Qs(form_.rows[kOutputRow]));
}

void PageSettingsDialog::TakeRows() {
  for (int row = 1; row <= PageSettingsForm::kRows; ++row) {
    if (edits_[size_t(row)]) form_.rows[size_t(row)] = Ss(edits_[size_t(row)]->text());
  }
  form_.rows[kOutputRow] = Ss(outputKind_->currentText());
  form_.language = Ss(language_->currentText());
}

// On a refusal the form names the row in refusedRow, and FocusValue returns quietly when that row
// has no edit, such as the output row. ShowRows runs whether or not the dialog closed.
void PageSettingsDialog::accept() {
  TakeRows();
  if (form_.Ok()) {
    QDialog::accept();
  } else if (form_.refusedRow > 0) {
    // After the message, the keyboard is in the field it named.
    ValueKeys::FocusValue(edits_[size_t(form_.refusedRow)]);
  }
  ShowRows();  // OK may have filled in the row height
}

}  // namespace pagora
