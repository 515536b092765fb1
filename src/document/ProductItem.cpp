/*
 * Maps each ItemField to its page placeholder and default caption by the enum's value, builds and
 * recognises the "{$N}" block headers, and splits stored field text into caption and value.
 */
#include "document/ProductItem.h"

#include "base/Strings.h"

namespace pagora {
namespace {

// Both arrays are indexed by ItemField's value and must keep its order; Picture comes first and
// has no caption.
constexpr std::string_view kKeys[] = {"{$IMG}",   "{$PID}",     "{$PNAME}",   "{$PPRICE}",
                                      "{$PUNIT}", "{$PWEIGHT}", "{$PSERIAL}", "{$PNOTE}"};
constexpr std::string_view kLabels[] = {"",       "编号：", "名称：", "单价：",
                                        "单位：", "重量：", "规格：", "描述："};

}  // namespace

std::string_view FieldKey(ItemField field) {
  return kKeys[static_cast<int>(field)];
}
std::string_view DefaultLabel(ItemField field) {
  return kLabels[static_cast<int>(field)];
}

std::string BlockHeader(int n) {
  return "{$" + std::to_string(n) + "}";
}

int BlockNumberOfHeader(std::string_view line) {
  // Skip two characters at the front and one at the back without walking the whole
  // line: this runs for every line of a page.
  size_t begin = 0;
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (begin >= line.size()) return 0;
    begin += Utf8SequenceLength(line[begin]);
  }
  if (begin >= line.size()) return 0;
  // This loop backs over UTF-8 continuation bytes to the first byte of the last character. For
  // "{$12}", begin is 2 and last is 4, so "12" is parsed and 12 returned. Nothing between them, or
  // a non-number there, gives 0.
  size_t last = line.size() - 1;
  while (last > begin && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80) --last;
  if (last <= begin) return 0;
  return ParseDecimal(line.substr(begin, last - begin)).value_or(0);
}

void SplitFieldText(std::string_view text, FieldText& field) {
  // Only the first "!:" splits the text: "单价：!:0.78" gives the caption "单价：" and the value "0.78".
  const size_t separator = text.find("!:");
  if (separator == std::string_view::npos) {
    field.value.assign(text);
  } else {
    field.label.assign(text.substr(0, separator));
    field.value.assign(text.substr(separator + 2));
  }
}

ProductItem::ProductItem() {
  for (int i = 0; i < kTextFieldCount; ++i) {
    fields[size_t(i)].label = std::string(DefaultLabel(TextFieldAt(i)));
  }
}

}  // namespace pagora
