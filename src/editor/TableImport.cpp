#include "editor/TableImport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "base/Paths.h"
#include "base/PlainNumber.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// A picture path with "/" between its folders, whichever separator it was written
// with, and without "." and ".." steps.
std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return path;
  return std::filesystem::path(path).lexically_normal().generic_string();
}

// The file name of a picture path, lower case.
std::string PictureKey(const std::string& path) { return LowerCell(FileNameOf(Slashed(path))); }

// "型号、Lieferant": the names one after another.
std::string NameList(const std::vector<std::string>& names) {
  return Joined(names, "、");
}

// "第 2、5、9 行" of up to 20 rows, then how many there are.
std::string RowList(const std::vector<int>& rows) {
  std::string text = "第 ";
  for (size_t i = 0; i < rows.size() && i < 20; ++i) text += (i ? "、" : "") + std::to_string(rows[i]);
  text += rows.size() > 20 ? " 等 " + std::to_string(rows.size()) + " 行" : " 行";
  return text;
}

}  // namespace

namespace {

// One sheet's rows written into the page's items; each step of the import is a member.
class SheetImport {
 public:
  SheetImport(ProductGrid& grid, const PriceTable& table, TableKey key, const std::string& tableFolder,
              const TableImportOptions& options)
      : grid_(grid), table_(table), key_(key), tableFolder_(tableFolder),
        keyField_(key == TableKey::Number ? ItemField::Number : ItemField::Picture),
        errors_(table.errorCells.begin(), table.errorCells.end()),
        currency_(Trim(grid.Page().GetSetting("{货币符号}"))) {
    ReadHeadings(options);
  }

  TableImportResult Run() {
    result_.cut = table_.cut;
    result_.sheet = table_.sheet;
    NoteFormulasWithoutValues();
    for (int k = 1; k <= grid_.ItemCount(); ++k) {
      if (!KeyOfItem(k).empty()) items_.emplace(KeyOfItem(k), k);
    }
    std::map<std::string, size_t> seen;  // the row each key came first in
    for (size_t r = headingRow_ + 1; r < table_.rows.size(); ++r) {
      const std::vector<std::string>& row = table_.rows[r];
      if (std::all_of(row.begin(), row.end(), [](const std::string& c) { return Trim(c).empty(); })) continue;
      const std::string rowKey =
          key_ == TableKey::Number ? LowerCell(Cell(r, ItemField::Number)) : PicturePath(r);
      if (!rowKey.empty() && !seen.emplace(rowKey, r).second) {
        result_.repeatedRows.push_back(int(r) + 1);
        continue;
      }
      ImportRow(r);
    }
    for (const int k : updated_) unchanged_.erase(k);
    result_.updated = int(updated_.size());
    result_.unchanged = int(unchanged_.size());
    result_.items = updated_;
    result_.items.insert(unchanged_.begin(), unchanged_.end());
    return result_;
  }

 private:
  // The heading row and the column of each field; the rows above are the title.
  void ReadHeadings(const TableImportOptions& options) {
    const auto headingRow = HeadingRowOf(table_, options);
    if (!headingRow) {
      throw UserError("表格的前 " + std::to_string(kHeadingSearchRows) +
                      " 行中没有可以识别的列名（编号、名称、单价、单位、重量、规格、描述、图片）。");
    }
    headingRow_ = *headingRow;
    // The rows above the headings: the firm's name, the list's title.
    result_.titleRows = int(headingRow_);
    std::string priceHeading;
    const std::vector<std::string>& headings = table_.rows[headingRow_];
    for (size_t c = 0; c < headings.size(); ++c) {
      const std::string heading(TrimmedCell(headings[c]));
      const auto field = FieldOfHeading(heading, options);
      if (field && !columns_.count(*field)) {
        columns_[*field] = c;
        if (*field == ItemField::Price) priceHeading = heading;
      } else if (field) {
        result_.repeatedColumns.push_back(heading);
      } else if (!heading.empty()) {
        result_.ignoredColumns.push_back(heading);
      }
    }
    if (!columns_.count(keyField_)) {
      std::string message = key_ == TableKey::Number ? "表格中没有“编号”列，无法按编号对应商品。"
                                                     : "表格中没有“图片”列，无法按图片对应商品。";
      if (!result_.ignoredColumns.empty()) message += "这些列名不认识：" + NameList(result_.ignoredColumns) + "。";
      throw UserError(message);
    }
    // "单价(USD)" on a page in yuan: the prices are dollars, as a price cell "USD 3.20" is.
    if (const std::string listed = HeadingCurrency(priceHeading);
        !listed.empty() && !SameCurrency(listed, currency_)) {
      result_.otherCurrencies.insert(listed);
    }
  }

