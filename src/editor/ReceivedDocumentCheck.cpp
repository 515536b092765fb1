#include "editor/ReceivedDocumentCheck.h"

#include <cctype>
#include <vector>

#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "document/CatalogBook.h"
#include "document/PagePaths.h"

namespace pagora {
namespace {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return lower;
}

// True when the reference leads to a local file outside the HTML's own folder.
bool LeadsOutside(std::string_view reference) {
  const std::string value(Trim(reference));
  if (value.empty()) return false;
  const std::string lower = AsciiLower(value);
  if (StartsWith(lower, "file:")) return true;
  // A drive ("C:\", "c:/"), an absolute or a network path.
  if (value.size() > 2 && value[1] == ':' && (value[2] == '\\' || value[2] == '/')) return true;
  if (value[0] == '/' || value[0] == '\\') return true;
  // Any other scheme (http:, https:, data:, mailto:) names no file of this computer.
  const size_t colon = value.find(':');
  const size_t separator = value.find_first_of("/\\?#");
  if (colon != std::string::npos && (separator == std::string::npos || colon < separator)) return false;
  int depth = 0;
  const std::string path = value.substr(0, value.find_first_of("?#"));
  for (const std::string& part : SplitLines(ReplaceAll(ReplaceAll(path, "\\", "\n"), "/", "\n"))) {
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  return false;
}

// The value that follows `at` (just past "=" or "("), quoted or not.
std::string_view ValueAt(std::string_view text, size_t at, std::string_view stops) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    const size_t end = text.find(text[at], at + 1);
    return text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
  }
  const size_t end = text.find_first_of(stops, at);
  return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

}  // namespace

std::string LocalReferenceOutside(std::string_view html) {
  if (html.find_first_of("=(") == std::string_view::npos) return {};
  const std::string lower = AsciiLower(html);
  static const char* const kAttributes[] = {"src",  "srcset",   "href", "background", "poster",
                                            "data", "codebase", "action",     "url"};
  for (const char* attribute : kAttributes) {
    const std::string_view name(attribute);
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
      // A name of its own ("curl=" is no url=, "data-src" no src).
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '-')) {
        continue;
      }
      size_t next = at + name.size();
      while (next < lower.size() && lower[next] == ' ') ++next;
      if (next >= lower.size() || (lower[next] != '=' && !(name == "url" && lower[next] == '('))) {
        continue;
      }
      // srcset and a refresh's "0;url=..." hold their reference among other text.
      std::string_view value = ValueAt(html, next + 1, name == "url" ? " \t>)'\";" : " \t>");
      for (std::string_view candidate = value; !candidate.empty();) {
        const size_t comma = candidate.find(',');
        std::string_view one = Trim(candidate.substr(0, comma));
        one = one.substr(0, one.find(' '));
        if (LeadsOutside(one)) return std::string(one);
        if (comma == std::string_view::npos) break;
        candidate.remove_prefix(comma + 1);
      }
    }
  }
  return {};
}

std::string ForeignFileOfDocument(const std::string& source, bool book, const std::string& folder,
                                  const std::string& appDir) {
  std::vector<std::string> pages;
  if (book) {
    CatalogBook received;
    received.Load(source);
    for (size_t k = 0; k < received.EntryCount(); ++k) {
      const std::string entry = received.EntryPath(k);
      if (!LiesInFolderOnDisk(entry, folder)) {
        return "包中的目录册列出了包以外的文件“" + received.Entry(k) + "”，文件载入失败。";
      }
      if (ToUpperAscii(ExtensionOf(entry)) == ".PGT" && FileExists(entry)) pages.push_back(entry);
    }
  } else {
    pages.push_back(source);
  }
  for (const std::string& page : pages) {
    const std::string refused = "包中的页面“" + FileNameOf(page) + "”";
    for (const std::string& line : ReadTextLines(page).lines) {
      // A picture, the background or the music: a file of the package, or a shipped one.
      for (const std::string_view key : {"{$IMG}=", "{背景图片}=", "{背景音乐}="}) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const std::string_view stored = std::string_view(line).substr(at + key.size());
        if (!ReceivedPathStaysInside(stored, FolderOf(page), folder, appDir)) {
          return refused + "引用了包以外的文件“" + std::string(stored) + "”，文件载入失败。";
        }
      }
      // What the catalog's HTML takes from the page's text.
      if (const std::string reference = LocalReferenceOutside(line); !reference.empty()) {
        return refused + "的网页内容引用了本机的文件“" + reference + "”，文件载入失败。";
      }
    }
  }
  return {};
}

}  // namespace pagora
