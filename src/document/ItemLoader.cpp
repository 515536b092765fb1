/*
 * Turns the page text into product items. LoadItems scans every line for block headers and reads
 * the field lines in the eight lines below each one, resolving pictures through the page's paths.
 * LoadChangedValues applies a line-for-line replacement to items already loaded, and refuses
 * anything beyond a changed text value so that the caller reloads the whole page. Both recognise
 * field lines with the same key table and use the same eight-line reach below a header.
 */
#include "document/ItemLoader.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/Gb18030.h"
#include "base/KeyValueLines.h"
#include "base/LargeBlocks.h"
#include "base/Paths.h"
#include "document/PagePaths.h"
#include "platform/Ui.h"

namespace pagora {
namespace {

constexpr ItemField kAllFields[] = {ItemField::Picture, ItemField::Number, ItemField::Name,
                                    ItemField::Price,   ItemField::Unit,   ItemField::Weight,
                                    ItemField::Spec,    ItemField::Desc};

// The field whose line this is (its key and "=" begin the line), with the field's text.
std::optional<std::pair<ItemField, std::string_view>> FieldOfLine(std::string_view line) {
  // Built once: each field's key with "=" appended, so a match needs the whole key and its sign.
  static const std::vector<std::pair<ItemField, std::string>> keys = [] {
    std::vector<std::pair<ItemField, std::string>> all;
    for (const ItemField field : kAllFields) all.emplace_back(field, std::string(FieldKey(field)) + "=");
    return all;
  }();
  const size_t start = line.find_first_not_of(" \t");
  // Only lines whose first non-blank characters are "{$" can be field lines; every other line is
  // rejected before the key scan.
  if (start == std::string_view::npos || line.compare(start, 2, "{$") != 0) return std::nullopt;
  for (const auto& [field, key] : keys) {
    if (const auto value = ValueAfterKey(line, key)) return std::make_pair(field, *value);
  }
  return std::nullopt;
}

// The item whose block holds line `line`: its header stands at most 8 lines above, as
// LoadItems reads a block, and no other header lies between.
std::optional<size_t> ItemOfLine(const Lines& text, size_t line, size_t itemCount) {
  for (size_t back = 1; back <= 8 && back <= line; ++back) {
    const int n = BlockNumberOfHeader(text[line - back]);
    if (n <= 0) continue;
    // A header numbered past the loaded items means the item list and the text disagree.
    if (size_t(n) > itemCount) return std::nullopt;
    return size_t(n) - 1;
  }
  return std::nullopt;
}

}  // namespace

bool LoadChangedValues(const CatalogPage& page, size_t first, const Lines& before,
                       std::vector<ProductItem>& items) {
  const Lines& text = page.Text();
  // The replaced range must lie within the current text, otherwise nothing is applied.
  if (first + before.size() > text.size()) return false;
  std::vector<std::pair<size_t, std::pair<ItemField, std::string_view>>> changes;
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string& now = text[first + i];
    if (now == before[i]) continue;
    const auto field = FieldOfLine(now);
    const auto was = FieldOfLine(before[i]);
    // Picture changes need path resolution and new thumbnails, so they force a full reload like
    // structural changes do.
    if (!field || !was || field->first != was->first || field->first == ItemField::Picture) {
      return false;
    }
    const auto item = ItemOfLine(text, first + i, items.size());
    // The item must have been read from the block of its own number; an item filled from a header
    // after a gap in the numbering does not qualify.
    if (!item || items[*item].sourceBlock != int(*item) + 1) return false;
    changes.push_back({*item, *field});
  }
  // Changes are collected first and applied only once every line has passed, so a refusal leaves
  // the items untouched.
  for (const auto& [item, field] : changes) SplitFieldText(field.second, items[item].Field(field.first));
  return true;
}

std::vector<size_t> LoadItems(const CatalogPage& page, std::vector<ProductItem>& items,
                              const std::string& appDir, Ui& ui, FileExistenceCache& files) {
  const Lines& text = page.Text();
  const PagePathResolver paths(page, appDir);
  const int lineCount = static_cast<int>(text.size());
  const std::string total = "总计：" + std::to_string(lineCount) + "行，正在处理：";
  std::vector<size_t> changedPictures;
  if (items.empty()) items.emplace_back();
  const size_t before = items.capacity();
  // Reserves one item per possible block; when that moved the items to new storage, the whole new
  // buffer is passed to PrepareLargeBlock.
  items.reserve(text.size() / kBlockLines + 1);
  if (items.capacity() != before) PrepareLargeBlock(items.data(), items.capacity() * sizeof(ProductItem));

  ProgressPanel progress(ui, lineCount);
  for (int i = 1; i < lineCount; ++i) {
    if (progress.Due(i + 1)) progress.Show(total + std::to_string(i + 1) + "行。", i + 1);
    const int n = BlockNumberOfHeader(text[size_t(i)]);
    if (n <= 0) continue;
    // At most one item is added per header: header 5 after items 1 and 2 adds item 3, and the
    // target below resolves to it.
    if (items.size() < size_t(n)) items.emplace_back();
    // A header far past the items (a gap in the numbering) fills the item just added.
    const size_t target = std::min(size_t(n), items.size()) - 1;
    ProductItem& item = items[target];
    item.sourceBlock = n;

    // Only the eight lines after the header are searched, the same reach ItemOfLine uses.
    for (int j = i + 1; j <= i + 8 && j < lineCount; ++j) {
      const auto found = FieldOfLine(text[size_t(j)]);
      if (!found) continue;
      // Read whole, however long: what was typed is never cut on the way in.
      const auto [field, fieldText] = *found;
      if (field == ItemField::Picture) {
        std::string resolved = paths.Resolve(fieldText, &files);
        item.storedPicture = fieldText;
        // Only a resolved path that differs counts as a changed picture; storedPicture always
        // takes the text as written.
        if (resolved != item.picture) {
          item.picture = std::move(resolved);
          // Keeps an item from being listed twice when one block holds two picture lines.
          if (changedPictures.empty() || changedPictures.back() != target) {
            changedPictures.push_back(target);
          }
        }
      } else {
        SplitFieldText(fieldText, item.Field(field));
      }
    }
  }
  return changedPictures;
}

}  // namespace pagora