  // Formulas matter where a value is read: below the headings, in a column imported.
  void NoteFormulasWithoutValues() {
    for (const auto& [r, c] : table_.formulasWithoutValue) {
      const bool read = r > headingRow_ && std::any_of(columns_.begin(), columns_.end(), [c = c](const auto& column) {
                          return column.second == c;
                        });
      if (read) result_.formulaCells.push_back(CellName(c, r));
    }
  }

  std::string Cell(size_t r, ItemField field) const {
    const auto column = columns_.find(field);
    const std::vector<std::string>& row = table_.rows[r];
    if (column == columns_.end() || column->second >= row.size()) return {};
    return std::string(TrimmedCell(row[column->second]));
  }

  // A picture cell as a path: relative to the table's folder, "/" between folders.
  std::string PicturePath(size_t r) const {
    std::string picture = Slashed(Cell(r, ItemField::Picture));
    if (!picture.empty() && !StartsWith(picture, "/") && picture.find(':') == std::string::npos) {
      picture = Slashed(JoinPath(tableFolder_, picture));
    }
    return picture;
  }

  // An item's number, or its picture's file name: two items may share one.
  std::string KeyOfItem(int k) const {
    const ProductItem& item = grid_.Item(k);
    return key_ == TableKey::Number ? LowerCell(item.Field(ItemField::Number).value) : PictureKey(item.picture);
  }

  // The items a row is for. By picture: the item of that very file when the cell names
  // its folder, else the one item of that file name (a table written on another
  // computer names other folders); a bare file name that several items have is no
  // answer, for two cameras' IMG_0001.jpg are different products.
  std::vector<int> ItemsOf(size_t r, bool& ambiguous) const {
    std::vector<int> found;
    const std::string wanted = key_ == TableKey::Number ? LowerCell(Cell(r, ItemField::Number))
                                                        : PictureKey(Cell(r, ItemField::Picture));
    if (wanted.empty()) return found;
    const auto [first, last] = items_.equal_range(wanted);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    if (key_ == TableKey::Number || found.size() <= 1) return found;
    if (Slashed(Cell(r, ItemField::Picture)).find('/') == std::string::npos) {
      ambiguous = true;
      return {};
    }
    const std::string path = PicturePath(r);
    std::vector<int> same;
    for (const int k : found) {
      if (Slashed(grid_.Item(k).picture) == path) same.push_back(k);
    }
    return same;  // none: another file of that name, perhaps a new product
  }

  void ImportRow(size_t r) {
    bool ambiguous = false;
    const std::vector<int> found = ItemsOf(r, ambiguous);
    if (ambiguous) {
      result_.ambiguousRows.push_back(int(r) + 1);
      return;
    }
    if (!found.empty()) {
      for (const int k : found) Write(k, r);
      CountErrors(r);
      return;
    }
    AddItem(r);
  }

