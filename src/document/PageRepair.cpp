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

// The header of block 1: a line that is "{$1}" (spaces around it allowed), not a
// setting whose value mentions it ("{Catalog说明}=见{$1}").
std::optional<size_t> FirstBlockOneHeader(const Lines& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (Trim(text[i]) == "{$1}") return i;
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
    const auto known = std::find_if(settings.begin(), settings.end(), [&](const std::string& s) {
      return EqualsIgnoreCase(KeyOfLine(s), key);
    });
    if (known == settings.end()) {
      settings.emplace_back(Trim(line));
    } else if (Trim(ValueOfLine(*known)).empty() && !Trim(ValueOfLine(Trim(line))).empty()) {
      *known = std::string(Trim(line));  // a value set later wins over a blank
    }
  }
  return settings;
}

// Replaces the header by a new page's, keeping the page's own value of every setting it
// has (and its settings the new header lacks), and keeps the non-empty lines from
// block 1 on.
void RebuildHeader(CatalogPage& page, Context& context) {
  const auto first = FirstBlockOneHeader(page.Text());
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
// into the header after its own settings; for each, a spare line of the header (an
// empty line, a repaired-line mark, a comment) gives way, or the header grows. A key
// the header has already keeps that line. Returns how many lines the header grew by.
size_t MoveSettingsIntoHeader(CatalogPage& page, size_t header) {
  size_t grown = 0;
  page.EditText([&](Lines& text) {
    Lines moved;
    for (size_t i = text.size(); i-- > header;) {
      if (!IsSettingsLine(text[i])) continue;
      moved.insert(moved.begin(), std::string(Trim(text[i])));
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const std::string& line : moved) {
      const size_t headerEnd = header + grown;
      const auto header = text.begin() + std::ptrdiff_t(headerEnd);
      const auto present = std::find_if(text.begin(), header, [&](const std::string& h) {
        return IsSettingsLine(h) && EqualsIgnoreCase(KeyOfLine(Trim(h)), KeyOfLine(line));
      });
      if (present != header) {
        // The header's blank gives way to a value set later ("{客户编号}= ", then C-77).
        if (Trim(ValueOfLine(*present)).empty() && !Trim(ValueOfLine(line)).empty()) *present = line;
        continue;
      }
      size_t at = 0;
      for (size_t i = 0; i < headerEnd; ++i) {
        if (IsSettingsLine(text[i])) at = i + 1;
      }
      text.insert(text.begin() + std::ptrdiff_t(at), line);
      std::optional<size_t> spare;
      for (size_t i = 0; i <= headerEnd && !spare; ++i) {
        if (Trim(text[i]).empty()) spare = i;
      }
      for (size_t i = 0; i <= headerEnd && !spare; ++i) {
        if (StartsWith(text[i], "/*")) spare = i;
      }
      if (spare) {
        text.erase(text.begin() + std::ptrdiff_t(*spare));
      } else {
        ++grown;
      }
    }
  });
  return grown;
}

// Whether a line of the block area can be the start of a field broken by a line break:
// any line that is left but a block header (with or without its opening brace).
bool CanTakeContinuation(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return false;
  if (line[0] == '$') return BlockNumberOfHeader("{" + std::string(line)) <= 0;
  return BlockNumberOfHeader(line) <= 0;
}

// Trims the block area (from line `from` on) and drops what cannot belong to a block.
void CleanBlockArea(Lines& text, size_t from) {
  for (size_t i = text.size(); i-- > from;) {
    // Blanks before a line go; a value keeps its own ("尺寸 20 " stays so), a block
    // header is taken without any.
    std::string line(text[i].substr(std::min(text[i].find_first_not_of(" \t"), text[i].size())));
    if (BlockNumberOfHeader(Trim(line)) > 0 || Trim(line).empty()) line = std::string(Trim(line));
    if (line.empty()) {
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (line[0] == '$') line.insert(0, "{");
    if (line[0] != '{' && !(line.size() > 1 && line[1] == '$')) {
      // The rest of a field whose text held a line break: it joins that field again
      // as "<br>" instead of being lost. Never a block header: joined to one, the
      // header would stop being one and take its block's items with it.
      if (i > from && CanTakeContinuation(text[i - 1])) text[i - 1] += "<br>" + line;
      text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    text[i] = std::move(line);
  }
}

bool IsItemKey(const std::string& upperKey) {
  for (int f = 0; f <= kTextFieldCount; ++f) {
    if (upperKey == ToUpperAscii(FieldKey(static_cast<ItemField>(f)))) return true;
  }
  return false;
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
    // A key met twice begins another item: the one whose header line was lost. Its
    // values are kept as an item of their own rather than dropped.
    std::vector<Lines> items(1);
    std::vector<std::string> seen;
    for (size_t j = i + 1; j < end; ++j) {
      const std::string key = ToUpperAscii(KeyOfLine(text[j]));
      if (IsItemKey(key)) {
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
          items.emplace_back();
          seen.clear();
        }
        seen.push_back(key);
      }
      items.back().push_back(text[j]);
    }
    for (const Lines& lines : items) {
      if (lines.empty()) continue;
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

enum class HeaderState { Shortened, Whole, Rebuilt };

// Removes `count` surplus header lines, one at a time; asks to rebuild the header when
// no line can be spared. Whole: a header of nothing but settings, which stays.
HeaderState RemoveHeaderLines(CatalogPage& page, Context& context, size_t count) {
  for (size_t removed = 0; removed < count; ++removed) {
    const Lines& text = page.Text();
    // The whole header, up to block 1: a spare line may stand just before it.
    const size_t limit = std::min(text.size(), std::max(kFirstBlockLine + 1, page.FindBlock(1)));
    std::optional<size_t> victim;
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (Trim(text[i]).empty()) victim = i;
    }
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (text[i].find("/*") != std::string::npos) victim = i;
    }
    // The type line stays: the program's own detection of page files reads it.
    for (size_t i = 0; i < limit && !victim; ++i) {
      if (!StartsWith(text[i], "{") && text[i] != kPageTypeLine) victim = i;
    }
    if (!victim) {
      // A header of nothing but settings is whole, only longer than most: it stays.
      const bool whole = std::all_of(
          text.begin(), text.begin() + std::ptrdiff_t(limit - 1),
          [](const std::string& line) {
            return IsSettingsLine(line) || line == kDetailLine || line == kPageTypeLine;
          });
      if (whole) return HeaderState::Whole;
      if (context.ui.AskYesNo("重建", "文件头无法修复，是否重建？", MessageIcon::Warning)) {
        RebuildHeader(page, context);
      }
      return HeaderState::Rebuilt;
    }
    page.EraseLines(*victim, *victim + 1);
  }
  return HeaderState::Shortened;
}

// The blocks start below the header (`header` lines, which may grow by the settings
// moved up). A repair that cannot finish leaves the page as it found it.
void RebuildBlockArea(CatalogPage& page, size_t header, const ReloadItems& reloadItems) {
  const Lines before = page.Text();
  try {
    const size_t headerLines = header + MoveSettingsIntoHeader(page, header);
    page.EditText([&](Lines& text) { CleanBlockArea(text, headerLines); });
    RebuildBlocks(page, headerLines);
  } catch (const UserError&) {
    page.ReplaceText(before);
    throw;
  }
  reloadItems();
}

}  // namespace

void RepairPass(CatalogPage& page, Context& context, const ReloadItems& reloadItems) {
  BusyCursor busy(context.ui);
  if (page.Text().size() <= 18) {
    page.ReplaceText(CreateNewPageText(context.appDir, context.clock).lines);
    return;
  }
  const auto p = FirstBlockOneHeader(page.Text());
  if (!p) {
    RebuildHeader(page, context);
  } else if (*p < kFirstBlockLine) {
    // The lines the header lacks: first the settings of a new page it has lost (a
    // deleted or mangled "{Catalog编号}" line comes back with its default), then marks.
    const size_t missing = kFirstBlockLine - *p;
    Lines added;
    for (const std::string& line : CreateNewPageText(context.appDir, context.clock).lines) {
      if (added.size() == missing || !IsSettingsLine(line)) continue;
      if (!FindKeyLine(page.Text(), KeyOfLine(Trim(line)))) added.push_back(line);
    }
    added.resize(missing, std::string(kRepairedLine));
    page.InsertLines(1, added);
  } else if (*p == kFirstBlockLine) {
    RebuildBlockArea(page, kFirstBlockLine, reloadItems);
  } else if (RemoveHeaderLines(page, context, *p - kFirstBlockLine) == HeaderState::Whole) {
    // Longer than a new page's (the effect lines), with nothing to spare: the blocks
    // below it are mended all the same.
    RebuildBlockArea(page, *FirstBlockOneHeader(page.Text()), reloadItems);
  }
}

namespace {

// Blocks that start after "{$1}" (block 1 deleted by hand) are numbered from 1 again,
// in the order they stand: the outputs go by the numbers, and would show an empty
// first product and leave out the last. Returns the first number found, or 0.
int RenumberBlocksFromOne(CatalogPage& page) {
  if (FirstBlockOneHeader(page.Text())) return 0;
  int first = 0;
  page.EditText([&](Lines& text) {
    int n = 0;
    for (std::string& line : text) {
      const int number = BlockNumberOfHeader(Trim(line));
      if (number <= 0) continue;
      if (first == 0) first = number;
      line = BlockHeader(++n);
    }
  });
  return first;
}

}  // namespace

void RepairPageCommand(CatalogPage& page, Context& context, const ReloadItems& reloadItems) {
  if (const int first = RenumberBlocksFromOne(page); first > 1) {
    context.ui.Inform("修复", "商品资料从第 " + std::to_string(first) +
                                  " 个开始（前面的已被删除），已从第 1 个起重新编号。");
  }
  RepairPass(page, context, reloadItems);
  RepairPass(page, context, reloadItems);
  reloadItems();
  context.ui.Inform("修复", "修复结束。");
}

}  // namespace pagora
