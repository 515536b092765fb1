#pragma once

#include <QTableView>

namespace pagora {

class GridDelegate;
class GridModel;
class ProductGrid;
class ThumbnailCache;

// The product grid on screen: ProductGrid's merged cells and row heights over a
// GridModel, thumbnails from a bounded cache, the current cell kept in the grid.
class GridView final : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(ProductGrid& grid, QWidget* parent = nullptr);

  GridModel& Model() const { return *model_; }
  ThumbnailCache& Thumbnails() const { return *thumbnails_; }

  // After any command: reads the grid again, lays out merged cells and row heights
  // when the item count changed, and selects the grid's current cell.
  void Refresh();

 signals:
  // A cell became current (grid coordinates).
  void CellSelected(int column, int row);
  void CellDoubleClicked(int column, int row, bool ctrlHeld);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void LayOut();
  void SelectGridCell();

  ProductGrid& grid_;
  ThumbnailCache* thumbnails_;
  GridModel* model_;
  GridDelegate* delegate_;
  int laidOutItems_ = -1;
  quint64 thumbnailRevision_ = 0;
  bool syncing_ = false;
};

}  // namespace pagora
