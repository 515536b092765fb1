#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;

namespace pagora {

// The progress panel "操作进度：" drawn over the grid. Long operations run on the
// window's thread, so every update repaints the panel at once.
class ProgressOverlay final : public QGroupBox {
  Q_OBJECT
 public:
  explicit ProgressOverlay(QWidget* parent);
  void ShowProgress(const QString& caption, int position, int maximum);

 private:
  void Center();
  QLabel* caption_;
  QProgressBar* bar_;
};

}  // namespace pagora
