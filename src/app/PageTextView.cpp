#include "app/PageTextView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace pagora {

PageTextView::PageTextView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(NoWrap);
  setUndoRedoEnabled(false);
}

void PageTextView::ShowPageText(const QString& text, bool samePage) {
  const int scroll = samePage ? verticalScrollBar()->value() : 0;
  const int across = samePage ? horizontalScrollBar()->value() : 0;
  setPlainText(text);
  verticalScrollBar()->setValue(scroll);
  horizontalScrollBar()->setValue(across);
}

void PageTextView::ShowLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  const int equals = block.text().indexOf('=');
  cursor.setPosition(block.position() + (equals < 0 ? 0 : equals + 1));
  setTextCursor(cursor);
  verticalScrollBar()->setValue(qMax(0, line - 1));
}

void PageTextView::ReplaceLines(const std::vector<std::pair<int, QString>>& lines) {
  if (lines.empty()) return;
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (const auto& [line, text] : lines) {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid() || block.text() == text) continue;
    cursor.setPosition(block.position());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }
  cursor.endEditBlock();
}

void PageTextView::ReplaceLine(int line, const QString& text) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid() || block.text() == text) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(text);
}

void PageTextView::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // Modifier keys alone are not a request to edit.
  switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      return;
    default:
      break;
  }
  event->accept();
  emit SettingsRequested();
}

void PageTextView::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (event->reason() != Qt::OtherFocusReason) verticalScrollBar()->setValue(0);
}

}  // namespace pagora
