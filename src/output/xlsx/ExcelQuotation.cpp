#include "output/xlsx/ExcelQuotation.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/PlainNumber.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "document/PriceTable.h"
#include "output/ScaledPictures.h"

namespace pagora {
namespace {

// The table's columns: picture, the seven fields, and for an inquiry the quantity and
// the amount after the unit.
enum class ColumnKind { Picture, Field, Quantity, Amount };
struct Column {
  const char* chinese;
  const char* english;
  double width;  // in characters of the default font
  ColumnKind kind;
  ItemField field = ItemField::Number;
};
std::vector<Column> ColumnsOf(const QuotationSheet& sheet) {
  std::vector<Column> columns = {{"图片", "Picture", 23.5, ColumnKind::Picture},
                                 {"编号", "No.", 14, ColumnKind::Field, ItemField::Number},
                                 {"名称", "Name", 22, ColumnKind::Field, ItemField::Name},
                                 {"单价", "Unit price", 12, ColumnKind::Field, ItemField::Price},
                                 {"单位", "Unit", 7, ColumnKind::Field, ItemField::Unit}};
  if (!sheet.quantities.empty()) {
    columns.push_back({"数量", "Qty", 8, ColumnKind::Quantity});
    columns.push_back({"金额", "Amount", 14, ColumnKind::Amount});
  }
  columns.push_back({"重量", "Weight", 9, ColumnKind::Field, ItemField::Weight});
  columns.push_back({"规格", "Specification", 18, ColumnKind::Field, ItemField::Spec});
  columns.push_back({"描述", "Description", 46, ColumnKind::Field, ItemField::Desc});
  return columns;
}
constexpr double kPointsPerPixel = 0.75;
// The pictures in the rows, in pixels of the sheet: at most 160 x 120. They are made
// with twice as many pixels and shown at half their size, so a printed quotation's
// pictures are sharp (about 200 dots an inch) and not blurred screen pixels.
constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;
constexpr int kThumbnailDensity = 2;
constexpr double kLinePoints = 14.5;
constexpr double kMaxRowPoints = 409;
constexpr size_t kMaxCellCharacters = 32000;  // the spreadsheet holds 32,767 at most

// Sheet names: at most 31 characters, none of []:*?/\, unique in the workbook
// (letter case ignored, as the spreadsheet programs compare them).
std::string SheetName(const std::string& wanted, std::set<std::string>& used) {
  std::string base;
  for (const char c : wanted) base += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '_';
  while (!base.empty() && base.front() == '\'') base.erase(0, 1);
  if (Trim(base).empty()) base = "Sheet";
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "(" + std::to_string(n) + ")";
    std::string name = base;
    // Cut on a character boundary so that name and suffix hold 31 characters.
    size_t characters = 0, cut = 0;
    for (size_t i = 0; i < name.size(); i += Utf8SequenceLength(name[i])) {
      if (characters + suffix.size() >= 31) break;
      ++characters;
      cut = i + Utf8SequenceLength(name[i]);
    }
    name = name.substr(0, cut) + suffix;
    while (!name.empty() && name.back() == '\'') name.pop_back();
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), ToLowerAscii);
    if (used.insert(key).second) return name;
  }
}

// A cell holds 32,767 characters; the rest of a longer text would fail the file.
std::string FitToCell(std::string value) {
  if (value.size() > kMaxCellCharacters) {
    const size_t cut = Utf8Offset(value, kMaxCellCharacters);
    if (cut < value.size()) value = value.substr(0, cut) + "……";
  }
  return value;
}

// How many lines `text` takes in a column `width` characters wide: a Chinese
// character is as wide as two Latin ones.
int LinesIn(const std::string& text, double width) {
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    double used = 0;
    for (size_t i = start; i < end; i += Utf8SequenceLength(text[i])) {
      used += Utf8SequenceLength(text[i]) > 1 ? 2 : 1.1;
    }
    lines += std::max(1, int(std::ceil(used / std::max(1.0, width - 1))));
    start = end + 1;
  }
  return std::max(lines, 1);
}

