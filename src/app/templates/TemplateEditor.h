#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "editor/TemplateDocument.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace pagora {

struct Context;
class TDdhSizerControl;
class TForm_pic_shuxing;

// "模板编辑": a template's head, content and foot cells in three grids, its picture and
// description areas as labels over the content grid, moved and resized with the mouse
// (TForm_moban). Saves under a name of the user's choice.
class TForm_moban final : public QDialog {
  Q_OBJECT
 public:
  // Opens on `initial` (the open page's template) when the list has it.
  TForm_moban(Context& context, QWidget* parent, const std::string& initial = {});
  ~TForm_moban() override;

  // A template saved under `name` in the template folder: the main window lists it.
  std::function<void(const std::string& name)> templateSaved;
  // "预览": shows the open page (or the sample page) made with `document`, unsaved.
  std::function<void(const TemplateDocument& document)> preview;

  void LoadTemplate(const std::string& path);
  // What the grids and labels hold now, as a document.
  TemplateDocument CurrentDocument();
  // "保存修改". Returns true when a file was written.
  bool SaveTemplate();

  QComboBox* Templates() const { return templates_; }
  QTableWidget* Grid(int section) const { return grids_[size_t(section)]; }
  QLabel* PictureLabel() const { return pictureLabel_; }
  QLabel* DescriptionLabel() const { return descriptionLabel_; }
  TForm_pic_shuxing* Properties() const { return properties_; }
  // Selects an area: the frame around its label, with the keyboard.
  TDdhSizerControl* SelectArea(QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* MakeGrid(int section, QWidget* parent);
  QLabel* MakeLabel(const char* name, const char* hint, const QColor& colour);
  void PlaceLabel(QLabel* label, const std::string& areaText, bool keepInGrid);
  void EditArea(QLabel* label);
  void RemoveArea(QLabel* label);
  void FocusContentLater();
  void TakeEdits();

  Context& context_;
  QComboBox* templates_;
  QPushButton* save_;
  QPushButton* discard_;
  std::array<QTableWidget*, 3> grids_{};
  QLabel* pictureLabel_ = nullptr;
  QLabel* descriptionLabel_ = nullptr;
  TForm_pic_shuxing* properties_ = nullptr;
  TemplateDocument loaded_;  // keeps the lines no grid shows
  QString shownTemplate_;    // the name of the template loaded_ holds
};

}  // namespace pagora
