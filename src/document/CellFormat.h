#pragma once

#include <string>
#include <string_view>

namespace pagora {

// The format code of one of a spreadsheet's built-in number formats, as a Chinese
// spreadsheet program shows it ("yyyy/m/d" for 14, m"月"d"日" for 58); "General" for an
// id it does not know.
std::string BuiltInNumberFormat(int id);

// A stored number as a cell in `code` shows it, for a price list read into the pages:
// - dates and times as the format writes them ("3-5" that the spreadsheet made a date
//   comes back "3-5" or "3月5日", never its day number 46086);
// - other numbers with at least the format's decimals ("12.50"), never rounded to
//   fewer, and its per cent sign, but without its thousands commas, currency signs and
//   units: a page's price is a plain number and the page sets the sign and unit itself;
// - General, text, fractions and exponents as the number itself ("12.5", "0.3").
// `date1904`: the workbook counts its days from 1904, as old Mac workbooks do.
std::string FormatCellNumber(double value, std::string_view code, bool date1904 = false);

}  // namespace pagora
