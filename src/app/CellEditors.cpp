#include "app/CellEditors.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "app/QtText.h"
#include "editor/CellText.h"

namespace pagora {
namespace {

// An editor closes when the keyboard moves to another widget of the window. Its own
// context menu takes the keyboard only for a moment, and a message box or another
// window only while it is up: the editor must still be there, with the keyboard, when
// the window is active again, or the keys would go to whatever is next.
bool ClosesEditor(const QFocusEvent* event) {
  return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

ValueEditor::ValueEditor(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  // Drops go to the grid underneath, which decides what a drop means.
  setAcceptDrops(false);
  hide();
}

void ValueEditor::cut() {
  if (!hasSelectedText()) return;
  copy();
  del();  // deletes the selection as Backspace would
}

void ValueEditor::copy() {
  if (!hasSelectedText()) return;
  QApplication::clipboard()->setText(Qs(ClipboardTextFromCell(Ss(selectedText()))));
}

void ValueEditor::paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  if (data->hasHtml()) {
    insert(Qs(CellTextFromHtml(Ss(data->html()))));
  } else if (data->hasText()) {
    insert(Qs(CellTextFromClipboard(Ss(data->text()))));
  }
}

void ValueEditor::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cut)) return cut();
  if (event->matches(QKeySequence::Copy)) return copy();
  if (event->matches(QKeySequence::Paste)) return paste();
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Down:
        return emit MoveRequested(0, 1);
      case Qt::Key_Up:
        return emit MoveRequested(0, -1);
      case Qt::Key_Left:
        if (column_ == 5 && cursorPosition() == 0 && !hasSelectedText()) {
          return emit MoveRequested(-2, 0);
        }
        break;
      case Qt::Key_Right:
        if (column_ == 3 && cursorPosition() == text().size() && !hasSelectedText()) {
          return emit MoveRequested(2, 0);
        }
        break;
      default:
        break;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void ValueEditor::wheelEvent(QWheelEvent* event) {
  // The wheel belongs to the grid: the editor closes and the grid scrolls on.
  event->accept();
  emit MoveRequested(-1, 0);
}

void ValueEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("撤销"), this, &QLineEdit::undo)->setEnabled(isUndoAvailable());
  menu.addSeparator();
  menu.addAction(QStringLiteral("剪切"), this, &ValueEditor::cut)->setEnabled(hasSelectedText());
  menu.addAction(QStringLiteral("复制"), this, &ValueEditor::copy)->setEnabled(hasSelectedText());
  menu.addAction(QStringLiteral("粘贴"), this, &ValueEditor::paste);
  menu.addSeparator();
  menu.addAction(QStringLiteral("全选"), this, &QLineEdit::selectAll);
  menu.exec(event->globalPos());
}

void ValueEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (ClosesEditor(event)) hide();
}

DescriptionEditor::DescriptionEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setAcceptDrops(false);
  setTabChangesFocus(true);
  hide();
}

void DescriptionEditor::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Down) return emit MoveRequested(0, 1);
    if (event->key() == Qt::Key_Up) return emit MoveRequested(0, -1);
  }
  QPlainTextEdit::keyPressEvent(event);
}

void DescriptionEditor::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (ClosesEditor(event)) hide();
}

}  // namespace pagora
