#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pagora {

// A price list as the firm keeps it in a spreadsheet: a sheet of an .xlsx workbook, or
// a CSV file (UTF-8, or the Chinese code page as spreadsheets save it on
// Chinese Windows). Cells are text in UTF-8, as the sheet shows them; a row is as long
// as its last filled cell.
struct PriceTable {
  std::string sheet;  // the sheet's name; a CSV file's name without its extension
  std::vector<std::vector<std::string>> rows;
  // Cells (row, column) holding a formula whose result the file does not store:
  // written by a program that computes nothing, they are empty here.
  std::vector<std::pair<size_t, size_t>> formulasWithoutValue;
  std::vector<std::pair<size_t, size_t>> errorCells;  // row, column of "#DIV/0!" and the like, left empty
  bool cut = false;  // the file had more rows than a price list is read for
};

inline constexpr size_t kMaxTableRows = 100000;

// Column 2, row 6 (both from 0) is "C7", as a spreadsheet names it.
std::string CellName(size_t column, size_t row);

// Reads every sheet of a workbook in its order, or a CSV file as one sheet, by the
// file's content (an .xlsx is a ZIP archive). Throws UserError saying what is wrong:
// no such file, not a table, a damaged workbook, or a workbook too large to be a price
// list (a hostile file must not fill the memory).
std::vector<PriceTable> ReadPriceTables(const std::string& path);
// The first sheet.
PriceTable ReadPriceTable(const std::string& path);

// CSV text (RFC 4180: quoted cells may hold commas, quotes doubled and line breaks);
// a first line with tabs and no commas makes the tab the separator.
PriceTable ParseCsv(const std::string& utf8);

}  // namespace pagora
