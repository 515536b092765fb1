#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace pagora {

// The keys of a dialog of values, as a clerk filling in a form expects them: Enter ends
// the edit of a value and moves to the next one (after the last, to the OK button),
// Tab and Shift+Tab go from value to value, Ctrl+Enter presses OK. Nothing closes the
// dialog by a stray Enter.
class ValueKeys final : public QObject {
 public:
  // `values` in the order they are filled in; `ok` is the button Enter reaches last
  // and Ctrl+Enter presses.
  ValueKeys(QWidget* dialog, std::vector<QWidget*> values, QWidget* ok,
            std::function<void()> accept);

  // Puts the keyboard on `value` (after a message box that named it).
  static void FocusValue(QWidget* value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QWidget*> values_;
  QPointer<QWidget> ok_;
  std::function<void()> accept_;
};

}  // namespace pagora
