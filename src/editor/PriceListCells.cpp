#include "editor/PriceListCells.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/PlainNumber.h"
#include "base/Strings.h"

namespace pagora {

// Without the blanks around it, the no-break space of text from the web and the
// full-width space of Chinese input included.
std::string_view TrimmedCell(std::string_view text) {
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

std::string LowerCell(std::string_view text) {
  std::string lower(TrimmedCell(text));
  std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
  return lower;
}

namespace {

// The currencies price lists write, the same ones together.
const std::vector<std::vector<std::string_view>>& CurrencyNames() {
  static const std::vector<std::vector<std::string_view>> names = {
      {"￥", "¥", "元", "rmb", "cny", "人民币"},
      {"us$", "usd", "$", "美元"},
      {"hk$", "hkd", "港币"},
      {"€", "eur", "欧元"},
      {"£", "gbp", "英镑"},
  };
  return names;
}

// Which group of CurrencyNames a name is in, or -1.
int CurrencyGroup(std::string_view name) {
  const std::string lower = LowerCell(name);
  const auto& groups = CurrencyNames();
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const std::string_view n : groups[g]) {
      if (lower == n) return int(g);
    }
  }
  return -1;
}

}  // namespace

bool SameCurrency(std::string_view a, std::string_view b) {
  if (LowerCell(a) == LowerCell(b)) return true;
  const int group = CurrencyGroup(a);
  return group >= 0 && group == CurrencyGroup(b);
}

// A price cell: a plain number with a currency before it ("¥12.5", "USD 3.20") and a
// unit after it ("12.5元", "¥12.5/个", "3.20 USD/pc"); nullopt for anything else.
std::optional<ListedPrice> ReadListedPrice(std::string_view cell) {
  std::string_view rest = TrimmedCell(cell);
  ListedPrice price;
  // "/个", "/pc": the unit the price is for.
  if (const size_t slash = rest.find('/'); slash != std::string_view::npos) rest = TrimmedCell(rest.substr(0, slash));
  auto takeCurrency = [&](bool front) {
    for (const auto& group : CurrencyNames()) {
      for (const std::string_view name : group) {
        const std::string lower = LowerCell(rest);
        if (front ? StartsWith(lower, name) : lower.size() >= name.size() &&
                                                   lower.compare(lower.size() - name.size(), name.size(), name) == 0) {
          price.currency = std::string(front ? rest.substr(0, name.size()) : rest.substr(rest.size() - name.size()));
          rest = TrimmedCell(front ? rest.substr(name.size()) : rest.substr(0, rest.size() - name.size()));
          return;
        }
      }
    }
  };
  takeCurrency(true);
  const std::string before = price.currency;
  takeCurrency(false);
  // "￥12.5元": the same currency written twice is one.
  if (!before.empty() && !price.currency.empty() && !SameCurrency(before, price.currency)) {
    return std::nullopt;
  }
  if (!before.empty()) price.currency = before;
  if (!IsPlainNumber(rest)) return std::nullopt;
  price.number = AsPlainNumber(rest, "");
  return price;
}

