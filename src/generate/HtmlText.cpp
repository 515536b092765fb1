#include "generate/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Strings.h"

namespace pagora {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the tag that begins at `at` ("<b>", "</font>", "<br/>", "<!-- -->"),
// or 0 when the "<" there begins no tag of this kind. `name` gets the tag's name.
size_t TagAt(std::string_view text, size_t at, FieldMarkup markup, std::string& name) {
  size_t i = at + 1;
  const bool closing = i < text.size() && text[i] == '/';
  if (closing) ++i;
  if (markup == FieldMarkup::Description && !closing && i < text.size() &&
      (text[i] == '!' || text[i] == '?')) {
    // A comment ends at "-->", whatever it holds (Word's "<!--[if gte mso 9]><xml>").
    const bool comment = text.substr(i, 3) == "!--";
    const size_t end = comment ? text.find("-->", i + 3) : text.find('>', i);
    name = comment ? "!--" : "";
    if (end == std::string_view::npos) return 0;
    return end + (comment ? 3 : 1) - at;
  }
  const size_t start = i;
  // Letters, then digits too, and the ":" and "-" of names such as Word's "o:p".
  while (i < text.size() &&
         (IsAsciiLetter(text[i]) ||
          (i > start && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ':' ||
                         text[i] == '-')))) {
    ++i;
  }
  if (i == start || i >= text.size()) return 0;
  if (text[i] != '>' && text[i] != '/' && text[i] != ' ' && text[i] != '\t') return 0;
  name.assign(text.substr(start, i - start));
  std::transform(name.begin(), name.end(), name.begin(), ToLowerAscii);
  if (markup == FieldMarkup::Plain) {
    static constexpr std::string_view kKept[] = {"b",    "i",    "u",   "s",   "strong", "em",
                                                 "font", "span", "br",  "sup", "sub"};
    if (std::find(std::begin(kKept), std::end(kKept), name) == std::end(kKept)) return 0;
  }
  // To the ">" that ends it; a quoted ">" is part of an attribute.
  char quote = 0;
  for (; i < text.size(); ++i) {
    if (quote) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    } else if (text[i] == '>') {
      return i + 1 - at;
    } else if (text[i] == '<') {
      return 0;
    }
  }
  return 0;
}

// The length of the character reference at `at` ("&amp;", "&#20320;", "&#x4F60;"),
// or 0.
size_t ReferenceAt(std::string_view text, size_t at) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                   : std::isdigit(static_cast<unsigned char>(text[i])))) {
      ++i;
    }
    if (i == digits) return 0;
  } else {
    const size_t letters = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    if (i == letters) return 0;
  }
  return i < text.size() && text[i] == ';' ? i + 1 - at : 0;
}

void AppendUtf8(uint32_t code, std::string& out) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::optional<std::string_view> NamedCharacter(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"},      {"lt", "<"},        {"gt", ">"},        {"quot", "\""},
      {"apos", "'"},     {"nbsp", "\xC2\xA0"}, {"ensp", "\xE2\x80\x82"}, {"emsp", "\xE2\x80\x83"},
      {"thinsp", "\xE2\x80\x89"}, {"shy", "\xC2\xAD"}, {"yen", "¥"},  {"times", "×"},
      {"divide", "÷"},   {"deg", "°"},       {"plusmn", "±"},    {"copy", "©"},
      {"reg", "®"},      {"trade", "™"},     {"sup1", "¹"},      {"sup2", "²"},
      {"sup3", "³"},     {"frac14", "¼"},    {"frac12", "½"},    {"frac34", "¾"},
      {"micro", "µ"},    {"middot", "·"},    {"bull", "•"},      {"hellip", "…"},
      {"ndash", "–"},    {"mdash", "—"},     {"lsquo", "‘"},     {"rsquo", "’"},
      {"ldquo", "“"},    {"rdquo", "”"},     {"laquo", "«"},     {"raquo", "»"},
      {"euro", "€"},     {"pound", "£"},     {"cent", "¢"},      {"sect", "§"},
      {"para", "¶"},     {"larr", "←"},      {"rarr", "→"},      {"uarr", "↑"},
      {"darr", "↓"},     {"le", "≤"},        {"ge", "≥"},        {"ne", "≠"},
      {"asymp", "≈"},    {"infin", "∞"},     {"Oslash", "Ø"},    {"oslash", "ø"},
      {"phi", "φ"},      {"Phi", "Φ"},       {"alpha", "α"},     {"beta", "β"},
      {"mu", "μ"},       {"Omega", "Ω"},     {"permil", "‰"}};
  for (const auto& [known, text] : kNamed) {
    if (name == known) return text;
  }
  // The four that HTML also knows in capitals.
  for (const auto& [known, text] : {std::pair<std::string_view, std::string_view>{"AMP", "&"},
                                    {"LT", "<"}, {"GT", ">"}, {"QUOT", "\""}}) {
    if (name == known) return text;
  }
  return std::nullopt;
}

