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

// One quotation sheet written row by row: the heading, the table's header, a row a
// product, the totals of an inquiry, the remarks and the page setup for printing.
class SheetWriter {
 public:
  SheetWriter(lxw_workbook* book, const QuotationSheet& sheet, const std::string& name)
      : sheet_(sheet), ws_(workbook_add_worksheet(book, name.c_str())), decimals_(PriceDecimals(sheet)),
        f_(MakeFormats(book, sheet.english ? "Arial" : "宋体", sheet.currency, decimals_)),
        columns_(ColumnsOf(sheet)), columnCount_(int(columns_.size())) {
    if (!ws_) throw UserError("无法在Excel文件中建立工作表：" + name);
    for (int c = 0; c < columnCount_; ++c) {
      Check(worksheet_set_column(ws_, c, c, columns_[c].width, nullptr), "column");
      if (columns_[c].kind == ColumnKind::Field && columns_[c].field == ItemField::Price) priceColumn_ = c;
      if (columns_[c].kind == ColumnKind::Quantity) quantityColumn_ = c;
      if (columns_[c].kind == ColumnKind::Amount) amountColumn_ = c;
    }
  }

  void Write(const std::vector<ScaledPicture>& thumbnails) {
    WriteHeading();
    WriteHeader();
    for (size_t k = 0; k < sheet_.items.size(); ++k) WriteItem(k, thumbnails[k]);
    lxw_row_t below = header_ + 1 + lxw_row_t(sheet_.items.size());  // the first row after the table
    if (amountColumn_ >= 0 && !sheet_.items.empty()) WriteTotals(below++);
    // The catalog's description under the table, as the quotation's remarks.
    if (!sheet_.description.empty()) WriteRemarks(++below);
    if (!sheet_.note.empty()) {
      const lxw_row_t r = ++below;
      Check(worksheet_merge_range(ws_, r, 0, r, columnCount_ - 1, sheet_.note.c_str(), f_.value), "note");
    }
    SetUpPrinting();
  }

 private:
  // Prices keep the decimals they are written with, two at least and four at most: a
  // small part may cost ￥0.035.
  static int PriceDecimals(const QuotationSheet& sheet) {
    int decimals = 2;
    for (const ProductItem& item : sheet.items) {
      const std::string price(Trim(item.Field(ItemField::Price).value));
      const size_t dot = price.rfind('.');
      if (dot != std::string::npos && PriceNumber(price, sheet.currency)) {
        decimals = std::max(decimals, std::min(4, int(price.size() - dot - 1)));
      }
    }
    return decimals;
  }

  // The title, then the customer's details on the left and the firm's on the right.
  void WriteHeading() {
    Check(worksheet_set_row(ws_, row_, 30, nullptr), "row");
    Check(worksheet_merge_range(ws_, row_, 0, row_, columnCount_ - 1, sheet_.title.c_str(), f_.title), "title");
    ++row_;
    const size_t detailRows = std::max(sheet_.customer.size(), sheet_.firm.size());
    for (size_t i = 0; i < detailRows; ++i, ++row_) {
      if (i < sheet_.customer.size()) {
        Check(worksheet_write_string(ws_, row_, 0, sheet_.customer[i].first.c_str(), f_.label), "label");
        Check(worksheet_merge_range(ws_, row_, 1, row_, 3, sheet_.customer[i].second.c_str(), f_.value), "detail");
      }
      if (i < sheet_.firm.size()) {
        const int c = columnCount_;
        Check(worksheet_write_string(ws_, row_, c - 4, sheet_.firm[i].first.c_str(), f_.label), "label");
        Check(worksheet_merge_range(ws_, row_, c - 3, row_, c - 1, sheet_.firm[i].second.c_str(), f_.value),
              "detail");
      }
    }
    ++row_;  // a blank row before the table
  }

  void WriteHeader() {
    header_ = row_;
    int headerLines = 1;
    for (int c = 0; c < columnCount_; ++c) {
      std::string heading = sheet_.english ? columns_[c].english : columns_[c].chinese;
      if (columns_[c].kind == ColumnKind::Field && columns_[c].field == ItemField::Weight &&
          !sheet_.weightUnit.empty()) {
        heading += sheet_.english ? " (" + sheet_.weightUnit + ")" : "（" + sheet_.weightUnit + "）";
      }
      headerLines = std::max(headerLines, LinesIn(heading, columns_[c].width));
      Check(worksheet_write_string(ws_, header_, c, heading.c_str(), f_.header), "header");
    }
    Check(worksheet_set_row(ws_, header_, std::max(20.0, headerLines * kLinePoints + 6), nullptr), "row");
    worksheet_freeze_panes(ws_, header_ + 1, 0);
  }

