#pragma once

#include <QPushButton>

namespace pagora {

// A button that takes whatever is dragged onto it and then runs as if clicked
// ("插入图片").
class DropButton : public QPushButton {
  Q_OBJECT
 public:
  explicit DropButton(const QString& caption, QWidget* parent);

 signals:
  void Dropped();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// "自动填充……": pressing it starts dragging it at once. Released over itself it is a
// click (the fill menu opens below it); dropped on the grid, the cell under the mouse
// picks the command (the grid handles that drop); the grid dropped on it lets the
// grid's current cell pick.
class AutoFillButton final : public DropButton {
  Q_OBJECT
 public:
  explicit AutoFillButton(QWidget* parent);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace pagora
