#include "output/xlsx/ExcelQuotation.h"

// What a quotation sheet holds, read from a page: its settings, the firm's details and
// the items as the catalog shows them.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/PlainNumber.h"
#include "base/Strings.h"
#include "generate/CompanyInfo.h"

namespace pagora {

std::optional<double> PriceNumber(std::string_view text, std::string_view currency) {
  // Only the page's own currency sign may stand before the number: "$3.50" on a page
  // in yuan stays the text it is.
  std::string_view rest = Trim(text);
  if (!currency.empty() && StartsWith(rest, currency)) rest = Trim(rest.substr(currency.size()));
  if (!IsPlainNumber(rest)) return std::nullopt;
  std::string digits;
  for (const char c : rest) {
    if (c != ',') digits += c;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string CellTextOf(std::string_view value, FieldMarkup markup) {
  return ShownText(value, markup);
}

QuotationSheet QuotationSheetOfPage(const CatalogPage& page, std::vector<ProductItem> items,
                                    const std::string& appDir, const std::string& name) {
  QuotationSheet sheet;
  sheet.name = name;
  // The page's settings and the firm's details as the catalog shows them.
  auto setting = [&page](const char* key) { return ShownText(page.GetSetting(key), FieldMarkup::Plain); };
  sheet.english = Trim(page.GetSetting("{输出语言}")) == "英文";
  sheet.title = setting("{Catalog名称}");
  sheet.number = setting("{Catalog编号}");
  if (Trim(sheet.title).empty()) sheet.title = sheet.number;
  sheet.description = std::string(Trim(page.GetSetting("{Catalog说明}")));
  sheet.currency = std::string(Trim(page.GetSetting("{货币符号}")));
  sheet.weightUnit = std::string(Trim(page.GetSetting("{重量单位}")));
  // Two details a line where they belong together, so the heading stays short and the
  // table's frozen header row is near the top of the window.
  const bool en = sheet.english;
  using Details = std::vector<std::pair<std::string, std::string>>;
  auto add = [en](Details& to, const char* label, const std::string& value, const char* secondLabel = nullptr,
                  const std::string& second = {}) {
    const std::string first(Trim(value)), other(Trim(second));
    if (first.empty() && other.empty()) return;
    if (first.empty()) {
      to.emplace_back(secondLabel, other);
    } else {
      to.emplace_back(label, other.empty() ? first : first + (en ? "   " : "　") + secondLabel + (en ? " " : "") + other);
    }
  };
  // The quotation's number and date each in a cell of its own: the customer files by
  // the one and reads the other.
  add(sheet.customer, en ? "Quotation No.:" : "报价单号：", sheet.number);
  add(sheet.customer, en ? "Date:" : "日期：", setting("{日期}"));
  add(sheet.customer, en ? "Customer:" : "客户：", setting("{客户公司名}"));
  // "客户联系人": the firm's own contact is on the right, under "联系人".
  add(sheet.customer, en ? "Attention:" : "客户联系人：", setting("{客户名称}"),
      en ? "Customer No.:" : "客户编号：", setting("{客户编号}"));
  add(sheet.customer, en ? "Sales:" : "业务员：", setting("{业务员名}"));
  const CompanyInfo company = ReadCompanyInfo(appDir);
  const CompanyColumn& column = en ? company.english : company.chinese;
  // Lines 1 to 9 of the company file: name, contact, mobile, telephone, fax, web,
  // e-mail, address, post code.
  auto line = [&](int k) { return ShownText(column[size_t(k)], FieldMarkup::Plain); };
  add(sheet.firm, en ? "Company:" : "公司：", line(1));
  add(sheet.firm, en ? "Contact:" : "联系人：", line(2), en ? "Mobile:" : "手机：", line(3));
  add(sheet.firm, en ? "Phone:" : "电话：", line(4), en ? "Fax:" : "传真：", line(5));
  add(sheet.firm, en ? "E-mail:" : "邮件：", line(7), en ? "Web:" : "网址：", line(6));
  add(sheet.firm, en ? "Address:" : "地址：", line(8), en ? "Post code:" : "邮编：", line(9));
  // An item with nothing in it (the grid's empty last row) is no row of the quotation.
  for (ProductItem& item : items) {
    const bool empty = Trim(item.storedPicture).empty() &&
                       std::all_of(item.fields.begin(), item.fields.end(),
                                   [](const FieldText& f) { return Trim(f.value).empty(); });
    if (!empty) sheet.items.push_back(std::move(item));
  }
  return sheet;
}

}  // namespace pagora