  void WriteQuantity(lxw_row_t r, int c, const std::string& quantity) {
    if (IsCalculableNumber(quantity)) {
      Check(worksheet_write_number(ws_, r, c, std::stod(quantity), f_.plainNumber), "quantity");
    } else {
      Check(worksheet_write_string(ws_, r, c, quantity.c_str(), f_.shortText), "quantity");
    }
  }

  // An inquiry's amount is a formula (price times quantity), so the customer's
  // spreadsheet follows a changed quantity; its stored result is computed on the
  // decimal digits.
  void WriteAmount(lxw_row_t r, int c, const ProductItem& item, const std::string& quantity) {
    const std::string price =
        AsPlainNumber(CellTextOf(item.Field(ItemField::Price).value, FieldMarkup::Plain), sheet_.currency);
    const auto amount = IsCalculableNumber(price) && IsCalculableNumber(quantity)
                            ? MultiplyRounded(price, quantity, decimals_)
                            : std::nullopt;
    if (!amount) {
      totalComplete_ = false;
      Check(worksheet_write_blank(ws_, r, c, f_.price), "amount");
      return;
    }
    total_ = AddUnsigned(total_, *amount).value_or(total_);
    const std::string formula =
        "=" + CellName(size_t(priceColumn_), r) + "*" + CellName(size_t(quantityColumn_), r);
    Check(worksheet_write_formula_num(ws_, r, c, formula.c_str(), f_.price, std::stod(*amount)), "amount");
  }

  // A field in its column: the description keeps its line breaks; prices and plain
  // weights are numbers, so the customer can sum them. Returns the height it needs.
  double WriteField(lxw_row_t r, int c, const ProductItem& item) {
    const ItemField field = columns_[c].field;
    const std::string value = FitToCell(CellTextOf(
        item.Field(field).value, field == ItemField::Desc ? FieldMarkup::Description : FieldMarkup::Plain));
    const double height = LinesIn(value, columns_[c].width) * kLinePoints + 6;
    if (field == ItemField::Price) {
      if (const auto price = PriceNumber(value, sheet_.currency)) {
        Check(worksheet_write_number(ws_, r, c, *price, f_.price), "price");
        return height;
      }
    }
    if (field == ItemField::Weight) {
      if (const auto weight = PriceNumber(value, "")) {
        Check(worksheet_write_number(ws_, r, c, *weight, f_.plainNumber), "weight");
        return height;
      }
    }
    lxw_format* format = field == ItemField::Desc                                     ? f_.wrapped
                         : field == ItemField::Unit || field == ItemField::Weight ? f_.shortText
                                                                                  : f_.text;
    Check(worksheet_write_string(ws_, r, c, value.c_str(), format), "text");
    return height;
  }

  void WriteItem(size_t k, const ScaledPicture& thumbnail) {
    const ProductItem& item = sheet_.items[k];
    const lxw_row_t r = header_ + 1 + lxw_row_t(k);
    // Shown at most 160 x 120; a small picture at its own size.
    const double shrink = thumbnail.width > 0 ? std::min({1.0, double(kThumbnailWidth) / thumbnail.width,
                                                          double(kThumbnailHeight) / thumbnail.height})
                                              : 1.0;
    const int shownWidth = int(std::lround(thumbnail.width * shrink));
    const int shownHeight = int(std::lround(thumbnail.height * shrink));
    double height = std::max(20.0, (shownHeight + 10) * kPointsPerPixel);
    for (int c = 1; c < columnCount_; ++c) {
      if (columns_[c].kind == ColumnKind::Quantity) {
        WriteQuantity(r, c, sheet_.quantities[k]);
      } else if (columns_[c].kind == ColumnKind::Amount) {
        WriteAmount(r, c, item, sheet_.quantities[k]);
      } else {
        height = std::max(height, WriteField(r, c, item));
      }
    }
    Check(worksheet_write_blank(ws_, r, 0, f_.text), "picture cell");
    height = std::min(height, kMaxRowPoints);  // the spreadsheet's limit; the picture is centred in it
    Check(worksheet_set_row(ws_, r, height, nullptr), "row");
    if (thumbnail.jpeg.empty()) return;
    lxw_image_options options = {};
    const int cellWidth = int(columns_[0].width * 7 + 5);
    options.x_offset = std::max(2, (cellWidth - shownWidth) / 2);
    options.y_offset = std::max(2, int((height / kPointsPerPixel - shownHeight) / 2));
    options.x_scale = double(shownWidth) / thumbnail.width;
    options.y_scale = double(shownHeight) / thumbnail.height;
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    const std::string description = FileNameOf(item.picture);
    options.description = const_cast<char*>(description.c_str());
    Check(worksheet_insert_image_buffer_opt(ws_, r, 0, reinterpret_cast<const unsigned char*>(thumbnail.jpeg.data()),
                                            thumbnail.jpeg.size(), &options),
          "picture");
  }

