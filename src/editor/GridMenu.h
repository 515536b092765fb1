#pragma once

#include <optional>
#include <span>

#include "editor/BulkCommands.h"

namespace pagora {

// The grid's context menu, as data: the window builds the menu from it, and the
// "自动填充……" button picks an entry by the cell it is dropped on.
enum class GridMenuCommand {
  AddPictures,     // "添加图片"
  InsertPictures,  // "插入图片"
  InsertBlank,     // "插入空档"
  MoveTo,          // "移动到……"
  SwapPictures,    // "交换图片顺序……"
  SwapItems,       // "交换资料顺序……"
  ClearItem,       // "清空当前资料"
  DeleteItem,      // "删除当前资料"
  WriteText,       // "写字到图片……"
  RefreshPicture,  // "刷新当前图片"
  OpenPicture,     // "调用外部程序打开图片"
  Preview,         // "预览"
  ImportTable,     // "从表格导入资料……"
  Bulk,            // one of the fill and copy commands
};

struct GridMenuEntry {
  const char* caption;  // nullptr: a separator
  GridMenuCommand command = GridMenuCommand::Bulk;
  BulkCommand bulk = BulkCommand::NumberFromPicture;  // for GridMenuCommand::Bulk
  bool hiddenFromButton = false;  // not shown when "自动填充……" opens the menu
};

// The entries in menu order, separators included.
std::span<const GridMenuEntry> GridMenuEntries();

// The entry "自动填充……" runs when it is dropped on (column, row), or when the grid is
// dropped on it with that cell current; none for the other cells.
const GridMenuEntry* AutoFillEntryForCell(int column, int row);

}  // namespace pagora