class Workbook {
 public:
  explicit Workbook(const std::string& path) {
    lxw_workbook_options options = {};
    const std::string folder = FolderOf(path);
    options.tmpdir = const_cast<char*>(folder.c_str());
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) throw UserError("无法写入文件：" + path);
  }
  ~Workbook() {
    if (book_) {
      // Closing writes the file: a failed run closes it only to free it.
      workbook_close(book_);
    }
  }
  lxw_workbook* get() { return book_; }
  void Close(const std::string& target) {
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    if (error != LXW_NO_ERROR) {
      throw UserError("无法写入Excel文件“" + target + "”：" + lxw_strerror(error));
    }
  }

 private:
  lxw_workbook* book_ = nullptr;
};

struct Formats {
  lxw_format *title, *description, *label, *value, *header, *text, *wrapped, *price, *plainNumber,
      *shortText;
};

Formats MakeFormats(lxw_workbook* book, const std::string& font, const std::string& currency, int decimals) {
  auto make = [&](int size, bool bold) {
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, font.c_str());
    format_set_font_size(f, size);
    if (bold) format_set_bold(f);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
  };
  auto cell = [&](lxw_format* f) {
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, 0xA0A0A0);
    return f;
  };
  Formats formats{};
  formats.title = make(18, true);
  formats.description = make(10, false);
  format_set_text_wrap(formats.description);
  format_set_align(formats.description, LXW_ALIGN_VERTICAL_TOP);
  formats.label = make(10, true);
  formats.value = make(10, false);
  formats.header = cell(make(10, true));
  format_set_align(formats.header, LXW_ALIGN_CENTER);
  format_set_bg_color(formats.header, 0xE8EEF4);
  format_set_text_wrap(formats.header);  // "重量（千克）" on two lines in its narrow column
  // Every cell of a row is centred on the row's height; texts start a little in from
  // the left border and prices end a little before the right one, so a price and its
  // unit, a weight and the 规格 beside it never read as one.
  formats.text = cell(make(10, false));
  format_set_text_wrap(formats.text);
  format_set_align(formats.text, LXW_ALIGN_LEFT);
  format_set_indent(formats.text, 1);
  formats.wrapped = cell(make(10, false));
  format_set_text_wrap(formats.wrapped);
  format_set_align(formats.wrapped, LXW_ALIGN_LEFT);
  format_set_indent(formats.wrapped, 1);
  // Units and weights: short, centred in their narrow columns.
  formats.shortText = cell(make(10, false));
  format_set_align(formats.shortText, LXW_ALIGN_CENTER);
  format_set_text_wrap(formats.shortText);  // "套（10件）" wraps, the row grows for it
  formats.price = cell(make(10, false));
  format_set_align(formats.price, LXW_ALIGN_RIGHT);
  format_set_indent(formats.price, 1);
  // The currency sign as a literal: "￥"#,##0.00.
  const std::string sign = ReplaceAll(currency, "\"", "");
  const std::string numberFormat = (sign.empty() ? "" : "\"" + sign + "\"") + "#,##0." + std::string(size_t(decimals), '0');
  format_set_num_format(formats.price, numberFormat.c_str());
  formats.plainNumber = cell(make(10, false));
  // General: "1.5" and "10" (a "0.###" format would show "10.").
  format_set_num_format(formats.plainNumber, "General");
  format_set_align(formats.plainNumber, LXW_ALIGN_CENTER);
  return formats;
}

void Check(lxw_error error, const std::string& what) {
  if (error != LXW_NO_ERROR) throw UserError("无法写入Excel文件（" + what + "）：" + lxw_strerror(error));
}

