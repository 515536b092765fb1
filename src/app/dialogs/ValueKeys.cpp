#include "app/dialogs/ValueKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace pagora {

ValueKeys::ValueKeys(QWidget* dialog, std::vector<QWidget*> values, QWidget* ok,
                     std::function<void()> accept)
    : QObject(dialog), values_(std::move(values)), ok_(ok), accept_(std::move(accept)) {
  QWidget* previous = nullptr;
  for (QWidget* value : values_) {
    value->installEventFilter(this);
    // An editable box's keys arrive at its line edit.
    if (auto* box = qobject_cast<QComboBox*>(value); box && box->lineEdit()) {
      box->lineEdit()->installEventFilter(this);
    }
    if (previous) QWidget::setTabOrder(previous, value);
    previous = value;
  }
  if (previous && ok) QWidget::setTabOrder(previous, ok);
  if (ok) ok->installEventFilter(this);
  // Ctrl+Enter is OK wherever the keyboard is: on a value, a check box or a button.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, dialog);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { accept_(); });
  }
  // No button is pressed by an Enter meant for a value.
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

void ValueKeys::FocusValue(QWidget* value) {
  if (!value) return;
  value->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(value)) edit->selectAll();
}

bool ValueKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (key->modifiers() & Qt::ControlModifier) {
    accept_();
    return true;
  }
  if (watched == ok_) {  // Enter on the button presses it
    accept_();
    return true;
  }
  // The value the key belongs to: the box, for the line edit inside it.
  QObject* owner = watched;
  if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && qobject_cast<QComboBox*>(edit->parent())) {
    owner = edit->parent();
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    if (values_[i] != owner) continue;
    if (auto* box = qobject_cast<QComboBox*>(values_[i]); box && box->view()->isVisible()) {
      return false;  // the open list takes its own Enter
    }
    FocusValue(i + 1 < values_.size() ? values_[i + 1] : ok_.data());
    return true;
  }
  return false;
}

}  // namespace pagora
