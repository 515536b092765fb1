#include "output/chm/PageText.h"

#include <cstdint>

#include "base/Gb18030.h"
#include "base/Strings.h"
#include "generate/HtmlText.h"

namespace pagora::chm {
namespace {

// Decodes the reference at `text[at]` ('&') into `out`; returns its length, or 0 when
// it is none that pages of ours or their templates use (then '&' stands for itself).
size_t DecodeReference(std::string_view text, size_t at, std::string& out) {
  const size_t end = text.find(';', at);
  if (end == std::string_view::npos || end - at > 10) return 0;
  const std::string_view name = text.substr(at + 1, end - at - 1);
  if (!name.empty() && name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string digits(name.substr(hex ? 2 : 1));
    if (digits.empty()) return 0;
    try {
      size_t used = 0;
      const unsigned long c = std::stoul(digits, &used, hex ? 16 : 10);
      if (used != digits.size()) return 0;
      AppendUtf8(out, uint32_t(c));
    } catch (...) {
      return 0;
    }
    return end - at + 1;
  }
  // A no-break space is a blank to a search; every other name as the pages' text reads it.
  if (EqualsIgnoreCase(name, "nbsp")) {
    out += ' ';
    return end - at + 1;
  }
  if (const auto named = NamedCharacter(name)) {
    out += *named;
    return end - at + 1;
  }
  return 0;
}

// Appends the text between tags, references decoded.
void AppendText(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (const size_t used = DecodeReference(text, i, out)) {
        i += used - 1;
        continue;
      }
    }
    out += text[i];
  }
}

// The name of the tag at `html[at]` ('<'), lower case, "/" kept for an end tag.
std::string TagName(std::string_view html, size_t at) {
  std::string name;
  for (size_t i = at + 1; i < html.size(); ++i) {
    const char c = html[i];
    if ((c == '/' && i == at + 1) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9')) {
      name += ToLowerAscii(c);
    } else {
      break;
    }
  }
  return name;
}

}  // namespace

std::string DecodePageBytes(std::string_view bytes) {
  const size_t charset = FindIgnoringCase(bytes.substr(0, 4096), "charset=");
  // A page that names no charset is UTF-8 when its bytes are (text in the code page
  // almost never is), as a browser guesses it.
  const bool utf8 = charset != std::string::npos
                        ? FindIgnoringCase(bytes.substr(charset + 8, 8), "utf-8") <= 2  // after a quote
                        : IsValidUtf8(bytes);
  return utf8 ? std::string(bytes) : DecodeGb18030(bytes).utf8;
}

PageText ReadPageText(std::string_view bytes) {
  return PageTextOf(DecodePageBytes(bytes));
}

PageText PageTextOf(std::string_view html) {
  PageText page;
  std::string* into = &page.body;
  size_t i = 0;
  while (i < html.size()) {
    const size_t open = html.find('<', i);
    AppendText(html.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i),
               *into);
    if (open == std::string_view::npos) break;
    if (html.substr(open, 4) == "<!--") {
      const size_t close = html.find("-->", open + 4);
      i = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    const std::string name = TagName(html, open);
    const size_t close = html.find('>', open);
    if (name.empty() && open + 1 < html.size() && html[open + 1] != '!' && html[open + 1] != '?') {
      *into += '<';  // a "<" that opens no tag is text
      i = open + 1;
      continue;
    }
    i = close == std::string_view::npos ? html.size() : close + 1;
    if (name == "script" || name == "style") {
      const size_t end = FindIgnoringCase(html, "</" + name, i);
      const size_t after = end == std::string_view::npos ? end : html.find('>', end);
      i = after == std::string_view::npos ? html.size() : after + 1;
    } else if (name == "title") {
      into = &page.title;
    } else if (name == "/title") {
      into = &page.body;
    }
    *into += ' ';  // every tag breaks words
  }
  // The title as one line: runs of white space become one space.
  std::string title;
  for (const char c : page.title) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!space) {
      title += c;
    } else if (!title.empty() && title.back() != ' ') {
      title += ' ';
    }
  }
  page.title = std::string(Trim(title));
  return page;
}

}  // namespace pagora::chm
