/*
 * Maps grid cells to item fields and keeps the items and their thumbnails in two parallel vectors
 * that are resized together, one entry per item. RoleOfRow, FieldOfCell and CellOfField translate
 * between rows and columns and fields in both directions. SetCellText changes the in-memory item
 * and WriteCellToPage puts it into the page text. FillFromPage reads the items back from the page
 * and rebuilds thumbnails only for items it reports as changed, reusing decoded ones by path. The
 * current cell is kept inside rows 1 to RowCount()-1.
 */
#include "editor/ProductGrid.h"

#include <algorithm>

#include "base/FileExistenceCache.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "document/ItemLoader.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// Default widths of the six columns, indexed by column number, as returned by DefaultColumnWidth.
constexpr int kColumnWidths[ProductGrid::kColumns] = {42, 382, 78, 139, 78, 135};

// Row role within an item: 1 to 5 for its first five rows, 0 for the sixth.
int RoleOfRow(int row) {
  // Row 7 gives 1, the first row of item 2; row 12 gives 0, the sixth row of item 2.
  return row % ProductGrid::kRowsPerItem;
}

}  // namespace

ProductGrid::ProductGrid(CatalogPage& page, Context& context) : page_(page), context_(context) {
  // The grid starts with one empty item, so RowCount() is 7 and the current cell can be clamped.
  ResetGrid();
}

int ProductGrid::RowHeight(int row) {
  // The header row and the sixth row of each item (the picture path) are 24 high; the other rows
  // are 32.
  if (row <= 0) return 24;
  return RoleOfRow(row) == 0 ? 24 : 32;
}

int ProductGrid::DefaultColumnWidth(int column) {
  return (column >= 0 && column < kColumns) ? kColumnWidths[column] : 0;
}

CellSpan ProductGrid::SpanAt(int column, int row) {
  if (row <= 0) return {};
  const int m = RoleOfRow(row);
  if (column <= 1) {
    // The ordinal and thumbnail cells span the item's first five rows, so rows with roles 2 to 5
    // in these columns are covered.
    if (m == 1) return {1, 5};
    if (m >= 2) return {0, 0};
    return {};
  }
  // The description cell spans columns 3 to 5 on roles 4 and 5, which is why those cells are
  // reported covered.
  if (m == 4 && column == 3) return {3, 2};
  if ((m == 4 && column >= 4) || (m == 5 && column >= 3)) return {0, 0};
  return {};
}

std::optional<ItemField> ProductGrid::FieldOfCell(int column, int row) {
  if (row < 1) return std::nullopt;
  const int m = RoleOfRow(row);
  // Column 1 on the sixth row holds the picture path.
  if (column == 1 && m == 0) return ItemField::Picture;
  if (column == 3) {
    // Columns 2 and 4 hold only labels, which CellText takes from the field in the column to their
    // right.
    static constexpr ItemField kLeft[] = {ItemField::Number, ItemField::Price, ItemField::Weight,
                                          ItemField::Desc};
    if (m >= 1 && m <= 4) return kLeft[m - 1];
  } else if (column == 5) {
    static constexpr ItemField kRight[] = {ItemField::Name, ItemField::Unit, ItemField::Spec};
    if (m >= 1 && m <= 3) return kRight[m - 1];
  }
  return std::nullopt;
}

std::pair<int, int> ProductGrid::CellOfField(ItemField field, int k) {
  // For example, k = 2 gives r = 7, so the number is at (3, 7) and the picture path at (1, 12).
  const int r = FirstRowOfItem(k);
  switch (field) {
    case ItemField::Picture:
      return {1, r + 5};
    case ItemField::Number:
      return {3, r};
    case ItemField::Name:
      return {5, r};
    case ItemField::Price:
      return {3, r + 1};
    case ItemField::Unit:
      return {5, r + 1};
    case ItemField::Weight:
      return {3, r + 2};
    case ItemField::Spec:
      return {5, r + 2};
    case ItemField::Desc:
      return {3, r + 3};
  }
  // Reached only for a field value outside the switch.
  return {0, 0};
}

std::pair<int, int> ProductGrid::NextValueCell(int column, int row, bool forwards) const {
  static constexpr ItemField kTabOrder[] = {ItemField::Number, ItemField::Name,
                                            ItemField::Price,  ItemField::Unit,
                                            ItemField::Weight, ItemField::Spec,
                                            ItemField::Desc};
  // The description's merged cell counts as its top-left cell.
  if (row >= 1 && (RoleOfRow(row) == 4 || RoleOfRow(row) == 5) && column >= 3) {
    // A role-5 row moves up one row, to the role-4 row where the description's cell begins.
    row = RoleOfRow(row) == 4 ? row : row - 1;
    column = 3;
  }
  // Pairs compare lexicographically, so (row, column) orders cells as they are read; CellOfField
  // gives (column, row), hence the swaps here and at the return.
  const std::pair<int, int> here{row, column};  // reading order: row, then column
  const int k = ItemOfRow(std::max(row, 1));
  std::optional<std::pair<int, int>> found;
  // Only items k-1, k and k+1 are searched, which is enough because the nearest typed field in
  // reading order always lies among them.
  for (int item = std::max(1, k - 1); item <= std::min(ItemCount(), k + 1); ++item) {
    for (const ItemField field : kTabOrder) {
      const auto [c, r] = CellOfField(field, item);
      const std::pair<int, int> at{r, c};
      if (forwards && at > here && (!found || at < *found)) found = at;
      if (!forwards && at < here && (!found || at > *found)) found = at;
    }
  }
  if (!found) return {column, row};
  return {found->second, found->first};
}

