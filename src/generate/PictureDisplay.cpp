#include "generate/PictureDisplay.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "base/Strings.h"

namespace pagora {
namespace {

// The parts of `text` between the separators.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The larger bound of two, where 0 (none) is larger than any.
int LooserBound(int a, int b) {
  return a == 0 || b == 0 ? 0 : std::max(a, b);
}

// Whole CSS pixels of `value` ("220px", " 190px !important"), or 0 when it is no
// pixel length.
int PixelValue(std::string_view value) {
  value = Trim(value);
  size_t digits = 0;
  while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits]))) ++digits;
  if (digits == 0 || digits > 6) return 0;
  size_t end = digits;
  if (end < value.size() && value[end] == '.') {  // 220.5px counts as 220
    ++end;
    while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
  }
  if (value.substr(end, 2) != "px") return 0;
  return std::stoi(std::string(value.substr(0, digits)));
}

bool SelectsPictures(std::string_view selector) {
  // The last compound of each selector of a list: "td img", ".a img, .b img".
  for (std::string_view part : Parts(selector, ',')) {
    part = Trim(part);
    const size_t space = part.find_last_of(" >+~");
    std::string_view last = space == std::string_view::npos ? part : part.substr(space + 1);
    const size_t special = last.find_first_of(".#:[");
    if (special != std::string_view::npos) last = last.substr(0, special);
    if (EqualsIgnoreCase(last, "img")) return true;
  }
  return false;
}

}  // namespace

int TighterBound(int a, int b) {
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

void NoteShown(PicturesShown& shown, const std::string& source, const PictureShown& use) {
  const auto [at, added] = shown.emplace(source, use);
  if (added) return;
  PictureShown& known = at->second;
  known.width = LooserBound(known.width, use.width);
  known.height = LooserBound(known.height, use.height);
  known.linked = known.linked || use.linked;
}

void NoteAllShown(PicturesShown& shown, const PicturesShown& more) {
  for (const auto& [source, use] : more) NoteShown(shown, source, use);
}

PictureShown StyledPictureBounds(std::string_view html) {
  // The four properties as the cascade leaves them for item pictures: a later
  // declaration replaces an earlier one unless that one is !important.
  struct Value {
    int pixels = 0;  // 0: no bound (another unit, "none", "auto")
    bool important = false;
  };
  std::map<std::string, Value> values;
  auto declare = [&](std::string_view declaration) {
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) return;
    std::string property(Trim(declaration.substr(0, colon)));
    for (char& c : property) c = ToLowerAscii(c);
    if (property != "width" && property != "max-width" && property != "height" &&
        property != "max-height")
      return;
    std::string_view value = declaration.substr(colon + 1);
    const size_t bang = value.find('!');
    const bool important = bang != std::string_view::npos;
    Value& known = values[property];
    if (known.important && !important) return;
    known = {PixelValue(important ? value.substr(0, bang) : value), important};
  };
  // Each <style> element in turn; rules inside @media print are for paper only.
  for (size_t open = FindIgnoringCase(html, "<style"); open != std::string_view::npos;
       open = FindIgnoringCase(html, "<style", open + 1)) {
    const size_t start = html.find('>', open);
    if (start == std::string_view::npos) break;
    size_t end = FindIgnoringCase(html, "</style", start);
    if (end == std::string_view::npos) end = html.size();
    const std::string_view css = html.substr(start + 1, end - start - 1);
    std::vector<bool> blocks;  // the @media blocks we are in: true for print
    size_t at = 0, prelude = 0;
    while (at < css.size()) {
      const char c = css[at];
      if (c == '}') {
        if (!blocks.empty()) blocks.pop_back();
        prelude = ++at;
        continue;
      }
      if (c != '{') {
        ++at;
        continue;
      }
      const std::string_view head = Trim(css.substr(prelude, at - prelude));
      if (!head.empty() && head[0] == '@') {
        blocks.push_back(FindIgnoringCase(head, "print") != std::string_view::npos);
        prelude = ++at;
        continue;
      }
      const size_t close = css.find('}', at);
      const std::string_view body =
          css.substr(at + 1, (close == std::string_view::npos ? css.size() : close) - at - 1);
      const bool forPaper = std::find(blocks.begin(), blocks.end(), true) != blocks.end();
      if (!forPaper && SelectsPictures(head)) {
        for (std::string_view declaration : Parts(body, ';')) declare(declaration);
      }
      at = close == std::string_view::npos ? css.size() : close + 1;
      prelude = at;
    }
  }
  auto pixels = [&](const char* property) {
    const auto it = values.find(property);
    return it == values.end() ? 0 : it->second.pixels;
  };
  return {TighterBound(pixels("width"), pixels("max-width")),
          TighterBound(pixels("height"), pixels("max-height"))};
}

}  // namespace pagora
