#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ProductGrid.h"

namespace pagora {

struct Context;

// The bulk commands of the grid's context menu: each fills one field of many items
// and writes every changed cell into the page text at once.
enum class BulkCommand {
  NumberFromPicture,  // "自动编号来自图片名"
  NumberPrefix,       // "自动编号按输入的前缀"
  FixedPrice,         // "自动输入固定价格"
  PriceFactor,        // "自动按倍数输入价格"
  NameFromPicture,    // "自动输入名称来自图片名"
  NameFromNumber,     // "自动输入名称来自  编号"
  NamePrefix,         // "自动输入名称按输入的前缀"
  FixedName,          // "自动输入名称 固定"
  FixedWeight,        // "自动输入固定重量"
  WeightFactor,       // "自动输入重量按倍数"
  Unit,               // "自动输入单位"
  Spec,               // "自动输入规格"
  CopyDescription,    // "复制描述按……"
  CopyValues,         // "复制资料按……"
};

// Runs a command from the grid's current row, asking what it needs through the Ui.
// A value that is not a number during a multiplication stops the command at that item
// with a UserError naming it.
void RunBulkCommand(ProductGrid& grid, Context& context, BulkCommand command);

// The command of `fill` called so on the command line ("price-factor"), and all the names.
std::optional<BulkCommand> BulkCommandNamed(std::string_view cliName);
std::vector<std::string> BulkCommandNames();

// Exchanges two items: their pictures, and unless `picturesOnly` their seven values.
void SwapItems(ProductGrid& grid, Context& context, int a, int b, bool picturesOnly);
// "交换图片顺序……" and "交换资料顺序……": asks for the two item numbers.
void SwapCommand(ProductGrid& grid, Context& context, bool picturesOnly);
// Moves item `from` to position `to` by successive exchanges.
void MoveItem(ProductGrid& grid, Context& context, int from, int to);
// "移动到……": asks where the current item goes.
void MoveCommand(ProductGrid& grid, Context& context);

// A price or weight times a factor, both plain numbers, computed on the decimal digits:
// two decimals for prices ("0.00"), up to two for weights ("0.##"), halves rounded
// away from zero. Nothing when either is no plain number ("0x10", "1e3", "面议").
std::optional<std::string> TimesFactorText(std::string_view value, std::string_view factor, bool price);

}  // namespace pagora
