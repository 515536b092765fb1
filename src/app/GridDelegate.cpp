#include "app/GridDelegate.h"

#include <QPainter>

#include "app/GridModel.h"
#include "app/QtText.h"
#include "app/ThumbnailCache.h"
#include "editor/ProductGrid.h"

namespace pagora {
namespace {

const QColor kFixedFace(0xEE, 0xEE, 0xEE);
const QColor kLabelFace(0xF7, 0xF7, 0xF2);
const QColor kLabelText(0x44, 0x55, 0x66);
const QColor kPlaceholder(0xF0, 0xF2, 0xF5);

}  // namespace

void GridDelegate::PaintPicture(QPainter* painter, const QRect& rect, int item) const {
  // The window decodes the thumbnails itself (the grid's own decoding is off); the
  // grid still knows which picture files are missing and says so.
  const Thumbnail& own = grid_.ThumbnailOf(item);
  const std::string& path = grid_.Item(item).picture;
  const QImage* image = nullptr;
  if (!own.text.empty()) {
    painter->setPen(Qt::darkRed);
    painter->drawText(rect.adjusted(8, 8, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      Qs(own.text));
    return;
  } else if (!path.empty()) {
    image = thumbnails_.Find(path);
    if (!image) {  // being decoded
      painter->fillRect(rect.adjusted(2, 2, -2, -2), kPlaceholder);
      return;
    }
  }
  if (!image || image->isNull()) return;
  QSize size = image->size();
  if (size.width() > rect.width() || size.height() > rect.height()) {
    size = size.scaled(rect.size(), Qt::KeepAspectRatio);
  }
  // Centred in the picture cell, as the catalog shows it.
  QRect target(QPoint(), size);
  target.moveCenter(rect.center());
  painter->setRenderHint(QPainter::SmoothPixmapTransform, size != image->size());
  painter->drawImage(target, *image);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const int column = index.column();
  const int row = GridModel::GridRow(index.row());
  const int m = row % ProductGrid::kRowsPerItem;
  const QRect rect = option.rect;
  const bool label = column == 2 || column == 4;
  const bool selected = option.state & QStyle::State_Selected;

  painter->save();
  if (column == 0) {
    painter->fillRect(rect, kFixedFace);
  } else if (label) {
    painter->fillRect(rect, kLabelFace);
  }
  if (selected && column != 0) {
    painter->fillRect(rect, option.palette.highlight().color().lighter(185));
  }
  if (column == 1 && m == 1) {
    painter->setClipRect(rect);
    PaintPicture(painter, rect.adjusted(1, 1, -1, -1), ProductGrid::ItemOfRow(row));
  } else {
    QString text = index.data(Qt::DisplayRole).toString();
    // The description keeps its line breaks as "<br>"; on screen they break the line,
    // as in the description editor and the catalog.
    if (column == 3 && m == 4) text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    if (!text.isEmpty()) {
      painter->setFont(option.font);
      painter->setPen(label ? kLabelText : option.palette.text().color());
      int alignment = Qt::TextWordWrap;
      if (column == 0) {
        alignment |= Qt::AlignCenter;
      } else if (column == 3 && m == 4) {
        alignment |= Qt::AlignLeft | Qt::AlignTop;  // the description
      } else {
        alignment |= Qt::AlignLeft | Qt::AlignVCenter;
      }
      painter->drawText(rect.adjusted(4, 2, -4, -2), alignment, text);
    }
  }
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(option.palette.highlight().color(), 1));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace pagora