  // An inquiry's totals: the quantities and the amounts summed by formulas.
  void WriteTotals(lxw_row_t r) {
    const lxw_row_t first = header_ + 1, last = r - 1;
    Check(worksheet_write_string(ws_, r, priceColumn_, sheet_.english ? "Total" : "合计", f_.header), "total");
    auto sum = [&](int c) { return "=SUM(" + CellName(size_t(c), first) + ":" + CellName(size_t(c), last) + ")"; };
    std::string quantities = "0";
    for (const std::string& quantity : sheet_.quantities) {
      quantities = AddUnsigned(quantities, quantity).value_or(quantities);
    }
    Check(worksheet_write_formula_num(ws_, r, quantityColumn_, sum(quantityColumn_).c_str(), f_.plainNumber,
                                      std::stod(quantities)),
          "total");
    Check(worksheet_write_formula_num(ws_, r, amountColumn_, sum(amountColumn_).c_str(), f_.price, std::stod(total_)),
          "total");
    if (!totalComplete_) {
      Check(worksheet_write_string(ws_, r, amountColumn_ + 1,
                                   sheet_.english ? "without products priced on request" : "不含价格面议的商品",
                                   f_.text),
            "total");
    }
    Check(worksheet_set_row(ws_, r, 22, nullptr), "row");
  }

  void WriteRemarks(lxw_row_t r) {
    double width = 0;
    for (int c = 1; c < columnCount_; ++c) width += columns_[c].width;
    const std::string text = FitToCell(CellTextOf(sheet_.description, FieldMarkup::Description));
    Check(worksheet_set_row(ws_, r, std::min(kMaxRowPoints, LinesIn(text, width) * kLinePoints + 6), nullptr),
          "row");
    Check(worksheet_write_string(ws_, r, 0, sheet_.english ? "Remarks:" : "说明：", f_.label), "label");
    Check(worksheet_merge_range(ws_, r, 1, r, columnCount_ - 1, text.c_str(), f_.description), "description");
  }

  // Ready to print: A4 landscape, one page wide, the table's header on every page,
  // the catalog number and page numbers in the footer.
  void SetUpPrinting() {
    worksheet_set_landscape(ws_);
    worksheet_set_paper(ws_, 9);
    worksheet_set_margins(ws_, 0.4, 0.4, 0.5, 0.6);
    worksheet_fit_to_pages(ws_, 1, 0);
    Check(worksheet_repeat_rows(ws_, header_, header_), "print titles");
    const std::string footer = "&L" + ReplaceAll(sheet_.number, "&", "&&") +
                               (sheet_.english ? "&RPage &P of &N" : "&R第 &P 页，共 &N 页");
    Check(worksheet_set_footer(ws_, footer.c_str()), "footer");
  }

  const QuotationSheet& sheet_;
  lxw_worksheet* const ws_;
  const int decimals_;
  const Formats f_;
  const std::vector<Column> columns_;
  const int columnCount_;
  int priceColumn_ = -1, quantityColumn_ = -1, amountColumn_ = -1;
  lxw_row_t row_ = 0;     // the next row of the heading
  lxw_row_t header_ = 0;  // the table's header row
  std::string total_ = "0";  // the amounts so far, as decimal digits
  bool totalComplete_ = true;
};

void WriteSheet(lxw_workbook* book, const QuotationSheet& sheet, const std::string& name,
                const std::vector<ScaledPicture>& thumbnails) {
  SheetWriter(book, sheet, name).Write(thumbnails);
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
