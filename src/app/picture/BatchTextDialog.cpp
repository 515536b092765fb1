/*
 * Writes the viewer's text annotations onto a range of the grid's item pictures through
 * RunBatchText, either as copies or over the originals. The lines combo box lists the annotations,
 * and the editable text box edits the chosen line's text in annotations_, which Start hands to the
 * run. The run happens inside Start, which keeps the window alive by processing events in the
 * status hook. The stop_ flag, set by the second button, Esc or closing the window, is read back
 * through stopRequested. Position, file mode and first item are kept in a static between showings.
 */
#include "app/picture/BatchTextDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/picture/PictureView.h"
#include "base/Strings.h"
#include "editor/ProductGrid.h"
#include "picture/Annotations.h"
#include "picture/BatchText.h"
#include "picture/PictureViewer.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// What the dialog keeps between its showings.
struct BatchChoices {
  bool relative = true;
  bool copies = true;
  QString from = QStringLiteral("1");
};
// A function-local static, so the choices last for the program's run and are built on first use.
BatchChoices& Choices() {
  static BatchChoices choices;
  return choices;
}

}  // namespace

BatchTextDialog::BatchTextDialog(Context& context, ProductGrid& grid, PictureViewer& viewer,
                                 QWidget* parent)
    : QDialog(parent),
      context_(context),
      grid_(grid),
      viewer_(viewer),
      annotations_(viewer.Annotations()),
      relative_(new QRadioButton(QStringLiteral("相对位置"), this)),
      absolute_(new QRadioButton(QStringLiteral("绝对位置"), this)),
      copies_(new QRadioButton(QStringLiteral("创建副本（推荐）"), this)),
      overwrite_(new QRadioButton(QStringLiteral("覆盖原文件"), this)),
      lines_(new QComboBox(this)),
      text_(new QComboBox(this)),
      from_(new QLineEdit(this)),
      to_(new QLineEdit(this)),
      status_(new QLabel(this)),
      start_(new QPushButton(QStringLiteral("开始"), this)),
      second_(new QPushButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QStringLiteral("批量写字－设置"));

  auto group = [this](const char* title, QRadioButton* a, QRadioButton* b) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(a);
    layout->addWidget(b);
    auto* buttons = new QButtonGroup(box);
    buttons->addButton(a);
    buttons->addButton(b);
    return box;
  };

  auto* texts = new QGroupBox(QStringLiteral("文字位置、内容、变量"), this);
  auto* textsLayout = new QVBoxLayout(texts);
  textsLayout->addWidget(lines_);
  text_->setEditable(true);
  text_->setToolTip(QStringLiteral("下拉选择变量"));
  for (std::string_view placeholder : kPicturePlaceholders) text_->addItem(Qs(std::string(placeholder)));
  textsLayout->addWidget(text_);

  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  from_->setValidator(digits);
  to_->setValidator(digits);
  from_->setText(Choices().from);
  // The range starts at the remembered first item and ends at the grid's item count, for example 1
  // to 20 for twenty items.
  to_->setText(QString::number(grid.ItemCount()));
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("处理"), this));
  range->addWidget(from_);
  range->addWidget(new QLabel(QStringLiteral("到"), this));
  range->addWidget(to_);
  range->addWidget(new QLabel(QStringLiteral("个资料图片"), this));

  status_->setAutoFillBackground(true);
  status_->setStyleSheet(
      QStringLiteral("QLabel { color: white; background: olive; padding: 3px 6px; }"));
  status_->setMinimumHeight(24);
  status_->setText(QStringLiteral("准备就绪"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(second_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group("文字在图上的位置", relative_, absolute_));
  layout->addWidget(group("文件方式", copies_, overwrite_));
  layout->addWidget(texts);
  layout->addLayout(range);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  // Chosen once each pair sits in its own group: before, the four options shared the
  // dialog and excluded each other.
  (Choices().relative ? relative_ : absolute_)->setChecked(true);
  (Choices().copies ? copies_ : overwrite_)->setChecked(true);
  resize(420, sizeHint().height());
  if (QScreen* screen = QApplication::primaryScreen()) {
    // Centres the dialog on the primary screen by moving its own centre onto the screen's centre.
    move(screen->geometry().center() - rect().center());
  }

  ShowLines();
  connect(lines_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 comes from clearing the list and is ignored.
    if (index < 0 || size_t(index) >= annotations_.size()) return;
    // showing_ keeps the text box's change handler from writing the line's own text back while it
    // is being shown.
    showing_ = true;
    text_->setEditText(Qs(AnnotationText(annotations_[size_t(index)])));
    showing_ = false;
  });
  // Typing or choosing a placeholder changes the text of the chosen line; its
  // position stays.
  connect(text_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    const int index = lines_->currentIndex();
    if (showing_ || index < 0 || size_t(index) >= annotations_.size()) return;
    std::string& line = annotations_[size_t(index)];
    line = WithAnnotationText(line, Ss(text));
    showing_ = true;
    lines_->setItemText(index, Qs(ShownAnnotation(line)));
    showing_ = false;
  });
  connect(start_, &QPushButton::clicked, this, &BatchTextDialog::Start);
  connect(second_, &QPushButton::clicked, this, &BatchTextDialog::SecondPressed);
  connect(relative_, &QRadioButton::toggled, this, [](bool on) { Choices().relative = on; });
  connect(copies_, &QRadioButton::toggled, this, [](bool on) { Choices().copies = on; });
  connect(from_, &QLineEdit::textChanged, this, [](const QString& text) { Choices().from = text; });
}

