#include "editor/TableImport.h"

#include <algorithm>
#include <map>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// Without the blanks around it, the no-break space of text from the web and the
// full-width space of Chinese input included.
std::string_view TrimBlanks(std::string_view text) {
  for (bool changed = true; changed;) {
    changed = false;
    text = Trim(text);
    for (const std::string_view blank : {"\xC2\xA0", "\xE3\x80\x80"}) {
      if (StartsWith(text, blank)) {
        text.remove_prefix(blank.size());
        changed = true;
      }
      if (text.size() >= blank.size() && text.substr(text.size() - blank.size()) == blank) {
        text.remove_suffix(blank.size());
        changed = true;
      }
    }
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(TrimBlanks(text));
  std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
  return lower;
}

// The file name of a picture path, lower case, whichever separator it was written with.
std::string PictureKey(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return Lower(FileNameOf(path));
}

}  // namespace

std::optional<ItemField> FieldOfHeading(std::string_view heading) {
  std::string key = Lower(heading);
  // "编号：", "Price:", "单价(元)", "Weight (g)": the name before any colon or unit.
  for (const std::string_view end : {"：", ":", "（", "(", "/"}) {
    if (const size_t at = key.find(end); at != std::string::npos && at > 0) key.resize(at);
  }
  key = std::string(Trim(key));
  static const std::map<std::string, ItemField> kNames = {
      {"编号", ItemField::Number},       {"货号", ItemField::Number},
      {"number", ItemField::Number},     {"no.", ItemField::Number},
      {"no", ItemField::Number},         {"item no.", ItemField::Number},
      {"名称", ItemField::Name},         {"品名", ItemField::Name},
      {"name", ItemField::Name},         {"单价", ItemField::Price},
      {"价格", ItemField::Price},        {"price", ItemField::Price},
      {"unit price", ItemField::Price},  {"单位", ItemField::Unit},
      {"unit", ItemField::Unit},         {"重量", ItemField::Weight},
      {"weight", ItemField::Weight},     {"规格", ItemField::Spec},
      {"spec", ItemField::Spec},         {"specification", ItemField::Spec},
      {"描述", ItemField::Desc},         {"说明", ItemField::Desc},
      {"description", ItemField::Desc},  {"图片", ItemField::Picture},
      {"picture", ItemField::Picture},   {"image", ItemField::Picture},
      {"photo", ItemField::Picture}};
  const auto found = kNames.find(key);
  if (found == kNames.end()) return std::nullopt;
  return found->second;
}

