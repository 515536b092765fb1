/*
 * Reads price lists from a spreadsheet file into PriceTable values, one per sheet. ReadPriceTables
 * looks at the first bytes. A zip archive goes to ReadWorkbook, an old binary workbook is refused,
 * and anything else is read as CSV text, UTF-8 or else GB18030. ReadWorkbook gathers the sheet
 * order, each sheet's part through its relationship, the 1904 date flag, the styles' number
 * formats and the shared strings. ReadSheet then turns each sheet's cells into the text the sheet
 * shows. Caps on unpacked part size and on row counts refuse files too large to be a price list,
 * and damaged archives or XML become a UserError naming the path.
 */
#include "document/PriceTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "document/CellFormat.h"

namespace pagora {
namespace {

// A small archive that unpacks hugely is refused by this cap; the same cap bounds a CSV file's
// size.
constexpr uint64_t kMaxPartBytes = 64u << 20;  // of one part of a workbook, unpacked

// One part of the workbook, or nullopt when it has none of that name.
std::optional<std::string> ReadPart(const ZipEntries& archive, const std::string& name,
                                    const std::string& path) {
  // Archive failures become a UserError that names the file.
  try {
    return archive.Read(name, kMaxPartBytes);
  } catch (const ZipEntryTooLarge&) {
    throw UserError("表格文件太大，不像是价格表：" + path);
  } catch (const ZipDamaged&) {
    throw UserError("表格文件已损坏：" + path);
  }
}

pugi::xml_document ParsePart(const std::string& bytes, const std::string& path) {
  pugi::xml_document document;
  // Any parse failure throws, so a part is never used half read.
  if (!document.load_buffer(bytes.data(), bytes.size())) {
    throw UserError("表格文件已损坏：" + path);
  }
  return document;
}

// The name of an element without its namespace prefix.
bool Named(const pugi::xml_node& node, std::string_view name) {
  std::string_view full = node.name();
  // "x:t" and "t" match alike, since workbooks may write elements with or without a prefix.
  if (const size_t colon = full.find(':'); colon != std::string_view::npos) full.remove_prefix(colon + 1);
  return full == name;
}

std::string TextOf(const pugi::xml_node& node) {
  // Rich text: the runs' texts one after another; phonetic hints are not shown.
  std::string text;
  for (const pugi::xml_node& child : node.children()) {
    // A plain string is a direct "t"; rich text is "r" runs, each with its own "t". Other
    // children, such as phonetic runs, are skipped.
    if (Named(child, "t")) text += child.text().get();
    if (Named(child, "r")) {
      for (const pugi::xml_node& t : child.children()) {
        if (Named(t, "t")) text += t.text().get();
      }
    }
  }
  return text;
}

// "B12" -> column 1 (0-based); -1 when it names none.
int ColumnOf(std::string_view reference) {
  int column = 0;
  size_t i = 0;
  // Only upper-case letters count, and the row digits end the loop: "AB3" gives 1*26+2 = 28, so
  // column 27.
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
    column = column * 26 + (reference[i] - 'A' + 1);
    // A letter run past the widest column a sheet has names no column.
    if (column > 16384) return -1;
  }
  // No leading letters (empty or lower case) gives -1; the caller then places the cell after the
  // row's last one.
  return i == 0 ? -1 : column - 1;
}

// The number formats of the workbook's cell styles, by the styles' index (a cell's
// "s"); a style without one is General.
std::vector<std::string> CellStyleFormats(const ZipEntries& zip, const std::string& path) {
  std::vector<std::string> formats;
  const auto bytes = ReadPart(zip, "xl/styles.xml", path);
  if (!bytes) return formats;
  const pugi::xml_document styles = ParsePart(*bytes, path);
  std::map<int, std::string> custom;
  for (const pugi::xml_node& part : styles.document_element().children()) {
    if (Named(part, "numFmts")) {
      for (const pugi::xml_node& format : part.children()) {
        // Custom formats keyed by their numFmtId; an entry without an id is stored under -1.
        custom[format.attribute("numFmtId").as_int(-1)] = format.attribute("formatCode").value();
      }
    }
  }
  for (const pugi::xml_node& part : styles.document_element().children()) {
    if (!Named(part, "cellXfs")) continue;
    for (const pugi::xml_node& style : part.children()) {
      // Each cellXfs style takes the custom format of its id, else the built-in one; its position
      // in the vector is the cell's "s".
      const int id = style.attribute("numFmtId").as_int(0);
      const auto found = custom.find(id);
      formats.push_back(found != custom.end() ? found->second : BuiltInNumberFormat(id));
    }
  }
  return formats;
}

// A stored number as the sheet shows it: "12.5", "12.50" in a format of two decimals,
// a date as its date.
std::string NumberText(const std::string& stored, std::string_view format, bool date1904) {
  double value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  // Only text that parses whole as a finite number is formatted; anything else shows as stored.
  if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value)) {
    return stored;
  }
  return FormatCellNumber(value, format, date1904);
}

