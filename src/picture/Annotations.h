#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/ProductItem.h"

namespace pagora {

// How a text is drawn: its colour, and a thin outline of the contrasting colour that
// keeps it readable on dark or busy photos.
struct TextStyle {
  uint32_t rgb = 0x000000;  // 0xRRGGBB
  bool outline = true;
  bool operator==(const TextStyle&) const = default;
};

// A text written onto a picture: its top-left corner in the picture's own pixels and
// the text itself. Kept as the line "x,y,text"; the text may hold further commas. A
// text written with a style keeps it after a tab: "x,y,text\t#RRGGBB" with " 描边"
// for the outline. A line without it is drawn as texts always were: black, plain.
struct Annotation {
  int x = 0;
  int y = 0;
  std::string text;
  std::optional<TextStyle> style;
};

// What a line without a style of its own is drawn with.
inline constexpr TextStyle kPlainTextStyle{0x000000, false};

// nullopt when the line has no two commas or x or y is not a whole number.
std::optional<Annotation> ParseAnnotation(std::string_view line);
std::string FormatAnnotation(const Annotation& annotation);
// The line as a list shows it: "x,y,text", the style left to the drawing.
std::string ShownAnnotation(std::string_view line);
// The text part of a line (after its second comma), or the whole line without one.
std::string AnnotationText(std::string_view line);
// The line with its text part replaced; x and y stay as written.
std::string WithAnnotationText(std::string_view line, std::string_view text);

// The texts that stand for a field of each item, in the order the batch dialog
// lists them.
inline constexpr std::array<std::string_view, 7> kPicturePlaceholders = {
    "{当前编号}", "{当前名称}", "{当前价格}", "{当前单位}",
    "{当前重量}", "{当前规格}", "{当前描述}"};

// What is written on item `item`'s picture for `text`: the item's field when the text
// is a placeholder as a whole, else the text as it stands.
std::string ResolvePlaceholder(std::string_view text, const ProductItem& item);

}  // namespace pagora