std::string ProductGrid::CellText(int column, int row) const {
  if (row == 0) {
    if (column == 0) return "序号";
    if (column == 1) return "图片";
    return {};
  }
  const int k = ItemOfRow(row);
  // Rows past the last item, and negative rows, show nothing.
  if (row < 0 || k > ItemCount()) return {};
  const ProductItem& item = items_[size_t(k - 1)];
  const int m = RoleOfRow(row);
  // The ordinal appears once per item, in the merged cell on its first row.
  if (column == 0) return m == 1 ? std::to_string(k) : std::string();
  if (column == 1) {
    if (m == 0) return item.picture;
    return m == 1 ? thumbnails_[size_t(k - 1)].text : std::string();
  }
  // Each label stands to the left of its value.
  if (column == 2 || column == 4) {
    const auto field = FieldOfCell(column + 1, row);
    return field ? item.Field(*field).label : std::string();
  }
  if (const auto field = FieldOfCell(column, row)) return item.Field(*field).value;
  return {};
}

bool ProductGrid::SetCellText(int column, int row, std::string text) {
  const auto field = FieldOfCell(column, row);
  const int k = ItemOfRow(row);
  // Header rows, label cells and covered cells have no field. The text goes only into the
  // in-memory item; WriteCellToPage writes it to the page.
  if (!field || k > ItemCount()) return false;
  ProductItem& item = items_[size_t(k - 1)];
  if (*field == ItemField::Picture) {
    item.picture = std::move(text);
  } else {
    item.Field(*field).value = std::move(text);
  }
  return true;
}

void ProductGrid::SetCurrentCell(int column, int row) {
  currentColumn_ = std::clamp(column, 0, kColumns - 1);
  // The header row can never become current; with one item the range is rows 1 to 6.
  currentRow_ = std::clamp(row, 1, RowCount() - 1);
}

void ProductGrid::ClampCurrentCell() {
  SetCurrentCell(currentColumn_, currentRow_);
}