TableImportResult ImportPriceTable(ProductGrid& grid, const PriceTable& table, TableKey key,
                                   const std::string& tableFolder) {
  if (table.rows.empty()) throw UserError("表格是空的。");
  std::map<ItemField, size_t> columns;
  std::vector<std::string> ignored;
  for (size_t c = 0; c < table.rows[0].size(); ++c) {
    const auto field = FieldOfHeading(table.rows[0][c]);
    if (field && !columns.count(*field)) {
      columns[*field] = c;
    } else if (!TrimBlanks(table.rows[0][c]).empty()) {
      ignored.emplace_back(TrimBlanks(table.rows[0][c]));
    }
  }
  if (columns.empty()) {
    throw UserError("表格的第一行没有可以识别的列名（编号、名称、单价、单位、重量、规格、描述、图片）。");
  }
  const ItemField keyField = key == TableKey::Number ? ItemField::Number : ItemField::Picture;
  if (!columns.count(keyField)) {
    throw UserError(key == TableKey::Number ? "表格中没有“编号”列，无法按编号对应商品。"
                                            : "表格中没有“图片”列，无法按图片对应商品。");
  }
  auto cell = [&](const std::vector<std::string>& row, ItemField field) -> std::string {
    const auto column = columns.find(field);
    if (column == columns.end() || column->second >= row.size()) return {};
    return std::string(TrimBlanks(row[column->second]));
  };
  auto keyOf = [&](int k) {
    const ProductItem& item = grid.Item(k);
    return key == TableKey::Number ? Lower(item.Field(ItemField::Number).value)
                                   : PictureKey(item.picture);
  };
  // Every item of a key: two items may share a number.
  std::multimap<std::string, int> items;
  for (int k = 1; k <= grid.ItemCount(); ++k) {
    if (!keyOf(k).empty()) items.emplace(keyOf(k), k);
  }

  // Writes the row's values into item k; true when something changed.
  auto write = [&](int k, const std::vector<std::string>& row) {
    bool changed = false;
    for (const auto& [field, column] : columns) {
      if (field == ItemField::Picture || field == keyField) continue;
      std::string value = cell(row, field);
      if (value.empty()) continue;
      // A line break in a description cell is the page's "<br>".
      if (field == ItemField::Desc) value = ReplaceAll(ReplaceAll(value, "\r\n", "\n"), "\n", "<br>");
      if (grid.Item(k).Field(field).value == value) continue;
      const auto [c, r] = ProductGrid::CellOfField(field, k);
      grid.SetCellText(c, r, value);
      grid.WriteCellToPage(c, r);
      changed = true;
    }
    return changed;
  };

  TableImportResult result;
  result.ignoredColumns = ignored;
  result.cut = table.cut;
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& row = table.rows[r];
    if (std::all_of(row.begin(), row.end(), [](const std::string& c) { return Trim(c).empty(); })) continue;
    const std::string wanted = key == TableKey::Number ? Lower(cell(row, ItemField::Number))
                                                       : PictureKey(cell(row, ItemField::Picture));
    const auto [first, last] = items.equal_range(wanted);
    if (!wanted.empty() && first != last) {
      for (auto it = first; it != last; ++it) (write(it->second, row) ? result.updated : result.unchanged)++;
      continue;
    }
    // A row of a product the page does not have yet: a new item when it names a
    // picture that exists.
    std::string picture = cell(row, ItemField::Picture);
    std::replace(picture.begin(), picture.end(), '\\', '/');
    if (!picture.empty() && !StartsWith(picture, "/")) picture = JoinPath(tableFolder, picture);
    const int before = grid.ItemCount();
    const bool firstEmpty = before == 1 && grid.Item(1).picture.empty();
    if (!picture.empty() && FileExists(picture)) grid.ImportPaths({picture}, nullptr);
    const int k = grid.ItemCount() > before ? grid.ItemCount()
                  : firstEmpty && !grid.Item(1).picture.empty() ? 1
                                                                : 0;
    if (k == 0) {
      result.unmatchedRows.push_back(int(r) + 1);
      continue;
    }
    if (key == TableKey::Number) {
      const auto [c, rr] = ProductGrid::CellOfField(ItemField::Number, k);
      grid.SetCellText(c, rr, cell(row, ItemField::Number));
      grid.WriteCellToPage(c, rr);
    }
    write(k, row);
    items.emplace(keyOf(k), k);
    ++result.added;
  }
  return result;
}

std::string TableImportSummary(const TableImportResult& result) {
  std::string text = "已更新 " + std::to_string(result.updated) + " 个商品，新增 " +
                     std::to_string(result.added) + " 个商品。";
  if (result.unchanged > 0) text += std::to_string(result.unchanged) + " 个商品的资料与表格相同。";
  if (!result.unmatchedRows.empty()) {
    text += "表格中第 ";
    for (size_t i = 0; i < result.unmatchedRows.size() && i < 20; ++i) {
      text += (i ? "、" : "") + std::to_string(result.unmatchedRows[i]);
    }
    if (result.unmatchedRows.size() > 20) text += "等";
    text += " 行没有对应的商品";
    if (result.unmatchedRows.size() > 20) text += "（共 " + std::to_string(result.unmatchedRows.size()) + " 行）";
    text += "。";
  }
  if (!result.ignoredColumns.empty()) {
    text += "这些列没有导入（列名不认识）：";
    for (size_t i = 0; i < result.ignoredColumns.size(); ++i) text += (i ? "、" : "") + result.ignoredColumns[i];
    text += "。";
  }
  if (result.cut) text += "表格超过 " + std::to_string(kMaxTableRows) + " 行，后面的行没有读取。";
  return text;
}

void ImportTableCommand(ProductGrid& grid, Context& context) {
  FileDialogRequest request;
  request.title = "从表格导入资料";
  request.filter = "表格文件 (*.xlsx;*.csv)|*.xlsx;*.csv|所有文件|*";
  const std::vector<std::string> chosen = context.ui.ChooseOpenFiles(request);
  if (chosen.empty()) return;
  const PriceTable table = ReadPriceTable(chosen[0]);
  bool hasNumber = false;
  if (!table.rows.empty()) {
    for (const std::string& heading : table.rows[0]) hasNumber |= FieldOfHeading(heading) == ItemField::Number;
  }
  const TableImportResult result = ImportPriceTable(
      grid, table, hasNumber ? TableKey::Number : TableKey::Picture, FolderOf(chosen[0]));
  context.ui.Inform("从表格导入资料", TableImportSummary(result));
}

}  // namespace pagora
