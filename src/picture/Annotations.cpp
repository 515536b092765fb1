#include "picture/Annotations.h"

#include <charconv>

#include "base/Strings.h"
#include "generate/HtmlText.h"

namespace pagora {
namespace {

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// Position just after the second comma, or npos.
size_t TextStart(std::string_view line) {
  const size_t first = line.find(',');
  if (first == std::string_view::npos) return first;
  const size_t second = line.find(',', first + 1);
  return second == std::string_view::npos ? second : second + 1;
}

}  // namespace

std::optional<Annotation> ParseAnnotation(std::string_view line) {
  const size_t first = line.find(',');
  const size_t start = TextStart(line);
  if (start == std::string_view::npos) return std::nullopt;
  const auto x = WholeNumber(line.substr(0, first));
  const auto y = WholeNumber(line.substr(first + 1, start - first - 2));
  if (!x || !y) return std::nullopt;
  return Annotation{*x, *y, std::string(line.substr(start))};
}

std::string FormatAnnotation(const Annotation& annotation) {
  return std::to_string(annotation.x) + "," + std::to_string(annotation.y) + "," +
         annotation.text;
}

std::string AnnotationText(std::string_view line) {
  const size_t start = TextStart(line);
  return std::string(start == std::string_view::npos ? line : line.substr(start));
}

std::string WithAnnotationText(std::string_view line, std::string_view text) {
  const size_t start = TextStart(line);
  if (start == std::string_view::npos) return std::string(text);
  return std::string(line.substr(0, start)) + std::string(text);
}

std::string ResolvePlaceholder(std::string_view text, const ProductItem& item) {
  static constexpr ItemField kFields[] = {ItemField::Number, ItemField::Name, ItemField::Price,
                                          ItemField::Unit,   ItemField::Weight, ItemField::Spec,
                                          ItemField::Desc};
  // Wherever it stands in the text ("价格：{当前价格}"), as the catalog shows the field:
  // its text, not its markup.
  std::string resolved(text);
  for (size_t i = 0; i < kPicturePlaceholders.size(); ++i) {
    if (resolved.find(kPicturePlaceholders[i]) == std::string::npos) continue;
    const ItemField field = kFields[i];
    // One line on the picture: a line break of the field is a blank there.
    const std::string shown = ReplaceAll(
        ShownText(item.Field(field).value, field == ItemField::Desc ? FieldMarkup::Description : FieldMarkup::Plain),
        "\n", " ");
    resolved = ReplaceAll(resolved, kPicturePlaceholders[i], shown);
  }
  return resolved;
}

}  // namespace pagora