// One sheet's cells, by the workbook's shared strings and number formats.
PriceTable ReadSheet(const pugi::xml_document& sheet, const std::vector<std::string>& shared,
                     const std::vector<std::string>& formats, bool date1904) {
  PriceTable table;
  size_t present = 0;
  constexpr long kMaxSheetRows = 1048576;  // the most a sheet has
  pugi::xml_node data;
  for (const pugi::xml_node& child : sheet.document_element().children()) {
    // If there are several sheetData children, the last one is used; with none, data stays empty
    // and no row is read.
    if (Named(child, "sheetData")) data = child;
  }
  for (const pugi::xml_node& row : data.children()) {
    if (!Named(row, "row")) continue;
    // Rows are numbered; empty rows in between are left out of the file. The limit
    // counts the rows there are: a row far down the sheet is still read.
    const long number = row.attribute("r").as_int(int(table.rows.size()) + 1);
    if (number > kMaxSheetRows) break;
    if (number <= long(table.rows.size())) continue;  // out of order: no sheet writes so
    // present counts rows that are in the file, not their numbers; one more than kMaxTableRows
    // marks the table cut.
    if (++present > kMaxTableRows) {
      table.cut = true;
      break;
    }
    // Resizing to the row's number makes rows.back() the row at index number-1.
    table.rows.resize(size_t(number));
    std::vector<std::string>& cells = table.rows.back();
    for (const pugi::xml_node& cell : row.children()) {
      if (!Named(cell, "c")) continue;
      int column = ColumnOf(cell.attribute("r").value());
      // A cell without a usable reference goes after the row's cells so far.
      if (column < 0) column = int(cells.size());
      const std::string type = cell.attribute("t").value();
      std::string value;
      pugi::xml_node v, formula;
      for (const pugi::xml_node& child : cell.children()) {
        if (Named(child, "v")) v = child;
        if (Named(child, "f")) formula = child;
        if (Named(child, "is")) value = TextOf(child);
      }
      const std::string stored = v ? v.text().get() : "";
      // An inline string takes its text from "is" above. A formula cell with no cached value is
      // recorded, and its cell is written empty.
      if (formula && stored.empty() && type != "inlineStr") {
        // Written by a program that computes nothing: the result is not in the file.
        table.formulasWithoutValue.emplace_back(table.rows.size() - 1, size_t(column));
      } else if (type == "s") {
        const size_t index = size_t(std::strtoul(stored.c_str(), nullptr, 10));
        // An index past the shared string list gives an empty cell.
        value = index < shared.size() ? shared[index] : "";
      } else if (type == "str") {
        value = stored;
      } else if (type == "e") {
        value.clear();  // "#DIV/0!" and the like are no value of a product
        table.errorCells.emplace_back(table.rows.size() - 1, size_t(column));
      } else if (type == "b") {
        value = stored == "1" ? "TRUE" : "FALSE";
      } else if (type != "inlineStr") {
        const size_t style = cell.attribute("s").as_uint(0);
        value = stored.empty() ? "" : NumberText(stored, style < formats.size() ? formats[style] : "General", date1904);
      }
      // Cells may skip columns: the row grows to the cell's column with empty gaps, and a repeated
      // reference overwrites.
      if (size_t(column) >= cells.size()) cells.resize(size_t(column) + 1);
      cells[size_t(column)] = value;
    }
  }
  return table;
}

