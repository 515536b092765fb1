#pragma once

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "document/PriceTable.h"
#include "editor/PriceListCells.h"
#include "editor/ProductGrid.h"

namespace pagora {

struct Context;

// How table rows find their items: by the product number (letter case ignored), or by
// the picture: its path when the cell names a folder, else its file name.
enum class TableKey { Number, Picture };

struct TableImportResult {
  int updated = 0;                 // items whose fields changed
  int unchanged = 0;               // items matched that already held the row's values
  int added = 0;                   // new items, from rows naming a picture
  // Rows of the table (1 is the header):
  std::vector<int> unmatchedRows;  // that found no item
  std::vector<int> ambiguousRows;  // whose picture name several items' pictures have
  std::vector<int> repeatedRows;   // whose key an earlier row had (the earlier row is used)
  std::vector<std::string> ignoredColumns;   // headings no field goes by
  std::vector<std::string> repeatedColumns;  // a second column of a field (the first is used)
  int errorCells = 0;                        // error values (#DIV/0!) left out
  int titleRows = 0;                         // rows above the headings
  std::vector<int> nonNumberPrices;          // rows whose price is no number (TRUE, 面议)
  std::set<std::string> otherCurrencies;     // currencies of prices other than the page's
  std::string sheet;                         // the sheet's name
  std::vector<std::string> formulaCells;     // "C7": formulas without a stored result
  bool cut = false;                          // the table was read up to kMaxTableRows
  std::set<int> items;                       // the items the rows found
  std::vector<std::string> itemsOfEarlierSheets;  // of them, found by an earlier sheet too (their numbers)
};

// Writes the table's values into the items its rows match, through the grid's field
// writer. The headings are the first of the first 20 rows naming two known columns
// (one, for a table of a single column); rows above them are the title; a row that matches no item but names a picture file (absolute, or beside the
// table) becomes a new item. Empty cells leave the item's value as it is. Throws
// UserError when no row names a known column or the headings lack the key's column.
TableImportResult ImportPriceTable(ProductGrid& grid, const PriceTable& table, TableKey key,
                                   const std::string& tableFolder,
                                   const TableImportOptions& options = {});

// The summary shown after an import: "已更新 3 个商品，新增 1 个商品。……"
std::string TableImportSummary(const TableImportResult& result);

// Every sheet of a workbook, in order. A sheet without headings is skipped and named;
// one sheet alone throws as ImportPriceTable does.
struct WorkbookImport {
  std::vector<TableImportResult> sheets;  // the sheets read
  // The other sheets, with why: 说明, "表格的前 20 行中没有……"
  std::vector<std::pair<std::string, std::string>> skipped;
  bool Changed() const;                   // any item updated or added
  bool Matched() const;                   // any row found its item
};
WorkbookImport ImportPriceTables(ProductGrid& grid, const std::vector<PriceTable>& tables,
                                 TableKey key, const std::string& tableFolder,
                                 const TableImportOptions& options = {});
// Each sheet's summary after its name; one sheet's as TableImportSummary says it.
std::string WorkbookImportSummary(const WorkbookImport& import);

// "从表格导入资料……": asks for the file, imports by number when the table has a
// number column (else by picture) and shows the summary.
void ImportTableCommand(ProductGrid& grid, Context& context);

}  // namespace pagora
