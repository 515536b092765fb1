#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "base/Image.h"
#include "picture/Annotations.h"
#include "picture/ViewerGeometry.h"

namespace pagora {

class Ui;

// What the viewer asks of the product grid; the window passes them on without
// waiting (the grid is redrawn after the viewer closes).
class PictureGridLink {
 public:
  virtual ~PictureGridLink() = default;
  virtual void RefreshThumbnail(int item, const std::string& path) = 0;
  virtual void SetItemPicture(int item, const std::string& path) = 0;
};

class ProductGrid;

// The product grid itself behind the link: its services are called as they are asked
// for (the window shows the grid again when the viewer's command ends).
class ProductGridLink final : public PictureGridLink {
 public:
  explicit ProductGridLink(ProductGrid& grid) : grid_(grid) {}
  void RefreshThumbnail(int item, const std::string& path) override;
  void SetItemPicture(int item, const std::string& path) override;

 private:
  ProductGrid& grid_;
};

// The picture viewer's document: one item's picture, the texts written onto it and
// the ways of saving it. The window (TPictureView) draws it and turns mouse and keys
// into these calls; everything a user is asked goes through the Ui.
class PictureViewer {
 public:
  // Loads the picture (UserError when it cannot be read: the viewer does not open).
  PictureViewer(Ui& ui, PictureGridLink& grid, int item, const std::string& path);

  const RgbImage& Picture() const { return picture_; }
  FrameSize PictureSize() const { return {picture_.width, picture_.height}; }
  const std::string& File() const { return file_; }
  int Item() const { return item_; }
  const std::vector<std::string>& Annotations() const { return annotations_; }
  bool IsModified() const { return modified_; }
  // Increases with every change of the pixels, so the window knows to draw again.
  int Revision() const { return revision_; }

  // A text box closed at (left, top) of a frame of size `frame`: the text is drawn at
  // the matching picture position and remembered. Nothing for an empty text.
  void WriteText(int left, int top, FrameSize frame, const std::string& text, const QFont& font,
                 const TextStyle& style = TextStyle{});

  // The commands. Each returns true when the viewer closes afterwards.
  bool Save();      // "保存": over the file, after the question
  bool SaveCopy();  // "保存副本": NAME(2).jpg, which the item then uses
  bool SaveAs();    // "另存": a name of the user's choice; the viewer stays
  bool Discard();   // "取消更改"
  bool LoadAnother();  // "导入新图": another picture into the same frame
  // Double-click or the close box: asks about unsaved text. False keeps it open.
  bool CanClose();
  // A batch wrote this item's picture: nothing is left to save here.
  void MarkSaved() { modified_ = false; }

 private:
  void WriteTo(const std::string& path);

  Ui& ui_;
  PictureGridLink& grid_;
  int item_;
  std::string file_;
  std::string openedFile_;
  RgbImage picture_;
  std::vector<std::string> annotations_;
  bool modified_ = false;
  int revision_ = 0;
};

}  // namespace pagora
