#pragma once

#include <utility>
#include <vector>

#include <QPlainTextEdit>

namespace pagora {

// The read-only page-text view of the book panel: the whole page text, settings and
// item lines. Typing in it means "change the settings", so any key pressed without
// Ctrl asks for the page settings dialog instead; Ctrl keys (copy, select all) work.
class PageTextView final : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit PageTextView(QWidget* parent = nullptr);

  // Shows the page text, keeping the scroll position when only values changed.
  // Another page starts at its top; the same page shown again keeps its place.
  void ShowPageText(const QString& text, bool samePage = true);
  // Places the caret after the first "=" of `line` and scrolls so that the line above
  // it is the first one shown.
  void ShowLine(int line);
  // One line changed (a value typed into the grid): only that line is replaced, which
  // stays fast on pages of thousands of lines.
  // Several lines at once, in one edit of the document.
  void ReplaceLines(const std::vector<std::pair<int, QString>>& lines);
  void ReplaceLine(int line, const QString& text);

 signals:
  void SettingsRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace pagora