void BatchTextDialog::ShowLines() {
  // Fills the list and text box from annotations_ with the handlers muted, selecting the first
  // line, or none when there are no annotations.
  showing_ = true;
  lines_->clear();
  for (const std::string& line : annotations_) lines_->addItem(Qs(ShownAnnotation(line)));
  lines_->setCurrentIndex(annotations_.empty() ? -1 : 0);
  text_->setEditText(annotations_.empty() ? QString() : Qs(AnnotationText(annotations_.front())));
  showing_ = false;
}

void BatchTextDialog::Start() {
  // Guards against a second run starting while events are processed inside a run.
  if (running_) return;
  if (overwrite_->isChecked() &&
      context_.ui.ShowMessage("批量写字",
                              "您选择了覆盖原文件，这些文字将会永久保存在原先的图片上，不可恢复，"
                              "是否继续？",
                              MessageIcon::Warning, MessageButtons::YesNo) != Answer::Yes) {
    return;
  }
  const auto from = ParseDecimal(Ss(from_->text()));
  const auto to = ParseDecimal(Ss(to_->text()));
  // A range that does not parse ends Start silently, before any button state changes.
  if (!from || !to) return;
  running_ = true;
  // stop_ is reset so that a stop asked for in an earlier run does not end this one at once.
  stop_ = false;
  status_->clear();
  start_->setEnabled(false);
  second_->setText(QStringLiteral("停止"));
  second_->setEnabled(true);

  BatchTextSettings settings;
  settings.annotations = annotations_;
  settings.recordedOn = viewer_.PictureSize();
  settings.font = AnnotationTextFont();
  settings.relative = relative_->isChecked();
  settings.copies = copies_->isChecked();
  BatchTextHooks hooks;
  hooks.stopRequested = [this] { return stop_; };
  // Updated by the starting hook, so after a failure current minus from counts the items finished:
  // from 3, failing on item 7, it reports 4.
  int current = *from;  // the item being written
  hooks.starting = [&current](int item) { current = item; };
  hooks.status = [this](const std::string& text) {
    status_->setText(Qs(text));
    // The window stays responsive: "停止" is noticed before the next item.
    QApplication::processEvents();
  };
  hooks.written = [this](int item, const std::string&) {
    // The picture shown in the viewer is marked saved when the run writes it.
    if (item == viewer_.Item()) viewer_.MarkSaved();
  };
  try {
    RunBatchText(grid_, settings, *from, *to, hooks);
  } catch (const std::exception& error) {
    // The run ends at a picture it cannot read or write; the line says how far it got.
    status_->setText(Qs("操作被取消。已经处理了 " + std::to_string(current - *from) + " 个图片。"));
    context_.ui.ShowMessage("错误", error.what(), MessageIcon::Error, MessageButtons::Ok);
  }

  // Reached both after a normal end and after a caught error; the second button becomes 关闭, so its
  // next press closes the dialog.
  running_ = false;
  start_->setEnabled(true);
  second_->setText(QStringLiteral("关闭"));
  second_->setEnabled(true);
}

void BatchTextDialog::SecondPressed() {
  // When not running, this closes the dialog. When running, it only asks the run to stop, and the
  // button stays disabled until Start re-enables it as the run ends.
  if (!running_) {
    QDialog::reject();
    return;
  }
  stop_ = true;
  second_->setEnabled(false);  // until the run sees the request
}

void BatchTextDialog::reject() {
  if (running_) {
    SecondPressed();  // Esc asks the run to stop; the dialog stays
    return;
  }
  QDialog::reject();
}

// Closing the window during a run is refused and turned into a stop request, as Esc is in reject.
void BatchTextDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    stop_ = true;
    second_->setEnabled(false);
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace pagora
