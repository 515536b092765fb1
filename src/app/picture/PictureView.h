#pragma once

#include <QDialog>

#include "picture/Annotations.h"
#include <QFont>
#include <QPoint>
#include <memory>
#include <string>

#include "picture/PictureViewer.h"

class QAction;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace pagora {

struct Context;
class ProductGrid;

// The font texts are written in, for the whole run of the program.
QFont& AnnotationTextFont();
// The colour and outline of new texts, kept like the font while the program runs.
TextStyle& AnnotationTextStyle();

// The picture viewer and annotator: one item's picture, full-window, zoomed with the
// wheel, moved with the mouse, texts written onto it with a right-click. The document
// (PictureViewer) does the writing and saving; this window shows it and takes the
// mouse and keys.
class TPictureView final : public QDialog {
  Q_OBJECT
 public:
  // Throws UserError when the picture cannot be read: the viewer does not open.
  TPictureView(Context& context, ProductGrid& grid, PictureGridLink& link, int item,
               const std::string& path, QWidget* parent);
  ~TPictureView() override;

  PictureViewer& Document() { return *viewer_; }
  QWidget* Frame() const { return frame_; }
  QLineEdit* TextBox() const { return textEdit_; }
  QAction* Command(const QString& caption) const;

  // "写字……" at a point of the frame, "添加文字" at (20, 20).
  void OpenTextBox(const QPoint& atFrame);
  // The box closes (Enter, or the keyboard went elsewhere): its text is written.
  void CommitTextBox();
  // One wheel step over the window.
  void Zoom(bool enlarge);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  class Canvas;
  void BuildToolBar();
  void ShowContextMenu(const QPoint& globalPos);
  void LayOutArea();
  void UpdateState();
  // Runs a command of the document: errors are shown, the window stays; true closes.
  void RunCommand(bool (PictureViewer::*command)());
  void ChooseFont();
  void ChooseColour();
  void Batch();

  Context& context_;
  ProductGrid& grid_;
  std::unique_ptr<PictureViewer> viewer_;
  QToolBar* toolBar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* area_ = nullptr;
  QWidget* frame_ = nullptr;  // a Canvas
  QWidget* textBox_ = nullptr;  // the grip and the line together
  QLineEdit* textEdit_ = nullptr;
  QPoint rightClick_{20, 20};
  QPoint dragStart_;
  QPoint frameStart_;
  bool dragging_ = false;
  bool closing_ = false;  // a command closed the viewer: no question any more
  bool committing_ = false;
  QAction* save_ = nullptr;
  QAction* saveCopy_ = nullptr;
  QAction* saveAs_ = nullptr;
};

}  // namespace pagora