  // A row of a product the page does not have yet: a new item when it names a picture
  // that exists.
  void AddItem(size_t r) {
    const std::string picture = PicturePath(r);
    const int before = grid_.ItemCount();
    const bool firstEmpty = before == 1 && grid_.Item(1).picture.empty();
    if (!picture.empty() && FileExists(picture)) grid_.ImportPaths({picture}, nullptr);
    const int k = grid_.ItemCount() > before                       ? grid_.ItemCount()
                  : firstEmpty && !grid_.Item(1).picture.empty() ? 1
                                                                   : 0;
    if (k == 0) {
      result_.unmatchedRows.push_back(int(r) + 1);
      return;
    }
    if (key_ == TableKey::Number) SetField(k, ItemField::Number, Cell(r, ItemField::Number));
    Write(k, r);
    CountErrors(r);
    updated_.erase(k);
    unchanged_.erase(k);
    items_.emplace(KeyOfItem(k), k);
    ++result_.added;
  }

  void SetField(int k, ItemField field, const std::string& value) {
    const auto [c, row] = ProductGrid::CellOfField(field, k);
    grid_.SetCellText(c, row, value);
    grid_.WriteCellToPage(c, row);
  }

  // The value of a price cell as the page writes it, or empty when it is no number.
  // A price as lists write it ("￥1,280.00", "12.5元", "USD 3.20/个") is the page's
  // plain number; a price in another currency is noted, one that is no number (TRUE,
  // 面议) is reported and the item keeps its price.
  std::optional<std::string> PriceOfCell(size_t r, const std::string& value) {
    const auto price = ReadListedPrice(value);
    if (!price) {
      if (result_.nonNumberPrices.empty() || result_.nonNumberPrices.back() != int(r) + 1) {
        result_.nonNumberPrices.push_back(int(r) + 1);
      }
      return std::nullopt;
    }
    if (!price->currency.empty() && !SameCurrency(price->currency, currency_)) {
      result_.otherCurrencies.insert(price->currency);
    }
    return price->number;
  }

  // Writes the row's values into item k.
  void Write(int k, size_t r) {
    bool changed = false, refused = false;
    for (const auto& [field, column] : columns_) {
      if (field == ItemField::Picture || field == keyField_) continue;
      if (errors_.count({r, column})) continue;  // counted once for the row, below
      std::string value = Cell(r, field);
      if (value.empty()) continue;
      // A line break in a description cell is the page's "<br>".
      if (field == ItemField::Desc) value = ReplaceAll(ReplaceAll(value, "\r\n", "\n"), "\n", "<br>");
      if (field == ItemField::Price) {
        const auto price = PriceOfCell(r, value);
        if (!price) {
          refused = true;
          continue;
        }
        value = *price;
      }
      if (field == ItemField::Weight) value = AsPlainNumber(value, "");
      if (grid_.Item(k).Field(field).value == value) continue;
      SetField(k, field, value);
      changed = true;
    }
    // A row whose only value was refused is said so, not counted as the same.
    if (changed) {
      updated_.insert(k);
    } else if (!refused) {
      unchanged_.insert(k);
    }
  }

  // The error cells of a row that was written, in the columns written from.
  void CountErrors(size_t r) {
    for (const auto& [field, column] : columns_) {
      if (field != ItemField::Picture && field != keyField_ && errors_.count({r, column})) ++result_.errorCells;
    }
  }

  ProductGrid& grid_;
  const PriceTable& table_;
  const TableKey key_;
  const std::string tableFolder_;
  const ItemField keyField_;
  const std::set<std::pair<size_t, size_t>> errors_;
  const std::string currency_;
  size_t headingRow_ = 0;
  std::map<ItemField, size_t> columns_;
  std::multimap<std::string, int> items_;  // the items of each key
  std::set<int> updated_, unchanged_;
  TableImportResult result_;
};

}  // namespace

TableImportResult ImportPriceTable(ProductGrid& grid, const PriceTable& table, TableKey key,
                                   const std::string& tableFolder, const TableImportOptions& options) {
  if (table.rows.empty()) throw UserError("表格是空的。");
  return SheetImport(grid, table, key, tableFolder, options).Run();
}

