/*
 * Tests the grid's context menu table and the dispatch from grid cells and dropped files.
 * Captions() flattens GridMenuEntries() into caption strings, with "-" for an entry that has no
 * caption, and can leave out entries marked hiddenFromButton. This lets the full menu and the
 * auto-fill button's menu be compared as whole lists. AutoFillEntryForCell is checked for which
 * entry, if any, a grid cell selects. DropPathsCommand is checked on an EditorSession with and
 * without an open page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/GridCommands.h"
#include "editor/GridMenu.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// An entry whose caption is null is a separator and is shown as "-". With fromButton, entries
// flagged hiddenFromButton are skipped.
std::vector<std::string> Captions(bool fromButton) {
  std::vector<std::string> captions;
  for (const GridMenuEntry& entry : GridMenuEntries()) {
    if (fromButton && entry.hiddenFromButton) continue;
    captions.push_back(entry.caption ? entry.caption : "-");
  }
  return captions;
}

TEST(GridMenu, EntriesInOrderAndWhatTheAutoFillButtonHides) {
  // The full menu in its fixed order, with separators in their places; a change to the table's
  // order or captions fails this list.
  EXPECT_EQ(Captions(false), (std::vector<std::string>{"添加图片",
                                                       "插入图片",
                                                       "插入空档",
                                                       "移动到……",
                                                       "交换图片顺序……",
                                                       "交换资料顺序……",
                                                       "清空当前资料",
                                                       "删除当前资料",
                                                       "-",
                                                       "写字到图片……",
                                                       "刷新当前图片",
                                                       "调用外部程序打开图片",
                                                       "-",
                                                       "预览",
                                                       "-",
                                                       "自动编号来自图片名",
                                                       "自动编号按输入的前缀",
                                                       "-",
                                                       "自动输入固定价格",
                                                       "自动按倍数输入价格",
                                                       "-",
                                                       "自动输入名称来自图片名",
                                                       "自动输入名称来自  编号",
                                                       "自动输入名称按输入的前缀",
                                                       "自动输入名称 固定",
                                                       "-",
                                                       "自动输入固定重量",
                                                       "自动输入重量按倍数",
                                                       "-",
                                                       "自动输入单位",
                                                       "自动输入规格",
                                                       "-",
                                                       "复制描述按……",
                                                       "-",
                                                       "复制资料按……",
                                                       "-",
                                                       "从表格导入资料……"}));
  // Hiding entries removes only captioned commands; separators are never hidden. So the button
  // menu can show two separators in a row, where the picture commands between them were removed.
  EXPECT_EQ(Captions(true), (std::vector<std::string>{"插入空档",
                                                      "-",
                                                      "写字到图片……",
                                                      "-",
                                                      "-",
                                                      "自动编号来自图片名",
                                                      "自动编号按输入的前缀",
                                                      "-",
                                                      "自动输入固定价格",
                                                      "自动按倍数输入价格",
                                                      "-",
                                                      "自动输入名称来自图片名",
                                                      "自动输入名称来自  编号",
                                                      "自动输入名称按输入的前缀",
                                                      "自动输入名称 固定",
                                                      "-",
                                                      "自动输入固定重量",
                                                      "自动输入重量按倍数",
                                                      "-",
                                                      "自动输入单位",
                                                      "自动输入规格",
                                                      "-",
                                                      "复制描述按……",
                                                      "-",
                                                      "复制资料按……",
                                                      "-"}));
}

TEST(GridMenu, TheCellUnderTheAutoFillButtonChoosesTheCommand) {
  struct Case {
    int column, row;
    const char* caption;  // nullptr: nothing
  };
  // Rows repeat per item, so row 7 acts as row 1, row 8 as row 2 and row 9 as row 3. Column 1
  // selects the add-picture command on any row. Columns 2 and 3 on row 1 select the number prefix
  // command, and (2,9) selects the same command as a row-3 cell in column 2. Column 0, row 0, rows
  // 5 and 6 in column 3, and (5,4) select nothing.
  const Case cases[] = {
      {1, 7, "添加图片"},
      {1, 12, "添加图片"},  // picture column, any row
      {2, 7, "自动编号按输入的前缀"},
      {3, 1, "自动编号按输入的前缀"},
      {3, 2, "自动输入固定价格"},
      {2, 9, "自动输入固定重量"},
      {3, 4, "复制描述按……"},
      {5, 1, "自动输入名称按输入的前缀"},
      {4, 8, "自动输入单位"},
      {5, 3, "自动输入规格"},
      {5, 4, nullptr},
      {3, 5, nullptr},  // second description row
      {3, 6, nullptr},
      {0, 1, nullptr},  // path row, ordinal column
      {3, 0, nullptr},
  };
  for (const Case& c : cases) {
    const GridMenuEntry* entry = AutoFillEntryForCell(c.column, c.row);
    // Names the failing cell in any assertion message inside this loop.
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    if (!c.caption) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->caption, c.caption);
    }
  }
}

TEST(GridMenu, FilesDroppedWithNoPageOpenMakeANewPage) {
  test::TestContext t;
  test::TempDir dir;
  EditorSession session(t.context);
  std::vector<std::string> files;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    test::WriteJpeg(dir / name, 8, 8);
    files.push_back(dir / name);
  }
  // With no page open, the drop first creates a new page, then imports the three pictures as
  // items.
  DropPathsCommand(session, files);
  ASSERT_TRUE(session.page.IsOpen());
  EXPECT_EQ(session.page.DisplayName(), "新建页面1.pgt");
  ASSERT_EQ(session.grid.ItemCount(), 3);
  EXPECT_EQ(session.grid.Item(3).picture, dir / "c.jpg");
  // The same command with a page already open appends the picture as a fourth item and shows no
  // message.
  DropPathsCommand(session, {dir / "a.jpg"});  // a page is open: it is added to
  EXPECT_EQ(session.grid.ItemCount(), 4);
  EXPECT_TRUE(t.ui.messages.empty());
}

}  // namespace
}  // namespace pagora
