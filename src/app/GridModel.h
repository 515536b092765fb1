#pragma once

#include <QAbstractTableModel>

namespace pagora {

class ProductGrid;

// The table model over ProductGrid. The grid's header row is the view's horizontal
// header, so model row i is grid row i + 1. Texts come straight from the grid; the
// delegate draws labels, values and the picture cell.
class GridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(ProductGrid& grid, QObject* parent = nullptr)
      : QAbstractTableModel(parent), grid_(grid) {}

  static int GridRow(int modelRow) { return modelRow + 1; }
  static int ModelRow(int gridRow) { return gridRow - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  ProductGrid& Grid() const { return grid_; }
  // The page changed under the model: everything is read again.
  void Reload();
  // Only cell texts changed (same items): a repaint is enough.
  void TextsChanged();

 private:
  ProductGrid& grid_;
};

}  // namespace pagora
