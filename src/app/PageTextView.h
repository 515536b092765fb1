#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include "base/KeyValueLines.h"

namespace pagora {

// The read-only page-text view of the book panel: the whole page text, settings and
// item lines. Typing in it means "change the settings", so any key pressed without
// Ctrl asks for the page settings dialog instead; Ctrl keys (copy, select all) work.
//
// It draws the page's own lines, only those on screen: a page of two million lines
// costs it no memory, where a text document would hold a copy of every line and a
// layout for each.
class PageTextView final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit PageTextView(QWidget* parent = nullptr);

  // Shows `lines`, which must stay alive while shown (the open page's text): the same
  // page shown again keeps its place, another starts at its top. Call LinesChanged
  // when they change.
  void ShowPageLines(const Lines& lines, bool samePage = true);
  // Shows a text of its own, split at its line ends.
  void ShowPageText(const QString& text, bool samePage = true);
  void LinesChanged();
  // Places the caret after the first "=" of `line` and scrolls so that the line above
  // it is the first one shown.
  void ShowLine(int line);

  int LineCount() const;
  QString LineText(int line) const;
  int CaretLine() const { return caret_.line; }
  QString SelectedText() const;
  QString toPlainText() const;
  void SelectAll();
  void Copy() const;

 signals:
  void SettingsRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct Position {
    int line = 0;
    int column = 0;  // in UTF-16 units of the line's text
    auto operator<=>(const Position&) const = default;
  };
  Position PositionAt(const QPoint& point) const;
  int LineHeight() const;
  // Caret and anchor at `to` (the anchor stays with `keepAnchor`), scrolled into view.
  void MoveCaret(Position to, bool keepAnchor);
  // What the mouse selected also goes to the X11 primary selection, as text views do.
  void OfferSelection() const;
  void UpdateScrollBars();

  const Lines* lines_ = nullptr;
  Lines own_;  // a text given as such
  Position anchor_, caret_;
  int widest_ = 0;  // pixels, estimated from the longest line
};

}  // namespace pagora