std::vector<PriceTable> ReadWorkbook(const std::string& path) {
  std::unique_ptr<ZipEntries> archive;
  try {
    archive = std::make_unique<ZipEntries>(path);
  } catch (const ZipDamaged&) {
    throw UserError("表格文件已损坏：" + path);
  }
  const ZipEntries& zip = *archive;
  const auto workbookBytes = ReadPart(zip, "xl/workbook.xml", path);
  if (!workbookBytes) throw UserError("不是Excel表格文件（.xlsx）：" + path);
  const pugi::xml_document workbook = ParsePart(*workbookBytes, path);
  // The sheets in the workbook's order, each found through its relationship.
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship
  // local-name() finds sheet elements whatever prefix they carry.
  for (const pugi::xpath_node& node : workbook.select_nodes("//*[local-name()='sheet']")) {
    std::string relation;
    for (const pugi::xml_attribute& attribute : node.node().attributes()) {
      const std::string_view name = attribute.name();
      // The relationship id is whichever attribute ends in ":id", whatever prefix declares it.
      if (name.size() >= 3 && name.substr(name.size() - 3) == ":id") relation = attribute.value();
    }
    sheets.emplace_back(node.node().attribute("name").value(), relation);
  }
  std::map<std::string, std::string> targets;  // relationship -> part
  if (const auto relsBytes = ReadPart(zip, "xl/_rels/workbook.xml.rels", path)) {
    const pugi::xml_document rels = ParsePart(*relsBytes, path);
    for (const pugi::xml_node& rel : rels.document_element().children()) {
      const std::string target = rel.attribute("Target").value();
      // A target is relative to "xl/" unless it starts with "/": "worksheets/sheet1.xml" becomes
      // "xl/worksheets/sheet1.xml", and "/xl/a.xml" becomes "xl/a.xml".
      targets[rel.attribute("Id").value()] = StartsWith(target, "/") ? target.substr(1) : "xl/" + target;
    }
  }
  bool date1904 = false;
  for (const pugi::xml_node& part : workbook.document_element().children()) {
    if (Named(part, "workbookPr")) {
      const std::string_view value = part.attribute("date1904").value();
      // Passed on so date serials are shown in the workbook's own date system.
      date1904 = value == "1" || value == "true";
    }
  }
  const std::vector<std::string> formats = CellStyleFormats(zip, path);
  std::vector<std::string> shared;
  if (const auto sharedBytes = ReadPart(zip, "xl/sharedStrings.xml", path)) {
    const pugi::xml_document strings = ParsePart(*sharedBytes, path);
    for (const pugi::xml_node& item : strings.document_element().children()) {
      if (Named(item, "si")) shared.push_back(TextOf(item));
    }
  }
  // A workbook listing no sheets is tried as a single sheet at the usual first part name.
  if (sheets.empty()) sheets.emplace_back("Sheet1", "");
  std::vector<PriceTable> tables;
  size_t rows = 0;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const auto target = targets.find(sheets[i].second);
    const std::string part = target != targets.end() ? target->second
                                                     : "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    const auto sheetBytes = ReadPart(zip, part, path);
    if (!sheetBytes) continue;  // a chart sheet, or a part the workbook lacks
    PriceTable table = ReadSheet(ParsePart(*sheetBytes, path), shared, formats, date1904);
    table.sheet = sheets[i].first;
    rows += table.rows.size();
    tables.push_back(std::move(table));
    // rows sums each sheet's row count, empty rows included; the sheet that passes the limit is
    // still kept, and no further sheet is read.
    if (rows > kMaxTableRows) break;  // the whole workbook is one price list's size at most
  }
  // Reached when every sheet part was missing.
  if (tables.empty()) throw UserError("表格文件中没有工作表：" + path);
  return tables;
}

}  // namespace