void WriteSheet(lxw_workbook* book, const QuotationSheet& sheet, const std::string& name,
                const std::vector<ScaledPicture>& thumbnails) {
  lxw_worksheet* ws = workbook_add_worksheet(book, name.c_str());
  if (!ws) throw UserError("无法在Excel文件中建立工作表：" + name);
  // Prices keep the decimals they are written with, two at least and four at most: a
  // small part may cost ￥0.035.
  int decimals = 2;
  for (const ProductItem& item : sheet.items) {
    const std::string price(Trim(item.Field(ItemField::Price).value));
    const size_t dot = price.rfind('.');
    if (dot != std::string::npos && PriceNumber(price, sheet.currency)) {
      decimals = std::max(decimals, std::min(4, int(price.size() - dot - 1)));
    }
  }
  const Formats f = MakeFormats(book, sheet.english ? "Arial" : "宋体", sheet.currency, decimals);
  const std::vector<Column> columns = ColumnsOf(sheet);
  const int columnCount = int(columns.size());
  for (int c = 0; c < columnCount; ++c) Check(worksheet_set_column(ws, c, c, columns[c].width, nullptr), "column");

  // The heading: the title, then the customer's details on the left and the firm's on
  // the right.
  lxw_row_t row = 0;
  Check(worksheet_set_row(ws, row, 30, nullptr), "row");
  Check(worksheet_merge_range(ws, row, 0, row, columnCount - 1, sheet.title.c_str(), f.title), "title");
  ++row;
  const size_t detailRows = std::max(sheet.customer.size(), sheet.firm.size());
  for (size_t i = 0; i < detailRows; ++i, ++row) {
    if (i < sheet.customer.size()) {
      Check(worksheet_write_string(ws, row, 0, sheet.customer[i].first.c_str(), f.label), "label");
      Check(worksheet_merge_range(ws, row, 1, row, 3, sheet.customer[i].second.c_str(), f.value), "detail");
    }
    if (i < sheet.firm.size()) {
      Check(worksheet_write_string(ws, row, columnCount - 4, sheet.firm[i].first.c_str(), f.label), "label");
      Check(worksheet_merge_range(ws, row, columnCount - 3, row, columnCount - 1, sheet.firm[i].second.c_str(),
                                  f.value),
            "detail");
    }
  }
  ++row;  // a blank row before the table

  const lxw_row_t header = row;
  int headerLines = 1;
  for (int c = 0; c < columnCount; ++c) {
    std::string heading = sheet.english ? columns[c].english : columns[c].chinese;
    if (columns[c].kind == ColumnKind::Field && columns[c].field == ItemField::Weight && !sheet.weightUnit.empty()) {
      heading += sheet.english ? " (" + sheet.weightUnit + ")" : "（" + sheet.weightUnit + "）";
    }
    headerLines = std::max(headerLines, LinesIn(heading, columns[c].width));
    Check(worksheet_write_string(ws, header, c, heading.c_str(), f.header), "header");
  }
  Check(worksheet_set_row(ws, header, std::max(20.0, headerLines * kLinePoints + 6), nullptr), "row");
  worksheet_freeze_panes(ws, header + 1, 0);

  // An inquiry's quantity and amount: the amount is a formula (price times quantity),
  // so the customer's spreadsheet follows a changed quantity; its stored result is
  // computed on the decimal digits.
  int priceColumn = -1, quantityColumn = -1, amountColumn = -1;
  for (int c = 0; c < columnCount; ++c) {
    if (columns[c].kind == ColumnKind::Field && columns[c].field == ItemField::Price) priceColumn = c;
    if (columns[c].kind == ColumnKind::Quantity) quantityColumn = c;
    if (columns[c].kind == ColumnKind::Amount) amountColumn = c;
  }
  std::string total = "0";
  bool totalComplete = true;
  auto writeQuantity = [&](lxw_row_t r, int c, const std::string& quantity) {
    if (IsCalculableNumber(quantity)) {
      Check(worksheet_write_number(ws, r, c, std::stod(quantity), f.plainNumber), "quantity");
    } else {
      Check(worksheet_write_string(ws, r, c, quantity.c_str(), f.shortText), "quantity");
    }
  };
  auto writeAmount = [&](lxw_row_t r, int c, const ProductItem& item, const std::string& quantity) {
    const std::string price = AsPlainNumber(CellTextOf(item.Field(ItemField::Price).value, FieldMarkup::Plain),
                                            sheet.currency);
    const auto amount = IsCalculableNumber(price) && IsCalculableNumber(quantity)
                            ? MultiplyRounded(price, quantity, decimals)
                            : std::nullopt;
    if (!amount) {
      totalComplete = false;
      Check(worksheet_write_blank(ws, r, c, f.price), "amount");
      return;
    }
    total = AddUnsigned(total, *amount).value_or(total);
    const std::string formula = "=" + CellName(size_t(priceColumn), r) + "*" + CellName(size_t(quantityColumn), r);
    Check(worksheet_write_formula_num(ws, r, c, formula.c_str(), f.price, std::stod(*amount)), "amount");
  };

  for (size_t k = 0; k < sheet.items.size(); ++k) {
    const ProductItem& item = sheet.items[k];
    const lxw_row_t r = header + 1 + lxw_row_t(k);
    const ScaledPicture& thumbnail = thumbnails[k];
    // Each field in its column: the description keeps its line breaks; prices and
    // plain weights are numbers, so the customer can sum them.
    // Shown at most 160 x 120; a small picture at its own size.
    const double shrink = thumbnail.width > 0 ? std::min({1.0, double(kThumbnailWidth) / thumbnail.width,
                                                          double(kThumbnailHeight) / thumbnail.height})
                                              : 1.0;
    const int shownWidth = int(std::lround(thumbnail.width * shrink));
    const int shownHeight = int(std::lround(thumbnail.height * shrink));
    double height = std::max(20.0, (shownHeight + 10) * kPointsPerPixel);
    for (int c = 1; c < columnCount; ++c) {
      if (columns[c].kind == ColumnKind::Quantity) {
        writeQuantity(r, c, sheet.quantities[k]);
        continue;
      }
      if (columns[c].kind == ColumnKind::Amount) {
        writeAmount(r, c, item, sheet.quantities[k]);
        continue;
      }
      const ItemField field = columns[c].field;
      const std::string value = FitToCell(CellTextOf(
          item.Field(field).value, field == ItemField::Desc ? FieldMarkup::Description : FieldMarkup::Plain));
      height = std::max(height, LinesIn(value, columns[c].width) * kLinePoints + 6);
      if (field == ItemField::Price) {
        if (const auto price = PriceNumber(value, sheet.currency)) {
          Check(worksheet_write_number(ws, r, c, *price, f.price), "price");
          continue;
        }
      }
      if (field == ItemField::Weight) {
        if (const auto weight = PriceNumber(value, "")) {
          Check(worksheet_write_number(ws, r, c, *weight, f.plainNumber), "weight");
          continue;
        }
      }
      lxw_format* format = field == ItemField::Desc                                     ? f.wrapped
                           : field == ItemField::Unit || field == ItemField::Weight ? f.shortText
                                                                                    : f.text;
      Check(worksheet_write_string(ws, r, c, value.c_str(), format), "text");
    }
    Check(worksheet_write_blank(ws, r, 0, f.text), "picture cell");
    height = std::min(height, kMaxRowPoints);  // the spreadsheet's limit; the picture is centred in it
    Check(worksheet_set_row(ws, r, height, nullptr), "row");
    if (!thumbnail.jpeg.empty()) {
      lxw_image_options options = {};
      const int cellWidth = int(columns[0].width * 7 + 5);
      options.x_offset = std::max(2, (cellWidth - shownWidth) / 2);
      options.y_offset = std::max(2, int((height / kPointsPerPixel - shownHeight) / 2));
      options.x_scale = double(shownWidth) / thumbnail.width;
      options.y_scale = double(shownHeight) / thumbnail.height;
      options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
      const std::string description = FileNameOf(item.picture);
      options.description = const_cast<char*>(description.c_str());
      Check(worksheet_insert_image_buffer_opt(ws, r, 0,
                                              reinterpret_cast<const unsigned char*>(thumbnail.jpeg.data()),
                                              thumbnail.jpeg.size(), &options),
            "picture");
    }
  }

  lxw_row_t below = header + 1 + lxw_row_t(sheet.items.size());  // the first row after the table
  // An inquiry's totals: the quantities and the amounts summed by formulas.
  if (amountColumn >= 0 && !sheet.items.empty()) {
    const lxw_row_t r = below++;
    const lxw_row_t first = header + 1, last = r - 1;
    Check(worksheet_write_string(ws, r, priceColumn, sheet.english ? "Total" : "合计", f.header), "total");
    auto sum = [&](int c) {
      return "=SUM(" + CellName(size_t(c), first) + ":" + CellName(size_t(c), last) + ")";
    };
    std::string quantities = "0";
    for (const std::string& quantity : sheet.quantities) {
      quantities = AddUnsigned(quantities, quantity).value_or(quantities);
    }
    Check(worksheet_write_formula_num(ws, r, quantityColumn, sum(quantityColumn).c_str(), f.plainNumber,
                                      std::stod(quantities)),
          "total");
    Check(worksheet_write_formula_num(ws, r, amountColumn, sum(amountColumn).c_str(), f.price, std::stod(total)),
          "total");
    if (!totalComplete) {
      Check(worksheet_write_string(ws, r, amountColumn + 1,
                                   sheet.english ? "without products priced on request" : "不含价格面议的商品",
                                   f.text),
            "total");
    }
    Check(worksheet_set_row(ws, r, 22, nullptr), "row");
  }

  // The catalog's description under the table, as the quotation's remarks.
  if (!sheet.description.empty()) {
    const lxw_row_t r = ++below;
    double width = 0;
    for (int c = 1; c < columnCount; ++c) width += columns[c].width;
    const std::string text = FitToCell(CellTextOf(sheet.description, FieldMarkup::Description));
    Check(worksheet_set_row(ws, r, std::min(kMaxRowPoints, LinesIn(text, width) * kLinePoints + 6), nullptr),
          "row");
    Check(worksheet_write_string(ws, r, 0, sheet.english ? "Remarks:" : "说明：", f.label), "label");
    Check(worksheet_merge_range(ws, r, 1, r, columnCount - 1, text.c_str(), f.description), "description");
  }

  if (!sheet.note.empty()) {
    const lxw_row_t r = ++below;
    Check(worksheet_merge_range(ws, r, 0, r, columnCount - 1, sheet.note.c_str(), f.value), "note");
  }

  // Ready to print: A4 landscape, one page wide, the table's header on every page,
  // the catalog number and page numbers in the footer.
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);
  worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.6);
  worksheet_fit_to_pages(ws, 1, 0);
  Check(worksheet_repeat_rows(ws, header, header), "print titles");
  const std::string footer = "&L" + ReplaceAll(sheet.number, "&", "&&") +
                             (sheet.english ? "&RPage &P of &N" : "&R第 &P 页，共 &N 页");
  Check(worksheet_set_footer(ws, footer.c_str()), "footer");
}

}  // namespace

