#pragma once

#include <QStyledItemDelegate>

namespace pagora {

class ProductGrid;
class ThumbnailCache;

// Draws the grid's cells: the ordinal and label cells on a light face, values as
// wrapped text, the picture cell with its thumbnail (shrunk to fit with its aspect
// kept, never enlarged) aligned to the top left. Drawing the text directly is
// noticeably cheaper than the style's full item drawing on large pages.
class GridDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  GridDelegate(ProductGrid& grid, ThumbnailCache& thumbnails, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), grid_(grid), thumbnails_(thumbnails) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  void PaintPicture(QPainter* painter, const QRect& rect, int item) const;

  ProductGrid& grid_;
  ThumbnailCache& thumbnails_;
};

}  // namespace pagora