namespace {

// The character a reference stands for; the common names and every number.
std::string Decoded(std::string_view reference) {
  const std::string_view body = reference.substr(1, reference.size() - 2);
  std::string out;
  if (!body.empty() && body[0] == '#') {
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string digits(body.substr(hex ? 2 : 1));
    AppendUtf8(uint32_t(std::min<unsigned long>(std::stoul(digits.substr(0, 8), nullptr, hex ? 16 : 10), 0x110000)), out);
    return out;
  }
  if (const auto named = NamedCharacter(body)) return std::string(*named);
  return std::string(reference);  // a name a browser may know: shown as written
}

// A tag of a plain field as it goes out: its name and the attributes that only style
// it (colour, size, face, style, class, title), nothing that runs ("onclick", a
// "javascript:" address).
std::string CleanTag(std::string_view tag, const std::string& name) {
  const bool closing = tag.size() > 1 && tag[1] == '/';
  if (closing) return "</" + name + ">";
  std::string clean = "<" + name;
  size_t i = 1 + name.size();
  while (i < tag.size()) {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '/' || tag[i] == '>')) ++i;
    const size_t start = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '>') ++i;
    std::string attribute(tag.substr(start, i - start));
    std::transform(attribute.begin(), attribute.end(), attribute.begin(), ToLowerAscii);
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const size_t end = tag.find(tag[i], i + 1);
        value = std::string(tag.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        i = end == std::string_view::npos ? tag.size() : end + 1;
      } else {
        const size_t end = tag.find_first_of(" \t>", i);
        value = std::string(tag.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        i = end == std::string_view::npos ? tag.size() : end;
      }
    }
    static constexpr std::string_view kStyling[] = {"color", "size", "face", "style", "class", "title"};
    std::string lowered = value;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ToLowerAscii);
    if (attribute.empty() || std::find(std::begin(kStyling), std::end(kStyling), attribute) == std::end(kStyling) ||
        lowered.find("javascript:") != std::string::npos || lowered.find("expression(") != std::string::npos) {
      continue;
    }
    clean += " " + attribute + "=\"" + ReplaceAll(value, "\"", "&quot;") + "\"";
  }
  return clean + ">";
}

}  // namespace

std::string FieldHtml(std::string_view text, FieldMarkup markup) {
  std::string html;
  html.reserve(text.size() + text.size() / 8);
  std::string name;
  std::vector<std::string> open;  // a plain field's tags not closed yet
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      if (const size_t tag = TagAt(text, i, markup, name)) {
        if (markup == FieldMarkup::Description) {
          html.append(text.substr(i, tag));
        } else if (text[i + 1] != '/') {
          html += CleanTag(text.substr(i, tag), name);
          if (name != "br") open.push_back(name);
        } else if (const auto at = std::find(open.rbegin(), open.rend(), name); at != open.rend()) {
          // Closing one that is open closes what was opened inside it too; a stray one
          // would close the layout's own markup and is dropped.
          while (!open.empty()) {
            const std::string last = open.back();
            open.pop_back();
            html += "</" + last + ">";
            if (last == name) break;
          }
        }
        i += tag;
        continue;
      }
      html += "&lt;";
    } else if (c == '&') {
      const size_t reference = ReferenceAt(text, i);
      if (reference) {
        html.append(text.substr(i, reference));
        i += reference;
        continue;
      }
      html += "&amp;";
    } else if (markup == FieldMarkup::Plain && c == '>') {
      html += "&gt;";
    } else if (markup == FieldMarkup::Plain && c == '"') {
      html += "&quot;";
    } else {
      html += c;
    }
    ++i;
  }
  // What a field opened it closes: "<s>old" strikes nothing beyond its own field.
  for (auto it = open.rbegin(); it != open.rend(); ++it) html += "</" + *it + ">";
  return html;
}

std::string DecodeReferences(std::string_view value) {
  std::string decoded;
  for (size_t i = 0; i < value.size();) {
    if (value[i] == '&') {
      if (const size_t reference = ReferenceAt(value, i)) {
        decoded += Decoded(value.substr(i, reference));
        i += reference;
        continue;
      }
    }
    decoded += value[i++];
  }
  return decoded;
}

std::string ShownText(std::string_view text, FieldMarkup markup) {
  // The tags go first (a line break where one breaks the line), then the references
  // are decoded: a decoded "&lt;b&gt;" is text, never a tag. Blanks, tabs and line
  // ends run together into one blank, as a browser shows them; what a script or a
  // style holds is not shown at all.
  std::string untagged;
  std::string name;
  auto blank = [&] {
    if (!untagged.empty() && untagged.back() != ' ' && untagged.back() != '\n') untagged += ' ';
  };
  auto lineBreak = [&] {
    while (!untagged.empty() && untagged.back() == ' ') untagged.pop_back();
    untagged += '\n';
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (const size_t tag = TagAt(text, i, markup, name)) {
        if (name == "br") {
          lineBreak();
        } else if (name == "p" || name == "div" || name == "li" || name == "tr") {
          if (!untagged.empty() && untagged.back() != '\n') lineBreak();
        }
        i += tag;
        if ((name == "script" || name == "style") && text[i - tag + 1] != '/') {
          const size_t end = ToUpperAscii(text.substr(i)).find("</" + ToUpperAscii(name));
          i = end == std::string::npos ? text.size() : i + end;
        }
        continue;
      }
    }
    const char c = text[i++];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank();
    } else {
      untagged += c;
    }
  }
  // No blank or empty line at either end.
  const size_t first = untagged.find_first_not_of(" \n");
  if (first == std::string::npos) return {};
  untagged = untagged.substr(first, untagged.find_last_not_of(" \n") - first + 1);
  return DecodeReferences(untagged);
}

}  // namespace pagora