void WriteExcelQuotation(const std::string& target, const std::vector<QuotationSheet>& sheets,
                         const std::function<void(const std::string&, int)>& progress) {
  size_t total = 0;
  for (const QuotationSheet& sheet : sheets) total += sheet.items.size();
  const std::string temporary = MakeTemporaryBeside(target);
  try {
    Workbook book(temporary);
    std::set<std::string> used;
    size_t done = 0;
    for (const QuotationSheet& sheet : sheets) {
      std::vector<std::string> pictures;
      for (const ProductItem& item : sheet.items) pictures.push_back(item.picture);
      const std::vector<ScaledPicture> thumbnails =
          ScalePictures(pictures, kThumbnailWidth * kThumbnailDensity, kThumbnailHeight * kThumbnailDensity,
                        [&](size_t made) {
        if (progress) {
          progress("正在缩小图片：" + sheet.name + " " + std::to_string(made) + "/" +
                       std::to_string(pictures.size()),
                   int(90 * (done + made) / std::max<size_t>(total, 1)));
        }
      });
      done += pictures.size();
      WriteSheet(book.get(), sheet, SheetName(sheet.name, used), thumbnails);
    }
    if (sheets.empty()) throw UserError("没有可以写入Excel报价单的页面。");
    if (progress) progress("正在写入Excel文件：" + FileNameOf(target), 95);
    book.Close(target);
    MoveFileIntoPlace(temporary, target);
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
}

}  // namespace pagora