std::optional<size_t> ProductGrid::PageLineOfCell(int column, int row) const {
  const auto field = FieldOfCell(column, row);
  // The picture cell itself (the thumbnail) leads to the picture line as well.
  const bool pictureCell = column == 1 && row >= 1 && RoleOfRow(row) != 0;
  if (!field && !pictureCell) return std::nullopt;
  // The thumbnail cell has no field of its own, so it looks up the picture key.
  const std::string key(FieldKey(field.value_or(ItemField::Picture)));
  const std::string header = BlockHeader(ItemOfRow(row));
  const Lines& text = page_.Text();
  for (size_t i = std::min<size_t>(5, text.size()); i < text.size(); ++i) {
    if (text[i] != header) continue;
    for (size_t j = i + 1; j < text.size() && j <= i + kBlockLines; ++j) {
      if (StartsWith(text[j], key)) return j;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void ProductGrid::ResetGrid() {
  items_.assign(1, ProductItem());
  thumbnails_.assign(1, Thumbnail());
  ClampCurrentCell();
}

void ProductGrid::AppendItemRows() {
  items_.emplace_back();
  thumbnails_.emplace_back();
}

void ProductGrid::InsertItemBefore(int row) {
  // Integer division gives ItemOfRow(0) = 1, and a row past the end clamps to the last item.
  const int k = std::clamp(ItemOfRow(row), 1, ItemCount());
  items_.insert(items_.begin() + (k - 1), ProductItem());
  thumbnails_.insert(thumbnails_.begin() + (k - 1), Thumbnail());

  const std::string header = BlockHeader(k);
  const Lines& text = page_.Text();
  size_t at = 5;
  while (at < text.size() && text[at].find(header) == std::string::npos) ++at;
  if (at >= text.size()) return;
  page_.EditText([&](Lines& lines) {
    // The empty block goes in at the old header's position, pushing block k and the blocks after
    // it down.
    const Lines block = NewBlockLines(k, ItemValues{});
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    // The old blocks k, k+1, ... become k+1, k+2, ...
    int m = k;
    // Inserting at k = 2 rewrites the next line holding {2}'s header as header 3, then seeks
    // header 3 further on, and so on, so each old block moves up by one number.
    std::string old = BlockHeader(m);
    for (size_t i = at + 1; i < lines.size(); ++i) {
      if (lines[i].find(old) == std::string::npos) continue;
      lines[i] = BlockHeader(m + 1);
      old = BlockHeader(++m);
    }
  });
}

ItemValues ProductGrid::ValuesOf(int k) const {
  // An out-of-range k throws through at().
  const ProductItem& item = items_.at(size_t(k - 1));
  return ItemValues{item.picture, item.fields};
}

ReloadItems ProductGrid::Reloader() {
  // The callback captures this, so it must not be used after the grid is gone.
  return [this] { ReloadFromPage(); };
}

bool ProductGrid::WriteCellToPage(int column, int row) {
  const auto field = FieldOfCell(column, row);
  const int k = ItemOfRow(row);
  if (!field || k > ItemCount()) return false;
  // An item read from another block than its own (a "{$N}" line deleted by hand) would
  // be written as a second copy of that block's item.
  if (const int source = items_[size_t(k - 1)].sourceBlock; source != 0 && source != k) {
    return OfferPageRepair(page_, context_, Reloader());
  }
  const ItemValues values = ValuesOf(k);
  if (!WriteItemField(page_, k, *field, values, context_, Reloader())) return false;
  // Records the picture form that the page now holds.
  if (*field == ItemField::Picture) items_[size_t(k - 1)].storedPicture = values.picture;
  return true;
}

void ProductGrid::FillGridFromPage() {
  FillFromPage(nullptr);
}

void ProductGrid::ShowPageAgain() {
  const ThumbnailsByPath known = CurrentThumbnails();
  // ReloadFromPage resets the current cell, so the old one is restored and clamped to the new row
  // count.
  const int column = currentColumn_, row = currentRow_;
  ReloadFromPage(&known);
  SetCurrentCell(column, row);
}

void ProductGrid::ShowChangedLines(size_t first, const Lines& before) {
  if (!LoadChangedValues(page_, first, before, items_)) ShowPageAgain();
}

void ProductGrid::FillFromPage(const ThumbnailsByPath* reuse) {
  FileExistenceCache files;
  // The returned item indexes are sorted and deduplicated so each thumbnail is rebuilt once.
  std::vector<size_t> changed = LoadItems(page_, items_, context_.appDir, context_.ui, files);
  // This keeps thumbnails_ the same length as items_.
  thumbnails_.resize(items_.size());
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());

  std::vector<size_t> toDecode;
  std::vector<std::string> paths;
  for (const size_t index : changed) {
    const std::string& path = items_[index].picture;
    Thumbnail& slot = thumbnails_[index];
    slot = Thumbnail();
    if (path.empty()) continue;
    // A missing file shows kPictureMissing; otherwise a thumbnail is reused by path, or queued for
    // decoding only when decoding is enabled.
    if (!files.FileExists(path)) {
      slot.text = kPictureMissing;
    } else if (const auto known = reuse ? reuse->find(path) : ThumbnailsByPath::const_iterator();
               reuse && known != reuse->end()) {
      slot = known->second;
    } else if (thumbnailsEnabled_) {
      toDecode.push_back(index);
      paths.push_back(path);
    }
  }
  // No progress panel appears when nothing needs decoding.
  if (paths.empty()) return;
  ProgressPanel progress(context_.ui, int(paths.size()));
  const std::string total = "总计图片：" + std::to_string(paths.size()) + " 已经载入：";
  LoadThumbnailsInOrder(paths, [&](size_t i, Thumbnail&& thumbnail) {
    // i indexes paths, and toDecode maps it back to the item.
    thumbnails_[toDecode[i]] = std::move(thumbnail);
    if (progress.Due(int(i) + 1)) progress.Show(total + std::to_string(i + 1), int(i) + 1);
  });
}

void ProductGrid::ReloadFromPage(const ThumbnailsByPath* reuse) {
  ResetGrid();
  FillFromPage(reuse);
}

ProductGrid::ThumbnailsByPath ProductGrid::CurrentThumbnails() const {
  ThumbnailsByPath known;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Only decoded images are kept; emplace keeps the first thumbnail for a path shared by several
    // items.
    if (thumbnails_[i].image) known.emplace(items_[i].picture, thumbnails_[i]);
  }
  return known;
}

void ProductGrid::RefreshThumbnail(int k, const std::string& path) {
  // The count rises even when decoding is off, so thumbnails decoded elsewhere are still marked
  // stale.
  ++thumbnailRevision_;
  thumbnails_.at(size_t(k - 1)) = thumbnailsEnabled_ ? LoadThumbnail(path) : Thumbnail();
}

void ProductGrid::SetItemPicture(int k, const std::string& path) {
  PlacePicture(k, StoredPicturePath(path, page_.Folder()), path);
}

void ProductGrid::PlacePicture(int k, const std::string& stored, const std::string& full) {
  // The stored form is set first because WriteCellToPage writes what ValuesOf returns; row 6k is
  // item k's picture path cell.
  items_.at(size_t(k - 1)).picture = stored;
  WriteCellToPage(1, kRowsPerItem * k);
  ProductItem& item = items_[size_t(k - 1)];
  item.storedPicture = stored;
  // After the write, the cell shows the full path while storedPicture keeps the page's form.
  item.picture = full;
}

}  // namespace pagora
