/*
 * Reads and writes the lines that place a text on a picture. ParseAnnotation splits "x,y,text" and
 * an optional tab-separated style into an Annotation, and FormatAnnotation writes one back. The
 * other line functions run a line through these two, either to show it without its style or to
 * swap its text. A line that does not parse is handled by its second comma alone, so its text can
 * still be read and replaced. ResolvePlaceholder fills in an item's fields wherever a placeholder
 * stands in a text.
 */
#include "picture/Annotations.h"

#include <charconv>
#include <cstdio>

#include "base/Strings.h"
#include "generate/HtmlText.h"

namespace pagora {
namespace {

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Trailing characters also reject the number: "12px" reads 12, but `at` stops short of `end`.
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

constexpr std::string_view kOutlineWord = " 描边";

// The style after the text's last tab: "#RRGGBB", then " 描边" for the outline.
std::optional<TextStyle> StyleOf(std::string_view tail) {
  TextStyle style;
  style.outline = tail.ends_with(kOutlineWord);
  if (style.outline) tail.remove_suffix(kOutlineWord.size());
  // Only exactly "#RRGGBB" counts as a style: "#FF0000" gives rgb 0xFF0000 with no outline, and
  // "#F00" is no style.
  if (tail.size() != 7 || tail[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  const auto [at, error] = std::from_chars(tail.data() + 1, tail.data() + 7, rgb, 16);
  if (error != std::errc() || at != tail.data() + 7) return std::nullopt;
  style.rgb = rgb;
  return style;
}

}  // namespace

std::optional<Annotation> ParseAnnotation(std::string_view line) {
  const size_t first = line.find(',');
  const size_t start = TextStart(line);
  if (start == std::string_view::npos) return std::nullopt;
  const auto x = WholeNumber(line.substr(0, first));
  // The second comma is at start - 1, so y runs from first + 1 up to it: in "10,20,Hi", first is 2
  // and start is 6, giving substr(3, 2) = "20".
  const auto y = WholeNumber(line.substr(first + 1, start - first - 2));
  if (!x || !y) return std::nullopt;
  Annotation annotation{*x, *y, std::string(line.substr(start)), std::nullopt};
  // Only a tail after the last tab that reads as a style is cut off; a tab followed by anything
  // else stays part of the text.
  if (const size_t tab = annotation.text.rfind('\t'); tab != std::string::npos) {
    if (const auto style = StyleOf(std::string_view(annotation.text).substr(tab + 1))) {
      annotation.style = style;
      annotation.text.resize(tab);
    }
  }
  return annotation;
}

std::string FormatAnnotation(const Annotation& annotation) {
  std::string line = std::to_string(annotation.x) + "," + std::to_string(annotation.y) + "," +
                     annotation.text;
  if (annotation.style) {
    char colour[8];
    // Masking to 24 bits keeps the colour to six hex digits, so the 8-byte buffer holds '#', the
    // digits and the terminator, and StyleOf reads it back.
    std::snprintf(colour, sizeof colour, "#%06X", unsigned(annotation.style->rgb & 0xFFFFFF));
    line += "\t" + std::string(colour) + (annotation.style->outline ? std::string(kOutlineWord) : "");
  }
  return line;
}

std::string ShownAnnotation(std::string_view line) {
  auto annotation = ParseAnnotation(line);
  if (!annotation) return std::string(line);
  annotation->style.reset();
  return FormatAnnotation(*annotation);
}

std::string AnnotationText(std::string_view line) {
  if (const auto annotation = ParseAnnotation(line)) return annotation->text;
  const size_t start = TextStart(line);
  // A line that ParseAnnotation rejects still gives whatever follows its second comma, with any
  // style tail left in.
  return std::string(start == std::string_view::npos ? line : line.substr(start));
}

std::string WithAnnotationText(std::string_view line, std::string_view text) {
  if (auto annotation = ParseAnnotation(line)) {
    annotation->text = std::string(text);  // x, y and the style stay
    return FormatAnnotation(*annotation);
  }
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
  // kFields lists the fields in kPicturePlaceholders' order, so index i pairs each placeholder
  // with its field.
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