std::string CellName(size_t column, size_t row) {
  std::string letters;
  // Bijective base 26: for column 27, c=28 gives 'B', then c=27/26=1 gives 'A', so "AB", the
  // inverse of ColumnOf. Row 0 becomes "1".
  for (size_t c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

PriceTable ParseCsv(const std::string& text) {
  const size_t firstLine = text.find('\n');
  const std::string_view head = std::string_view(text).substr(0, firstLine);
  // Tab separates only when the first line has a tab and no comma; otherwise comma.
  const char separator = head.find('\t') != std::string_view::npos && head.find(',') == std::string_view::npos
                             ? '\t'
                             : ',';
  PriceTable table;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes, a doubled quote is one quote, and separators and line breaks belong to the
    // cell.
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    // A quote opens quoting only at the start of a cell; anywhere else it is kept as a character.
    if (c == '"' && cell.empty()) {
      quoted = any = true;
    } else if (c == separator) {
      row.push_back(std::move(cell));
      cell.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line break; a lone CR also ends a row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      table.rows.push_back(std::move(row));
      row.clear();
      // any marks that the current row has begun, so a final line break adds no empty row.
      any = false;
      if (table.rows.size() >= kMaxTableRows) {
        // cut is set only when text follows the last row kept.
        table.cut = i + 1 < text.size();
        return table;
      }
    } else {
      cell += c;
      any = true;
    }
  }
  // A last row without a final line break is still kept.
  if (any || !cell.empty()) {
    row.push_back(std::move(cell));
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::vector<PriceTable> ReadPriceTables(const std::string& path) {
  if (!FileExists(path)) throw UserError("表格文件不存在：" + path);
  char head[4] = {};
  std::ifstream(path, std::ios::binary).read(head, 4);
  // Zip archives begin with "PK", so such files are read as workbooks.
  if (head[0] == 'P' && head[1] == 'K') return ReadWorkbook(path);
  // The binary workbook of older spreadsheet programs, which this reader does not read.
  if (std::string_view(head, 4) == "\xD0\xCF\x11\xE0") {
    throw UserError("这是旧版Excel表格（.xls），不能直接导入：请在表格程序中另存为 .xlsx 或 .csv 再导入：" + path);
  }
  std::error_code error;
  if (std::filesystem::file_size(path, error) > kMaxPartBytes) {
    throw UserError("表格文件太大，不像是价格表：" + path);
  }
  std::string bytes = ReadWholeFile(path);
  // A UTF-8 byte order mark is dropped so it does not join the first cell.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.erase(0, 3);
  // A NUL byte marks a binary file, not text.
  if (bytes.find('\0') != std::string::npos) {
    throw UserError("不是表格文件（请选择 .xlsx 或 .csv 文件）：" + path);
  }
  // A CSV file is one sheet, named after the file.
  PriceTable table = ParseCsv(IsValidUtf8(bytes) ? bytes : DecodeGb18030(bytes).utf8);
  const std::string name = FileNameOf(path);
  // The sheet name is the file name without its extension.
  table.sheet = name.substr(0, name.size() - ExtensionOf(name).size());
  return {std::move(table)};
}

PriceTable ReadPriceTable(const std::string& path) {
  // The list is never empty here: the workbook path throws when it has no tables, and the CSV path
  // returns one.
  return ReadPriceTables(path).front();
}

}  // namespace pagora
