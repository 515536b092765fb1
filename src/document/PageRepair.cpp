#include "document/PageRepair.h"

#include <algorithm>

#include "base/KeyValueLines.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "platform/Context.h"

namespace pagora {
namespace {

constexpr size_t kFirstBlockLine = 24;
constexpr std::string_view kRepairedLine = "/*修复的行";
constexpr std::string_view kRebuiltHeaderComment = "/*以下内容均由程序自动生成，一般用户无需修改。";

std::optional<size_t> FirstLineContaining(const Lines& text, std::string_view needle) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i].find(needle) != std::string::npos) return i;
  }
  return std::nullopt;
}

// A settings line "{KEY}=value": not a block header, an item line or "{detail}".
bool IsSettingsLine(std::string_view line) {
  line = Trim(line);
  return line.size() > 3 && line[0] == '{' && line[1] != '$' &&
         line.find("}=") != std::string_view::npos && BlockNumberOfHeader(line) <= 0;
}

// The page's own settings, first line of a key first, wherever they stand (settings
// given to a page that lacked them are appended after the blocks).
Lines SettingsLinesOf(const Lines& text) {
  Lines settings;
  for (const std::string& line : text) {
    if (!IsSettingsLine(line)) continue;
    const std::string_view key = KeyOfLine(Trim(line));
    const bool known = std::any_of(settings.begin(), settings.end(), [&](const std::string& s) {
      return EqualsIgnoreCase(KeyOfLine(s), key);
    });
    if (!known) settings.emplace_back(Trim(line));
  }
  return settings;
}

// Replaces the header by a new page's, keeping the page's own value of every setting it
// has (and its settings the new header lacks), and keeps the non-empty lines from
// block 1 on.
void RebuildHeader(CatalogPage& page, Context& context) {
  const auto first = FirstLineContaining(page.Text(), "{$1}");
  if (!first) return;
  const Lines own = SettingsLinesOf(page.Text());
  Lines kept;
  for (size_t i = *first; i < page.Text().size(); ++i) {
    if (!page.Text()[i].empty() && !IsSettingsLine(page.Text()[i])) kept.push_back(page.Text()[i]);
  }
  Lines text = CreateNewPageText(context.appDir, context.clock).lines;
  std::vector<bool> used(own.size(), false);
  for (std::string& line : text) {
    if (!IsSettingsLine(line)) continue;
    for (size_t k = 0; k < own.size(); ++k) {
      if (!used[k] && EqualsIgnoreCase(KeyOfLine(own[k]), KeyOfLine(line))) {
        line = own[k];
        used[k] = true;
        break;
      }
    }
  }
  for (size_t k = 0; k < own.size(); ++k) {
    if (!used[k]) text.push_back(own[k]);
  }
  text.push_back(std::string(kRebuiltHeaderComment));
  text.push_back(std::string(kDetailLine));
  text.push_back("");
  text.insert(text.end(), kept.begin(), kept.end());
  page.ReplaceText(std::move(text));
}

// Settings lines found among the blocks (appended there when the page lacked them) go
// into the header, in place of its spare lines (empty, comment, type line) or, when it
// has none left, just before block 1; a key the header has already keeps that line.
// Returns how many lines the header grew by.
size_t MoveSettingsIntoHeader(CatalogPage& page) {
  size_t grown = 0;
  page.EditText([&](Lines& text) {
    Lines moved;
    for (size_t i = text.size(); i-- > kFirstBlockLine;) {
      if (!IsSettingsLine(text[i])) continue;
      moved.insert(moved.begin(), std::string(Trim(text[i])));
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const std::string& line : moved) {
      size_t headerEnd = kFirstBlockLine + grown;
      const bool present = std::any_of(
          text.begin(), text.begin() + std::ptrdiff_t(headerEnd), [&](const std::string& h) {
            return IsSettingsLine(h) && EqualsIgnoreCase(KeyOfLine(Trim(h)), KeyOfLine(line));
          });
      if (present) continue;
      std::optional<size_t> spare;
      for (size_t i = 0; i < headerEnd && !spare; ++i) {
        if (Trim(text[i]).empty()) spare = i;
      }
      for (size_t i = 0; i < headerEnd && !spare; ++i) {
        if (text[i].find("/*") != std::string::npos) spare = i;
      }
      for (size_t i = 0; i < headerEnd && !spare; ++i) {
        if (!StartsWith(text[i], "{")) spare = i;
      }
      if (spare) {
        text[*spare] = line;
        continue;
      }
      const size_t detail =
          headerEnd > 0 && text[headerEnd - 1].empty() ? headerEnd - 1 : headerEnd;
      text.insert(text.begin() + std::ptrdiff_t(std::min(detail, text.size())), line);
      ++grown;
    }
  });
  return grown;
}