std::optional<ItemField> FieldOfHeading(std::string_view heading, const TableImportOptions& options) {
  // The user's own mapping ("备注=description") goes first, by the heading as written.
  if (const auto mapped = options.headings.find(std::string(TrimmedCell(heading)));
      mapped != options.headings.end()) {
    return mapped->second;
  }
  std::string key = LowerCell(heading);
  // "编号：" and "Price:" are headings; "单位：宁波恒达五金" and "说明：价格含税" are a
  // title's label and its text.
  for (const std::string_view colon : {"：", ":"}) {
    if (const size_t at = key.find(colon); at != std::string::npos && at > 0) {
      if (!TrimmedCell(std::string_view(key).substr(at + colon.size())).empty()) return std::nullopt;
      key.resize(at);
    }
  }
  // "单价(元)", "Weight (g)", "单价/个": the name before its unit.
  for (const std::string_view end : {"（", "(", "/"}) {
    if (const size_t at = key.find(end); at != std::string::npos && at > 0) key.resize(at);
  }
  key = std::string(TrimmedCell(key));
  // "品  名", "单　价": blanks set between the characters of a short Chinese heading.
  if (!key.empty() && uint8_t(key[0]) >= 0x80) {
    key = ReplaceAll(ReplaceAll(ReplaceAll(key, " ", ""), "\xE3\x80\x80", ""), "\xC2\xA0", "");
  }
  // "产品编号", "商品名称": the field's name after what it is of.
  for (const std::string_view of : {"产品", "商品", "货品"}) {
    if (StartsWith(key, of) && key.size() > of.size()) key.erase(0, of.size());
  }
  static const std::map<std::string, ItemField> kNames = {
      {"编号", ItemField::Number},          {"货号", ItemField::Number},
      {"款号", ItemField::Number},          {"品号", ItemField::Number},
      {"number", ItemField::Number},        {"no.", ItemField::Number},
      {"no", ItemField::Number},            {"item no.", ItemField::Number},
      {"item no", ItemField::Number},       {"item number", ItemField::Number},
      {"item", ItemField::Number},          {"sku", ItemField::Number},
      {"code", ItemField::Number},          {"product code", ItemField::Number},
      {"名称", ItemField::Name},            {"品名", ItemField::Name},
      {"name", ItemField::Name},            {"product name", ItemField::Name},
      {"item name", ItemField::Name},       {"product", ItemField::Name},
      {"单价", ItemField::Price},           {"价格", ItemField::Price},
      {"售价", ItemField::Price},           {"报价", ItemField::Price},
      {"price", ItemField::Price},          {"unit price", ItemField::Price},
      {"单位", ItemField::Unit},            {"计量单位", ItemField::Unit},
      {"unit", ItemField::Unit},            {"fob价", ItemField::Price},
      {"fob price", ItemField::Price},
      {"重量", ItemField::Weight},          {"毛重", ItemField::Weight},
      {"净重", ItemField::Weight},          {"weight", ItemField::Weight},
      {"gross weight", ItemField::Weight},  {"net weight", ItemField::Weight},
      {"规格", ItemField::Spec},            {"尺寸", ItemField::Spec},
      {"规格型号", ItemField::Spec},        {"型号规格", ItemField::Spec},
      {"出厂价", ItemField::Price},         {"批发价", ItemField::Price},
      {"含税单价", ItemField::Price},       {"商品编码", ItemField::Number},
      {"fob单价", ItemField::Price},        {"fob", ItemField::Price},
      {"spec", ItemField::Spec},            {"specification", ItemField::Spec},
      {"size", ItemField::Spec},            {"描述", ItemField::Desc},
      {"说明", ItemField::Desc},            {"description", ItemField::Desc},
      {"图片", ItemField::Picture},         {"照片", ItemField::Picture},
      {"picture", ItemField::Picture},      {"image", ItemField::Picture},
      {"photo", ItemField::Picture}};
  const auto found = kNames.find(key);
  if (found == kNames.end()) return std::nullopt;
  return found->second;
}

std::string HeadingCurrency(std::string_view heading) {
  for (const std::string_view open : {"（", "("}) {
    const size_t at = heading.find(open);
    if (at == std::string_view::npos) continue;
    std::string_view inside = heading.substr(at + open.size());
    for (const std::string_view close : {"）", ")"}) {
      if (const size_t end = inside.find(close); end != std::string_view::npos) inside = inside.substr(0, end);
    }
    if (CurrencyGroup(TrimmedCell(inside)) >= 0) return std::string(TrimmedCell(inside));
  }
  return {};
}

std::optional<size_t> HeadingRowOf(const PriceTable& table, const TableImportOptions& options) {
  auto known = [&](size_t r) {
    const std::vector<std::string>& row = table.rows[r];
    std::set<ItemField> fields;
    for (size_t c = 0; c < row.size(); ++c) {
      const auto field = FieldOfHeading(row[c], options);
      if (!field) continue;
      // "单位：" followed by "宁波恒达五金" in the next cell is a title's label and its
      // text, not a heading.
      const std::string_view label = TrimmedCell(row[c]);
      const bool colon = EndsWith(label, "：") || EndsWith(label, ":");
      if (colon && c + 1 < row.size() && !TrimmedCell(row[c + 1]).empty() && !FieldOfHeading(row[c + 1], options)) {
        continue;
      }
      fields.insert(*field);
    }
    return fields.size();
  };
  const size_t limit = std::min<size_t>(table.rows.size(), kHeadingSearchRows);
  for (size_t r = 0; r < limit; ++r) {
    if (known(r) >= 2) return r;
  }
  // A table of one column (pictures only): its first row naming it.
  for (size_t r = 0; r < limit; ++r) {
    if (known(r) == 1) return r;
  }
  return std::nullopt;
}


}  // namespace pagora
