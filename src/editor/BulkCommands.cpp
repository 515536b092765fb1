/*
 * Runs the product grid's bulk edits and its item swaps and moves. kBulkCommands ties each
 * BulkCommand to a command-line name, an action, a target field and a question. RunBulkCommand
 * finds the row, asks the question when there is one, and hands the answer to a helper. Helpers
 * reach an item's field through ProductGrid::CellOfField, with items counted from 1, and every
 * write goes through Write so the page text follows each grid cell. Prefix, fixed and factor
 * commands change the items from the current one on, the picture, number-copy and description
 * commands change every item, and copy-values changes the rows from the current one.
 */
#include "editor/BulkCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "base/Paths.h"
#include "base/PlainNumber.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "platform/Context.h"

namespace pagora {
namespace {

constexpr const char* kAsk = "请输入";
constexpr const char* kInvalidNumber = "必须输入有效的数字。";

// Offset of a field's row within its item (number 0 ... description 3).
int RowOffset(ItemField field) {
  switch (field) {
    case ItemField::Price:
    case ItemField::Unit:
      return 1;
    case ItemField::Weight:
    case ItemField::Spec:
      return 2;
    case ItemField::Desc:
      return 3;
    default:
      return 0;
  }
}

std::string Value(const ProductGrid& grid, int k, ItemField field) {
  const auto [column, row] = ProductGrid::CellOfField(field, k);
  return grid.CellText(column, row);
}

void Write(ProductGrid& grid, int k, ItemField field, std::string text) {
  const auto [column, row] = ProductGrid::CellOfField(field, k);
  grid.SetCellText(column, row, std::move(text));
  grid.WriteCellToPage(column, row);
}

// Items whose row of `field` lies at or below the current row.
int FirstInRange(const ProductGrid& grid, ItemField field) {
  const int k = grid.CurrentItem();
  // With item 4 current and the cursor on its weight row (offset 2), a price command (offset 1)
  // starts at item 5 and a description command (offset 3) starts at item 4.
  return ProductGrid::FirstRowOfItem(k) + RowOffset(field) >= grid.CurrentRow() ? k : k + 1;
}

std::optional<std::string> Ask(Context& context, const std::string& prompt,
                               const std::string& initial = "") {
  auto answer = context.ui.InputBox(kAsk, prompt, initial);
  // A cancelled box and an empty answer both end the command without a change.
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

std::optional<int> WholeNumber(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  // ParseDecimal is given the digits only, so a leading minus is taken off here: "-3" gives -3.
  const bool negative = !trimmed.empty() && trimmed[0] == '-';
  const auto value = ParseDecimal(negative ? trimmed.substr(1) : trimmed);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

void FromPicture(ProductGrid& grid, ItemField field) {
  for (int k = 1; k <= grid.ItemCount(); ++k) {
    const std::string& path = grid.Item(k).picture;
    if (path.empty()) continue;
    const std::string name = FileNameOf(path);
    // The name is cut at its first dot: "a.b.jpg" gives "a", and a name without a dot empties the
    // field. Items without a picture keep their value.
    const size_t dot = name.find('.');
    Write(grid, k, field, dot == std::string::npos ? std::string() : name.substr(0, dot));
  }
}

void ByPrefix(ProductGrid& grid, ItemField field, std::string s) {
  long counter = 0;
  std::string suffix;
  // For "AT- /231", the slash and up to seven characters after it are removed, leaving the prefix
  // "AT- ", and the counter is set to 231. The first item then gets "AT- 232" and the next "AT-
  // 233".
  if (const size_t slash = s.find('/'); slash != std::string::npos) {
    const std::string start = s.substr(slash + 1, 8);
    const auto number = ParseDecimal(start);
    // A start that is not a number turns numbering off, so every item gets the bare prefix and
    // suffix.
    counter = number ? *number : -1;
    s.erase(slash, 8);
  }
  // The slash part is already gone, so only a colon outside it is found here. "ABC:DE" gives the
  // prefix "ABC" and the suffix "DE", which can be up to twelve characters.
  if (const size_t colon = s.find(':'); colon != std::string::npos) {
    suffix = s.substr(colon + 1, 12);
    s.erase(colon, 12);
  }
  for (int k = FirstInRange(grid, field); k <= grid.ItemCount(); ++k) {
    std::string number;
    // Without a slash the counter starts at 0, so items get "001", "002" and so on; numbers past
    // 999 keep all their digits.
    if (counter >= 0) {
      number = std::to_string(++counter);
      if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    }
    Write(grid, k, field, s + number + suffix);
  }
}

void Fixed(ProductGrid& grid, ItemField field, const std::string& value) {
  for (int k = FirstInRange(grid, field); k <= grid.ItemCount(); ++k) Write(grid, k, field, value);
}

void TimesFactor(ProductGrid& grid, Context& context, ItemField field, const std::string& answer) {
  // Multiplying 1 checks the factor before any cell changes.
  if (!TimesFactorText("1", answer, true)) {
    context.ui.ShowMessage("无效数字", kInvalidNumber, MessageIcon::Information,
                           MessageButtons::Ok);
    return;
  }
  for (int k = FirstInRange(grid, field); k <= grid.ItemCount(); ++k) {
    const std::string text = Value(grid, k, field);
    // An empty cell counts as 0. A cell that is not a number stops the command with an error, and
    // the items before it stay changed.
    const auto product = TimesFactorText(text.empty() ? "0" : text, answer, field == ItemField::Price);
    if (!product)
      throw UserError("第" + std::to_string(k) + "个商品资料的“" + text + "”不是有效的数字。");
    Write(grid, k, field, *product);
  }
}

std::optional<int> AskSource(ProductGrid& grid, Context& context, const std::string& prompt) {
  // The prompt ends with the current item's number. A number outside 1 to ItemCount ends the
  // command without a message.
  const auto answer = Ask(context, prompt + std::to_string(grid.CurrentItem()) + "    ");
  if (!answer) return std::nullopt;
  const auto n = WholeNumber(*answer);
  if (!n) {
    context.ui.ShowMessage("无效数字", kInvalidNumber, MessageIcon::Information,
                           MessageButtons::Ok);
    return std::nullopt;
  }
  if (*n < 1 || *n > grid.ItemCount()) return std::nullopt;
  return n;
}

void CopyDescription(ProductGrid& grid, Context& context) {
  const auto n = AskSource(grid, context, "请输入一描述来源的序号，当前选择商品的序号为 ");
  if (!n) return;
  const std::string description = Value(grid, *n, ItemField::Desc);
  // Every item gets the description, the source item included.
  for (int k = 1; k <= grid.ItemCount(); ++k) Write(grid, k, ItemField::Desc, description);
}

void CopyValues(ProductGrid& grid, Context& context) {
  if (context.ui.ShowMessage("继续", "该操作将复制指定资料，编号和名称除外，是否继续？",
                             MessageIcon::Information, MessageButtons::OkCancel) != Answer::Ok) {
    return;
  }
  const auto n = AskSource(grid, context, "请输入一要复制的来源的序号，当前选择商品的序号为 ");
  if (!n) return;
  std::map<ItemField, std::string> source;
  for (const ItemField field :
       {ItemField::Desc, ItemField::Weight, ItemField::Spec, ItemField::Price, ItemField::Unit}) {
    source[field] = Value(grid, *n, field);
  }
  // The copy works row by row from the current row, so the current item gets only the fields on
  // and below that row. Starting from its weight row, it gets weight, spec and description but not
  // price and unit. An item's first row (number, name) is never written.
  for (int row = grid.CurrentRow(); row < grid.RowCount(); ++row) {
    const int k = ProductGrid::ItemOfRow(row);
    switch (row - ProductGrid::FirstRowOfItem(k)) {
      case 1:
        Write(grid, k, ItemField::Price, source[ItemField::Price]);
        Write(grid, k, ItemField::Unit, source[ItemField::Unit]);
        break;
      case 2:
        Write(grid, k, ItemField::Weight, source[ItemField::Weight]);
        Write(grid, k, ItemField::Spec, source[ItemField::Spec]);
        break;
      case 3:
        Write(grid, k, ItemField::Desc, source[ItemField::Desc]);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::optional<std::string> TimesFactorText(std::string_view value, std::string_view factor, bool price) {
  // The product is rounded to two decimals. A price keeps them, as in "1.50"; other fields lose
  // trailing zeros and a bare point, so "1.50" becomes "1.5" and "2.00" becomes "2".
  std::optional<std::string> product = MultiplyRounded(value, factor, 2);
  if (!product || price) return product;
  while (product->back() == '0') product->pop_back();
  if (product->back() == '.') product->pop_back();
  return product;
}

namespace {

// What a bulk command does with the answer to its question (none for those that ask
// nothing), to the items from the current one on.
enum class BulkAction { FromPicture, FromNumber, Prefix, Fixed, Factor, CopyDescription, CopyValues };

struct BulkCommandRow {
  BulkCommand command;
  const char* cliName;
  BulkAction action;
  ItemField field;
  const char* question;  // empty for a command that asks nothing
};

// Every bulk command in one place: the grid's menu, its buttons and `fill` run them.
constexpr BulkCommandRow kBulkCommands[] = {
    {BulkCommand::NumberFromPicture, "number-from-picture", BulkAction::FromPicture, ItemField::Number, ""},
    {BulkCommand::NumberPrefix, "number-prefix", BulkAction::Prefix, ItemField::Number,
     "输入编号类似：AT- 也可带起始参数如AT- /231 或者冒号后面带固定后缀如 ABC:DE   "},
    {BulkCommand::FixedPrice, "price", BulkAction::Fixed, ItemField::Price, "请输入一个价格，类似：0.78    "},
    {BulkCommand::PriceFactor, "price-factor", BulkAction::Factor, ItemField::Price,
     "请输入一个价格的倍数，类似：1.35    "},
    {BulkCommand::NameFromPicture, "name-from-picture", BulkAction::FromPicture, ItemField::Name, ""},
    {BulkCommand::NameFromNumber, "name-from-number", BulkAction::FromNumber, ItemField::Name, ""},
    {BulkCommand::NamePrefix, "name-prefix", BulkAction::Prefix, ItemField::Name,
     "输入类似：Name 也可带起始参数如AT- /231 或者冒号后面带固定后缀如 ABC:DE   "},
    {BulkCommand::FixedName, "name", BulkAction::Fixed, ItemField::Name, "请输入一个名称，类似：Pet    "},
    {BulkCommand::FixedWeight, "weight", BulkAction::Fixed, ItemField::Weight, "请输入一个重量，类似：38    "},
    {BulkCommand::WeightFactor, "weight-factor", BulkAction::Factor, ItemField::Weight,
     "请输入一个重量的倍数，类似：1.5    "},
    {BulkCommand::Unit, "unit", BulkAction::Fixed, ItemField::Unit, "请输入一个单位，类似：盒      "},
    {BulkCommand::Spec, "spec", BulkAction::Fixed, ItemField::Spec, "请输入一个规格，类似：190MM*270MM    "},
    {BulkCommand::CopyDescription, "copy-desc", BulkAction::CopyDescription, ItemField::Desc, ""},
    {BulkCommand::CopyValues, "copy-values", BulkAction::CopyValues, ItemField::Number, ""},
};

const BulkCommandRow& RowOf(BulkCommand command) {
  for (const BulkCommandRow& row : kBulkCommands) {
    if (row.command == command) return row;
  }
  // Reached only when a BulkCommand has no row in kBulkCommands, so each new command needs its
  // row.
  throw std::logic_error("a bulk command without its row");
}

}  // namespace

std::optional<BulkCommand> BulkCommandNamed(std::string_view cliName) {
  for (const BulkCommandRow& row : kBulkCommands) {
    // Names match exactly, letter case included.
    if (cliName == row.cliName) return row.command;
  }
  return std::nullopt;
}

std::vector<std::string> BulkCommandNames() {
  std::vector<std::string> names;
  for (const BulkCommandRow& row : kBulkCommands) names.emplace_back(row.cliName);
  return names;
}

void RunBulkCommand(ProductGrid& grid, Context& context, BulkCommand command) {
  const BulkCommandRow& row = RowOf(command);
  std::string answer;
  if (*row.question) {
    const auto given = Ask(context, row.question);
    if (!given) return;
    answer = *given;
  }
  BusyCursor busy(context.ui);
  switch (row.action) {
    case BulkAction::FromPicture:
      FromPicture(grid, row.field);
      break;
    case BulkAction::FromNumber:
      // Copies each item's number into the field, for all items whatever the current one is.
      for (int k = 1; k <= grid.ItemCount(); ++k) Write(grid, k, row.field, Value(grid, k, ItemField::Number));
      break;
    case BulkAction::Prefix:
      ByPrefix(grid, row.field, answer);
      break;
    case BulkAction::Fixed:
      Fixed(grid, row.field, answer);
      break;
    case BulkAction::Factor:
      TimesFactor(grid, context, row.field, answer);
      break;
    case BulkAction::CopyDescription:
      CopyDescription(grid, context);
      break;
    case BulkAction::CopyValues:
      CopyValues(grid, context);
      break;
  }
}

void SwapItems(ProductGrid& grid, Context& context, int a, int b, bool picturesOnly) {
  if (a == b) return;
  if (a < 1 || b < 1 || a > grid.ItemCount() || b > grid.ItemCount()) {
    context.ui.ShowMessage("交换资料", "资料序号不存在", MessageIcon::Warning, MessageButtons::Ok);
    return;
  }
  // The pictures change places as the page stores them (a relative "images\\a.jpg"
  // stays relative, so the page still moves with its folder and opens on Windows).
  const ProductItem itemA = grid.Item(a), itemB = grid.Item(b);
  grid.PlacePicture(a, itemB.storedPicture, itemB.picture);
  grid.PlacePicture(b, itemA.storedPicture, itemA.picture);
  grid.SwapThumbnails(a, b);
  if (picturesOnly) return;
  for (const ItemField field :
       {ItemField::Number, ItemField::Name, ItemField::Price, ItemField::Unit, ItemField::Weight,
        ItemField::Spec, ItemField::Desc}) {
    // Both values are read before either is written.
    const std::string valueA = Value(grid, a, field), valueB = Value(grid, b, field);
    Write(grid, a, field, valueB);
    Write(grid, b, field, valueA);
  }
}

void SwapCommand(ProductGrid& grid, Context& context, bool picturesOnly) {
  const auto answer = Ask(context, "输入要交换的资料序号用空格隔开，比如 3 5     ");
  if (!answer) return;
  // The answer is split at the first blank, and the second number is read from at most four
  // characters after it. "3 5" swaps items 3 and 5, and "3  5" reads " 5", which is trimmed to 5.
  const size_t blank = answer->find(' ');
  if (blank == std::string::npos) {
    context.ui.ShowMessage("交换资料", "无效的输入，格式必须为 “资料序号 空格 资料序号”例：3 7",
                           MessageIcon::Warning, MessageButtons::Ok);
    return;
  }
  const auto a = WholeNumber(answer->substr(0, blank));
  const auto b = WholeNumber(answer->substr(blank + 1, 4));
  // A part that is not a number is an error; a number out of range is reported by SwapItems.
  if (!a || !b) throw UserError("“" + *answer + "”不是有效的资料序号。");
  SwapItems(grid, context, *a, *b, picturesOnly);
}

void MoveItem(ProductGrid& grid, Context& context, int from, int to) {
  // Equal or out-of-range positions end the move silently, with no message.
  if (from == to || from < 1 || to < 1 || from > grid.ItemCount() || to > grid.ItemCount()) return;
  BusyCursor busy(context.ui);
  // The move is made by swapping neighbours. Moving from 2 to 5 swaps 2 with 3, 3 with 4 and 4
  // with 5, so items 3 to 5 each move one place toward the front and the moved item lands at 5.
  while (from != to) {
    const int next = to < from ? from - 1 : from + 1;
    SwapItems(grid, context, from, next, false);
    from = next;
  }
}

void MoveCommand(ProductGrid& grid, Context& context) {
  const std::string current = std::to_string(grid.CurrentItem());
  const auto answer =
      Ask(context, "请输入要把当前资料移动到的目的序号，例如 5，其间的资料会自动后退或前移     ",
          current);
  if (!answer) return;
  // An answer that is not a number is ignored silently.
  if (const auto to = WholeNumber(*answer)) MoveItem(grid, context, grid.CurrentItem(), *to);
}

}  // namespace pagora