// Trims the block area (from line `from` on) and drops what cannot belong to a block.
void CleanBlockArea(Lines& text, size_t from) {
  for (size_t i = text.size(); i-- > from;) {
    std::string line(Trim(text[i]));
    if (line.empty()) {
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (line[0] == '$') line.insert(0, "{");
    if (line[0] != '{' && !(line.size() > 1 && line[1] == '$')) {
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    text[i] = std::move(line);
  }
}

void RebuildBlocks(CatalogPage& page, size_t headerLines) {
  const Lines& text = page.Text();
  Lines blocks;
  int written = 0;
  size_t i = 0;
  while (i < text.size() && BlockNumberOfHeader(text[i]) <= 0) ++i;
  if (i == text.size()) throw UserError("修复失败，没有找到catalog块内容。");
  i = std::max(i, headerLines);
  while (i < text.size()) {
    size_t end = i + 1;
    while (end < text.size() && BlockNumberOfHeader(text[end]) <= 0) ++end;
    if (end > i + 1) {
      const Lines lines(text.begin() + static_cast<std::ptrdiff_t>(i + 1),
                        text.begin() + static_cast<std::ptrdiff_t>(end));
      blocks.push_back(BlockHeader(++written));
      for (int f = 0; f <= kTextFieldCount; ++f) {
        const std::string_view key = FieldKey(static_cast<ItemField>(f));
        blocks.push_back(std::string(key) + "=" + ValueOfKey(lines, key));
      }
      blocks.push_back("{$IMG_EX}= ");
      blocks.push_back("{$NOTE_EX}= ");
    }
    i = end;
  }
  page.EditText([&](Lines& lines) {
    lines.resize(std::min(lines.size(), headerLines));
    lines.insert(lines.end(), blocks.begin(), blocks.end());
  });
}

// Removes `count` surplus header lines, one at a time; asks to rebuild the header when
// no line can be spared.
void RemoveHeaderLines(CatalogPage& page, Context& context, size_t count) {
  for (size_t removed = 0; removed < count; ++removed) {
    const Lines& text = page.Text();
    const size_t limit = std::min(text.size(), kFirstBlockLine + 1);
    std::optional<size_t> victim;
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (Trim(text[i]).empty()) victim = i;
    }
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (text[i].find("/*") != std::string::npos) victim = i;
    }
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (!StartsWith(text[i], "{")) victim = i;
    }
    if (!victim) {
      // A header of nothing but settings is whole, only longer than most: it stays.
      const bool whole = std::all_of(
          text.begin(), text.begin() + std::ptrdiff_t(limit - 1),
          [](const std::string& line) { return IsSettingsLine(line) || line == kDetailLine; });
      if (!whole &&
          context.ui.AskYesNo("重建", "文件头无法修复，是否重建？", MessageIcon::Warning)) {
        RebuildHeader(page, context);
      }
      return;
    }
    page.EraseLines(*victim, *victim + 1);
  }
}

}  // namespace

void RepairPass(CatalogPage& page, Context& context, const ReloadItems& reloadItems) {
  BusyCursor busy(context.ui);
  if (page.Text().size() <= 18) {
    page.ReplaceText(CreateNewPageText(context.appDir, context.clock).lines);
    return;
  }
  const auto p = FirstLineContaining(page.Text(), "{$1}");
  if (!p) {
    RebuildHeader(page, context);
  } else if (*p < kFirstBlockLine) {
    page.InsertLines(1, Lines(kFirstBlockLine - *p, std::string(kRepairedLine)));
  } else if (*p == kFirstBlockLine) {
    // The blocks start below the header, which may have grown.
    const size_t headerLines = kFirstBlockLine + MoveSettingsIntoHeader(page);
    page.EditText([&](Lines& text) { CleanBlockArea(text, headerLines); });
    RebuildBlocks(page, headerLines);
    reloadItems();
  } else {
    RemoveHeaderLines(page, context, *p - kFirstBlockLine);
  }
}

void RepairPageCommand(CatalogPage& page, Context& context, const ReloadItems& reloadItems) {
  RepairPass(page, context, reloadItems);
  RepairPass(page, context, reloadItems);
  reloadItems();
  context.ui.Inform("修复", "修复结束。");
}

}  // namespace pagora