std::string TableImportSummary(const TableImportResult& result) {
  std::string text = "已更新 " + std::to_string(result.updated) + " 个商品，新增 " +
                     std::to_string(result.added) + " 个商品。";
  if (result.unchanged > 0) text += std::to_string(result.unchanged) + " 个商品的资料与表格相同。";
  if (!result.unmatchedRows.empty()) text += "表格中" + RowList(result.unmatchedRows) + "没有对应的商品。";
  if (!result.ambiguousRows.empty()) {
    text += "表格中" + RowList(result.ambiguousRows) +
            "的图片文件名有多个商品使用，没有导入（请在图片列写出图片的文件夹）。";
  }
  if (!result.repeatedRows.empty()) {
    text += "表格中" + RowList(result.repeatedRows) + "与前面的行重复，没有导入。";
  }
  if (result.errorCells > 0) {
    text += "有 " + std::to_string(result.errorCells) + " 个单元格是错误值（如 #DIV/0!），没有导入。";
  }
  if (!result.ignoredColumns.empty()) {
    text += "这些列没有导入（列名不认识）：" + NameList(result.ignoredColumns) + "。";
  }
  if (!result.repeatedColumns.empty()) {
    text += "这些列重复，只导入了前面的一列：" + NameList(result.repeatedColumns) + "。";
  }
  if (!result.nonNumberPrices.empty()) {
    text += "表格中" + RowList(result.nonNumberPrices) + "的单价不是数字，没有导入。";
  }
  if (!result.otherCurrencies.empty()) {
    text += "注意：表格中的价格是 " +
            NameList({result.otherCurrencies.begin(), result.otherCurrencies.end()}) +
            "，与页面的货币不同，已按数字导入。";
  }
  if (!result.formulaCells.empty()) {
    text += "表格 " + result.sheet + " 的 " + NameList(result.formulaCells) +
            " 是公式，没有保存结果：请在表格程序中保存一次再导入。";
  }
  if (result.titleRows > 0) {
    text += "表格前 " + std::to_string(result.titleRows) + " 行是标题，没有导入。";
  }
  if (const auto& again = result.itemsOfEarlierSheets; !again.empty()) {
    const std::vector<std::string> named(again.begin(), again.begin() + long(std::min<size_t>(again.size(), 10)));
    text += "其中 " + NameList(named) + (again.size() > 10 ? " 等 " + std::to_string(again.size()) + " 个商品" : "") +
            " 在前面的工作表中也有，以这个工作表的资料为准。";
  }
  if (result.cut) text += "表格超过 " + std::to_string(kMaxTableRows) + " 行，后面的行没有读取。";
  return text;
}

bool WorkbookImport::Changed() const {
  return std::any_of(sheets.begin(), sheets.end(),
                     [](const TableImportResult& r) { return r.updated > 0 || r.added > 0; });
}

bool WorkbookImport::Matched() const {
  return std::any_of(sheets.begin(), sheets.end(), [](const TableImportResult& r) {
    return r.updated > 0 || r.added > 0 || r.unchanged > 0;
  });
}

WorkbookImport ImportPriceTables(ProductGrid& grid, const std::vector<PriceTable>& tables,
                                 TableKey key, const std::string& tableFolder,
                                 const TableImportOptions& options) {
  WorkbookImport import;
  if (tables.size() == 1) {
    import.sheets.push_back(ImportPriceTable(grid, tables.front(), key, tableFolder, options));
    return import;
  }
  std::set<int> found;  // the items earlier sheets found: a later sheet's values stand
  for (const PriceTable& table : tables) {
    try {
      TableImportResult sheet = ImportPriceTable(grid, table, key, tableFolder, options);
      for (const int k : sheet.items) {
        if (found.insert(k).second) continue;
        // Named as the clerk knows it: its number, else its picture's file name.
        const ProductItem& item = grid.Item(k);
        const std::string number(Trim(item.Field(ItemField::Number).value));
        sheet.itemsOfEarlierSheets.push_back(number.empty() ? FileNameOf(item.picture) : number);
      }
      import.sheets.push_back(std::move(sheet));
    } catch (const UserError& error) {
      // A sheet of notes, a chart's data: said, and the other sheets are read.
      import.skipped.emplace_back(table.sheet, error.what());
    }
  }
  if (import.sheets.empty()) {
    throw UserError("表格中没有可以导入的工作表：" + import.skipped.front().second);
  }
  return import;
}

