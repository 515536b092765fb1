#include "app/GridView.h"

#include <QApplication>
#include <QHeaderView>

#include "app/GridDelegate.h"
#include "app/GridModel.h"
#include "app/ThumbnailCache.h"
#include "editor/ProductGrid.h"

namespace pagora {

GridView::GridView(ProductGrid& grid, QWidget* parent)
    : QTableView(parent),
      grid_(grid),
      thumbnails_(new ThumbnailCache(this)),
      model_(new GridModel(grid, this)),
      delegate_(new GridDelegate(grid, *thumbnails_, this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setWordWrap(true);
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollMode(ScrollPerPixel);
  setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
  QFont cellFont(QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体"),
                             QStringLiteral("WenQuanYi Zen Hei")});
  cellFont.setPixelSize(13);
  setFont(cellFont);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setFixedHeight(24);
  horizontalHeader()->setHighlightSections(false);
  for (int column = 0; column < ProductGrid::kColumns; ++column) {
    setColumnWidth(column, ProductGrid::DefaultColumnWidth(column));
  }
  horizontalHeader()->setStretchLastSection(true);

  connect(thumbnails_, &ThumbnailCache::Ready, viewport(), qOverload<>(&QWidget::update));
  connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    emit CellDoubleClicked(index.column(), GridModel::GridRow(index.row()), ctrl);
  });
  Refresh();
}

void GridView::LayOut() {
  const int items = grid_.ItemCount();
  clearSpans();
  // Resizing sections one by one repaints the header each time, which makes the loop
  // quadratic on large pages; the header is updated once at the end instead.
  QHeaderView* rows = verticalHeader();
  rows->setUpdatesEnabled(false);
  for (int k = 1; k <= items; ++k) {
    const int first = ProductGrid::FirstRowOfItem(k);
    for (int row = first; row < first + ProductGrid::kRowsPerItem; ++row) {
      rows->resizeSection(GridModel::ModelRow(row), ProductGrid::RowHeight(row));
    }
    for (int column = 0; column < ProductGrid::kColumns; ++column) {
      for (int row = first; row < first + ProductGrid::kRowsPerItem; ++row) {
        const CellSpan span = ProductGrid::SpanAt(column, row);
        if (span.columns > 1 || span.rows > 1) {
          setSpan(GridModel::ModelRow(row), column, span.rows, span.columns);
        }
      }
    }
  }
  rows->setUpdatesEnabled(true);
  laidOutItems_ = items;
}

void GridView::Refresh() {
  if (grid_.ThumbnailRevision() != thumbnailRevision_) {  // a picture file was changed
    thumbnails_->Clear();
    thumbnailRevision_ = grid_.ThumbnailRevision();
  }
  if (grid_.ItemCount() != laidOutItems_) {
    syncing_ = true;
    model_->Reload();
    LayOut();
    syncing_ = false;
  } else {
    model_->TextsChanged();
  }
  SelectGridCell();
  viewport()->update();
}

void GridView::SelectGridCell() {
  const QModelIndex index =
      model_->index(GridModel::ModelRow(grid_.CurrentRow()), grid_.CurrentColumn());
  if (!index.isValid() || index == currentIndex()) return;
  syncing_ = true;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid()) return;
  const int row = GridModel::GridRow(current.row());
  grid_.SetCurrentCell(current.column(), row);
  emit CellSelected(current.column(), row);
}

}  // namespace pagora
