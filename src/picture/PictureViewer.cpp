#include "picture/PictureViewer.h"

#include "base/Paths.h"
#include "editor/ProductGrid.h"
#include "picture/Annotations.h"
#include "picture/PictureFile.h"
#include "picture/TextOnPicture.h"
#include "platform/Ui.h"

namespace pagora {
namespace {

constexpr const char* kPictureFilter = "图片文件|*.jpg;*.jpeg;*.jpe;*.png;*.gif;*.bmp|所有文件|*.*";

}  // namespace

void ProductGridLink::RefreshThumbnail(int item, const std::string& path) {
  grid_.RefreshThumbnail(item, path);
}

void ProductGridLink::SetItemPicture(int item, const std::string& path) {
  grid_.SetItemPicture(item, path);
}

PictureViewer::PictureViewer(Ui& ui, PictureGridLink& grid, int item, const std::string& path)
    : ui_(ui), grid_(grid), item_(item), file_(path), openedFile_(path),
      picture_(LoadPicture(path)) {}

void PictureViewer::WriteText(int left, int top, FrameSize frame, const std::string& text,
                              const QFont& font, const TextStyle& style) {
  if (text.empty()) return;
  const auto [x, y] = FrameToPicture(left, top, frame, PictureSize());
  DrawTextLine(picture_, x, y, QString::fromStdString(text), font, style);
  annotations_.push_back(FormatAnnotation({x, y, text, style}));
  modified_ = true;
  ++revision_;
}

void PictureViewer::WriteTo(const std::string& path) {
  // Through a temporary file: a failed write leaves the old picture whole, and the
  // viewer open with its text unsaved.
  WritePictureFile(path, EncodePictureJpeg(picture_));
  modified_ = false;
}

bool PictureViewer::Save() {
  // The viewer writes JPEG: a PNG, GIF or BMP original is kept and the item takes a
  // JPEG copy beside it.
  if (!IsJpegName(file_)) return SaveCopy();
  if (ui_.ShowMessage("保存",
                      "图片文件已经存在，是否覆盖？如果不想覆盖原图，请点击“cancel”（推荐）并可使用"
                      "“保存副本”或者“另存”功能来创建新图。",
                      MessageIcon::Question, MessageButtons::OkCancel) != Answer::Ok) {
    return false;
  }
  WriteTo(file_);
  grid_.RefreshThumbnail(item_, file_);
  return true;
}

bool PictureViewer::SaveCopy() {
  const std::string copy = NextCopyPath(file_);
  WriteTo(copy);
  file_ = copy;
  grid_.RefreshThumbnail(item_, file_);
  grid_.SetItemPicture(item_, file_);
  return true;
}

bool PictureViewer::SaveAs() {
  FileDialogRequest request;
  request.title = "另存";
  request.filter = "JPEG 图片|*.jpg";
  request.folder = FolderOf(file_);
  request.fileName = "2" + FileNameOf(file_);
  const auto chosen = ui_.ChooseSaveFile(request);  // the dialog asks before replacing
  if (!chosen) return false;
  WriteTo(*chosen);
  file_ = *chosen;
  return false;
}

bool PictureViewer::Discard() {
  modified_ = false;
  if (file_ != openedFile_) {
    file_ = openedFile_;
    grid_.RefreshThumbnail(item_, file_);
  }
  return true;
}

bool PictureViewer::LoadAnother() {
  // Text written and not saved would be lost with the picture it is on: the same
  // question as on closing.
  if (modified_ && !CanClose()) return false;
  FileDialogRequest request;
  request.title = "导入新图";
  request.filter = kPictureFilter;
  request.folder = FolderOf(file_);
  const std::vector<std::string> chosen = ui_.ChooseOpenFiles(request);
  if (chosen.empty()) return false;
  // The new picture can be written on as the first one: it replaces the bitmap, and
  // the frame keeps its size.
  picture_ = LoadPicture(chosen.front());
  file_ = chosen.front();
  modified_ = false;  // nothing is written on the new picture yet
  ++revision_;
  grid_.RefreshThumbnail(item_, file_);
  return false;
}

bool PictureViewer::CanClose() {
  if (!modified_) return true;
  switch (ui_.ShowMessage("图片浏览", "图片已经更改，是否保存一个副本？", MessageIcon::Question,
                          MessageButtons::YesNoCancel)) {
    case Answer::Yes:
      return SaveCopy();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

}  // namespace pagora
