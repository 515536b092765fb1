#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// How a page's text reaches the catalog's HTML, and what a reader of it sees.
//
// A plain field (a name, a number, a price, a customer's or the firm's name) is text:
// "PVC pipe <DN20> & fittings" shows as typed. Clerks also paste names such as
// "<b>Red</b>" from web pages and expect them bold, so the tags of that small set (b,
// i, u, s, strong, em, font, span, br, sup, sub, with their closing forms) stay markup.
// A description is HTML as the user wrote it; only a "<" that begins no tag is text.
enum class FieldMarkup { Plain, Description };

// The text as it goes into the HTML: every "<" that is no tag of its kind, every "&"
// that begins no character reference, and (in plain text) quotes and ">" outside the
// tags are escaped.
std::string FieldHtml(std::string_view text, FieldMarkup markup);

// The text a browser shows of `text` taken as FieldHtml takes it: the tags dropped,
// "<br>" a line break, character references decoded. For the Excel quotation.
std::string ShownText(std::string_view text, FieldMarkup markup);

// An attribute's value as a browser takes it: its character references decoded
// ("Vase &#223;.jpg" is the file "Vase ß.jpg").
std::string DecodeReferences(std::string_view value);

// The character of a named reference ("mdash" is "—"), for the names pages use.
std::optional<std::string_view> NamedCharacter(std::string_view name);

}  // namespace pagora
