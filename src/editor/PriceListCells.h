#pragma once

// How the cells of a price list read: its headings, where they stand, and its prices
// as firms write them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "document/PriceTable.h"
#include "document/ProductItem.h"

namespace pagora {

// The rows searched for the headings: a list's title rows (the firm, "2027春季报价")
// stand above them.
inline constexpr size_t kHeadingSearchRows = 20;

struct TableImportOptions {
  // Headings the user maps to a field ("备注" to the description), as written.
  std::map<std::string, ItemField> headings;
};

// Without the blanks around it, the no-break space of text from the web and the
// full-width space of Chinese input included.
std::string_view TrimmedCell(std::string_view text);
// Trimmed, ASCII letters in lower case.
std::string LowerCell(std::string_view text);

// The field a heading names: 编号/number, 名称/name, 单价/price, 单位/unit, 重量/weight,
// 规格/spec, 描述/description, 图片/picture (and their usual variants, 规格型号, 出厂价
// ...), or what the options map it to; none for another heading.
std::optional<ItemField> FieldOfHeading(std::string_view heading,
                                        const TableImportOptions& options = {});

// The headings: the first of the first 20 rows naming two known columns (one, for a
// table of a single column); none when no row names any.
std::optional<size_t> HeadingRowOf(const PriceTable& table, const TableImportOptions& options);

struct ListedPrice {
  std::string number;    // plain: "1280.00"
  std::string currency;  // as written before or after it: "USD", "￥", "元"; empty for none
};

// A price cell: a plain number with a currency before it ("¥12.5", "USD 3.20") and a
// unit after it ("12.5元", "¥12.5/个", "3.20 USD/pc"); nullopt for anything else.
std::optional<ListedPrice> ReadListedPrice(std::string_view cell);
// "¥", "￥", "元" and "RMB" are one currency; "$" and "USD" another.
bool SameCurrency(std::string_view a, std::string_view b);
// The currency a price heading names: "单价(USD)" is USD; empty for none.
std::string HeadingCurrency(std::string_view heading);

}  // namespace pagora
