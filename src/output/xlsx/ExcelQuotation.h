#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/CatalogPage.h"
#include "document/ProductItem.h"
#include "generate/HtmlText.h"

namespace pagora {

// A quotation as customers ask for it in a spreadsheet: one sheet a page, the page's
// title with the customer's and the firm's details above a table of one row an item,
// each with its picture in the row.
struct QuotationSheet {
  std::string name;   // of the sheet's tab
  std::string title;  // the heading
  std::string description;  // of the catalog, under the heading
  bool english = false;
  std::string number;  // the catalog number, in the printed footer
  std::vector<std::pair<std::string, std::string>> customer, firm;  // label, value
  std::string currency;
  std::string weightUnit;  // in the weight column's heading
  std::vector<ProductItem> items;
  std::string note;  // a line under everything (where the inquiry form can be used)
  // For a customer's inquiry, each item's quantity (the items' order): the sheet gets a
  // quantity and an amount column and the totals.
  std::vector<std::string> quantities;
};

// The sheet of a page: its settings, the firm's details of the page's language from
// `appDir` and the items.
QuotationSheet QuotationSheetOfPage(const CatalogPage& page, std::vector<ProductItem> items,
                                    const std::string& appDir, const std::string& name);

// "12.50", "￥1,280", " 3 " as a number; nothing for a text that is not one alone.
std::optional<double> PriceNumber(std::string_view text, std::string_view currency);

// A field's text as the catalog shows it, for a cell: tags dropped, "<br>" in any
// spelling a line break, character references decoded.
std::string CellTextOf(std::string_view value, FieldMarkup markup);

// Writes the workbook to `target` (beside it first, then renamed into place, so a
// failure leaves an earlier file as it was). `progress` hears a line and how far the
// whole is, 0 to 100. Throws UserError.
void WriteExcelQuotation(const std::string& target, const std::vector<QuotationSheet>& sheets,
                         const std::function<void(const std::string&, int)>& progress = {});

}  // namespace pagora