std::string WorkbookImportSummary(const WorkbookImport& import) {
  if (import.sheets.size() == 1 && import.skipped.empty()) return TableImportSummary(import.sheets.front());
  // A paragraph for each sheet.
  std::string text;
  auto paragraph = [&](const std::string& said) { text += (text.empty() ? "" : "\n") + said; };
  for (const TableImportResult& sheet : import.sheets) {
    paragraph("工作表“" + sheet.sheet + "”：" + TableImportSummary(sheet));
  }
  for (const auto& [sheet, why] : import.skipped) paragraph("工作表“" + sheet + "”没有读取：" + why);
  return text;
}

void ImportTableCommand(ProductGrid& grid, Context& context) {
  FileDialogRequest request;
  request.title = "从表格导入资料";
  request.filter = "表格文件|*.xlsx;*.csv|所有文件|*";
  const std::vector<std::string> chosen = context.ui.ChooseOpenFiles(request);
  if (chosen.empty()) return;
  const std::vector<PriceTable> tables = ReadPriceTables(chosen[0]);
  // By number when the list has a number column, else by picture.
  bool hasNumber = false;
  for (const PriceTable& table : tables) {
    for (size_t r = 0; r < table.rows.size() && r < kHeadingSearchRows; ++r) {
      for (const std::string& heading : table.rows[r]) {
        hasNumber |= FieldOfHeading(heading) == ItemField::Number;
      }
    }
  }
  // A column the program does not know ("备注") goes into the description when the
  // clerk says so and the list has no description of its own.
  TableImportOptions options;
  bool hasDescription = false;
  std::vector<std::string> unknown;
  for (const PriceTable& table : tables) {
    const auto row = HeadingRowOf(table, options);
    if (!row) continue;
    for (const std::string& cell : table.rows[*row]) {
      const std::string heading(TrimmedCell(cell));
      const auto field = FieldOfHeading(heading);
      hasDescription |= field == ItemField::Desc;
      if (!field && !heading.empty() &&
          std::find(unknown.begin(), unknown.end(), heading) == unknown.end()) {
        unknown.push_back(heading);
      }
    }
  }
  // Counts and sums are no description: the clerk is asked about the rest.
  static constexpr std::string_view kNoDescription[] = {"序号", "数量", "金额", "合计", "小计", "总价",
                                                        "箱数", "件数", "no.", "qty", "quantity",
                                                        "amount", "total"};
  std::erase_if(unknown, [](const std::string& heading) {
    const std::string lower = LowerCell(heading);
    return std::find(std::begin(kNoDescription), std::end(kNoDescription), lower) != std::end(kNoDescription);
  });
  for (size_t i = 0; !hasDescription && i < unknown.size(); ++i) {
    if (context.ui.AskYesNo("从表格导入资料",
                            "表格中的“" + unknown[i] + "”列没有对应的商品资料。是否把它导入为商品的描述？",
                            MessageIcon::Question)) {
      options.headings[unknown[i]] = ItemField::Desc;
      break;
    }
  }
  const WorkbookImport import = ImportPriceTables(
      grid, tables, hasNumber ? TableKey::Number : TableKey::Picture, FolderOf(chosen[0]), options);
  context.ui.Inform("从表格导入资料", WorkbookImportSummary(import));
}

}  // namespace pagora
