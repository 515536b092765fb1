/*
 * Tests the grid's bulk commands (numbering, fixed and factor fields, copying, swapping, moving)
 * by running them on a test grid and checking both the item fields and the page text lines they
 * write. Each test builds a fresh GridFixture, fills items through Items(), and queues the answers
 * the commands will ask for in f.t.ui.inputs or f.t.ui.answers, which are used up in order. The
 * command then runs, and the test reads the results back through Field(), f.BlockLines() and the
 * recorded UI messages. Later tests round-trip a page through SaveText and OpenPage, and check how
 * a damaged page layout is handled.
 */
#include <gtest/gtest.h>

#include "base/UserError.h"
#include "editor/BulkCommands.h"
#include "editor/GridFixture.h"
#include "editor/PageFlows.h"

namespace pagora {
namespace {

using test::GridFixture;

// A page of `count` items numbered N1, N2, ... with pictures named pK.x.jpg.
void Items(GridFixture& f, int count) {
  for (int k = 1; k <= count; ++k) {
    // Item 1's rows already exist in a new fixture, so rows are appended only from item 2 on.
    if (k > 1) f.grid.AppendItemRows();
    const auto [column, row] = ProductGrid::CellOfField(ItemField::Number, k);
    f.grid.SetCellText(column, row, "N" + std::to_string(k));
    // Setting the cell text alone changes only the grid; WriteCellToPage is what copies it into
    // the page text that BlockLines() reads.
    f.grid.WriteCellToPage(column, row);
    // The picture names carry a second dot, so a command that takes a number from the picture name
    // has to decide where the stem ends.
    f.grid.SetItemPicture(k, "/pics/p" + std::to_string(k) + ".x.jpg");
  }
}

// Reads the value the grid holds for one field of item k, not the page text.
std::string Field(const GridFixture& f, int k, ItemField field) {
  return f.grid.Item(k).Field(field).value;
}

TEST(BulkCommands, PrefixAndCounterParsing) {
  struct Case {
    std::string answer, first, second;
  };
  // Each case is an answer to the prefix prompt and the numbers expected for items 2 and 3.
  // Examples: "P-" starts at 001; "A/7" continues after 7, giving A008; a non-numeric counter
  // "A/x" gives the bare prefix to every item; ":" puts the counter between prefix and suffix, so
  // "ABC:DE" gives ABC001DE; "AB:X/5" gives AB006X.
  const Case cases[] = {{"P-", "P-001", "P-002"},
                        {"A/7", "A008", "A009"},
                        {"A/x", "A", "A"},
                        {"AT- /231", "AT- 232", "AT- 233"},
                        {"ABC:DE", "ABC001DE", "ABC002DE"},
                        {"AB:X/5", "AB006X", "AB007X"}};
  for (const Case& c : cases) {
    GridFixture f;
    Items(f, 3);
    // The current cell is on item 2, so numbering starts there and item 1 keeps N1.
    f.grid.SetCurrentCell(3, ProductGrid::FirstRowOfItem(2));
    f.t.ui.inputs.push_back(c.answer);
    RunBulkCommand(f.grid, f.t.context, BulkCommand::NumberPrefix);
    EXPECT_EQ(Field(f, 1, ItemField::Number), "N1") << c.answer;
    EXPECT_EQ(Field(f, 2, ItemField::Number), c.first) << c.answer;
    EXPECT_EQ(Field(f, 3, ItemField::Number), c.second) << c.answer;
    // The third line of item 3's page block holds the number, so this checks that the command
    // wrote to the page and not only to the grid.
    EXPECT_EQ(f.BlockLines(3)[2], "{$PID}=编号：!:" + c.second);
  }
}

TEST(BulkCommands, RangeStartsAtTheFieldRowOfTheCurrentItem) {
  GridFixture f;
  Items(f, 5);
  // The price row is the second row of item 4. Commands start at the current item, but only on
  // field rows at or below the current row.
  f.grid.SetCurrentCell(3, ProductGrid::FirstRowOfItem(4) + 1);  // item 4's price
  f.t.ui.inputs = {"Q", "9.90"};
  RunBulkCommand(f.grid, f.t.context, BulkCommand::FixedName);
  RunBulkCommand(f.grid, f.t.context, BulkCommand::FixedPrice);
  // Both answers are queued at once: "Q" goes to the name prompt and "9.90" to the price prompt.
  EXPECT_EQ(Field(f, 4, ItemField::Name), "");  // the name row lies above the current row
  EXPECT_EQ(Field(f, 5, ItemField::Name), "Q");
  EXPECT_EQ(Field(f, 4, ItemField::Price), "9.90");
  EXPECT_EQ(Field(f, 3, ItemField::Price), "");
  // The first recorded message is the name prompt, which shows that the prompt goes through the UI
  // message list.
  EXPECT_EQ(f.t.ui.messages.front(), "[请输入] 请输入一个名称，类似：Pet    ");
  // An empty answer changes nothing.
  f.t.ui.inputs = {std::string()};
  RunBulkCommand(f.grid, f.t.context, BulkCommand::FixedPrice);
  EXPECT_EQ(Field(f, 5, ItemField::Price), "9.90");
}

TEST(BulkCommands, FactorsRoundHalvesAwayFromZero) {
  // Decimal arithmetic, halves away from zero; only plain numbers.
  struct Case {
    const char* value;
    const char* factor;
    bool price;
    std::optional<std::string> product;
  };
  // Each case lists the value, the factor, whether it is a price, and the expected text or
  // nullopt. Prices keep two decimals, so 10 × 1.35 gives 13.50. Non-prices drop a whole-number
  // fraction, so 2 × 1.5 gives 3. Decimal rounding gives 1.005 → 1.01 and 2.675 → 2.68, where
  // binary doubles would round down. -0.004 gives 0.00 with no minus sign. "1,280.00" is read as
  // 1280, and a "+2" factor is accepted. Hex, exponent, inf, nan, non-numeric text and an empty
  // factor all give nullopt.
  const Case cases[] = {
      {"0", "1.35", true, "0.00"},       {"10", "1.35", true, "13.50"},     {"2", "1.5", false, "3"},
      {"0.25", "1.5", false, "0.38"},    {"-0.125", "1", true, "-0.13"},    {"1.005", "1", true, "1.01"},
      {"2.675", "1", true, "2.68"},      {"1.115", "1", false, "1.12"},     {"1,280.00", "1.1", true, "1408.00"},
      {"99.995", "1", true, "100.00"},   {"0.004", "1", true, "0.00"},      {"-0.004", "1", true, "0.00"},
      {"12.5", "+2", true, "25.00"},     {"0x10", "1.35", true, std::nullopt},
      {"1e3", "1", true, std::nullopt}, {"inf", "1", true, std::nullopt}, {"nan", "1", false, std::nullopt},
      {"10", "0x2", true, std::nullopt}, {"面议", "1", true, std::nullopt}, {"10", "", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimesFactorText(c.value, c.factor, c.price), c.product) << c.value << " x " << c.factor;
  }

  GridFixture f;
  Items(f, 3);
  // Item 1 has no price, item 2 a valid one, and item 3 a non-number, so the run fails partway.
  for (const auto& [k, price] : {std::pair{2, "10"}, {3, "x"}}) {
    const auto [column, row] = ProductGrid::CellOfField(ItemField::Price, k);
    f.grid.SetCellText(column, row, price);
    f.grid.WriteCellToPage(column, row);
  }
  // A non-numeric factor is refused with a message before any item is touched.
  f.t.ui.inputs = {"abc"};
  RunBulkCommand(f.grid, f.t.context, BulkCommand::PriceFactor);
  EXPECT_EQ(f.t.ui.messages.back(), "[无效数字] 必须输入有效的数字。");
  f.t.ui.inputs = {"1.35"};
  // Items are processed in order, and the throw on item 3's "x" comes after items 1 and 2 were
  // already written. Item 1's empty price ends as 0.00.
  EXPECT_THROW(RunBulkCommand(f.grid, f.t.context, BulkCommand::PriceFactor), UserError);
  EXPECT_EQ(Field(f, 1, ItemField::Price), "0.00");  // items before the bad one keep their values
  EXPECT_EQ(Field(f, 2, ItemField::Price), "13.50");
  EXPECT_EQ(Field(f, 3, ItemField::Price), "x");
  // The busy state is cleared even though the command left by an exception.
  EXPECT_FALSE(f.t.ui.busy);
}

TEST(BulkCommands, FromPicturesNumbersAndCopies) {
  GridFixture f;
  Items(f, 3);
  f.grid.SetItemPicture(2, "");
  // The number is taken from the picture's file name up to its first dot, so "/pics/p1.x.jpg"
  // gives "p1". Item 2's picture was cleared just before.
  RunBulkCommand(f.grid, f.t.context, BulkCommand::NumberFromPicture);
  EXPECT_EQ(Field(f, 1, ItemField::Number), "p1");
  EXPECT_EQ(Field(f, 2, ItemField::Number), "N2");  // no picture: kept
  // NameFromNumber copies the number as it now stands into the name, including N2, which was kept.
  RunBulkCommand(f.grid, f.t.context, BulkCommand::NameFromNumber);
  EXPECT_EQ(Field(f, 2, ItemField::Name), "N2");

  const auto write = [&](int k, ItemField field, const char* text) {
    const auto [column, row] = ProductGrid::CellOfField(field, k);
    f.grid.SetCellText(column, row, text);
    f.grid.WriteCellToPage(column, row);
  };
  write(2, ItemField::Desc, "白瓷");
  write(2, ItemField::Price, "5");
  write(2, ItemField::Spec, "大");
  // Row 1 is item 1's first row, so the prompt names item 1 as the current one. The Ok answer
  // confirms and the input "2" picks the source item.
  f.grid.SetCurrentCell(3, 1);
  f.t.ui.answers.push_back(Answer::Ok);
  f.t.ui.inputs.push_back("2");
  RunBulkCommand(f.grid, f.t.context, BulkCommand::CopyValues);
  EXPECT_EQ(f.t.ui.messages.back(),
            "[请输入] 请输入一要复制的来源的序号，当前选择商品的序号为 1    ");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(Field(f, k, ItemField::Price), "5");
    EXPECT_EQ(Field(f, k, ItemField::Spec), "大");
    EXPECT_EQ(Field(f, k, ItemField::Desc), "白瓷");
  }
  // CopyValues copies price, spec and description to every item but leaves the number alone.
  EXPECT_EQ(Field(f, 1, ItemField::Number), "p1");
  f.t.ui.inputs.push_back("9");
  RunBulkCommand(f.grid, f.t.context, BulkCommand::CopyDescription);  // out of range: no change
  EXPECT_EQ(Field(f, 1, ItemField::Desc), "白瓷");
}

TEST(BulkCommands, SwapAndMove) {
  GridFixture f;
  Items(f, 5);
  // The three inputs serve the next three SwapCommand calls in turn: equal indices, an index past
  // the five items, and a single number instead of two.
  f.t.ui.inputs = {"3 3", "2 9", "27"};
  SwapCommand(f.grid, f.t.context, false);
  // Swapping an item with itself is silently ignored; only the prompt was shown.
  EXPECT_TRUE(f.t.ui.messages.size() == 1);  // only the prompt
  SwapCommand(f.grid, f.t.context, false);
  EXPECT_EQ(f.t.ui.messages.back(), "[交换资料] 资料序号不存在");
  // The last argument true selects the pictures-only swap, checked further below with "1 2".
  SwapCommand(f.grid, f.t.context, true);
  EXPECT_EQ(f.t.ui.messages.back(),
            "[交换资料] 无效的输入，格式必须为 “资料序号 空格 资料序号”例：3 7");

  f.t.ui.inputs = {"1 2"};
  SwapCommand(f.grid, f.t.context, true);
  EXPECT_EQ(f.grid.Item(1).picture, "/pics/p2.x.jpg");
  EXPECT_EQ(Field(f, 1, ItemField::Number), "N1");  // pictures only

  // Item 5 is current and is moved to position 2. Items 2–4 shift down one place, and their page
  // blocks are renumbered to match.
  f.grid.SetCurrentCell(3, ProductGrid::FirstRowOfItem(5));
  f.t.ui.inputs = {"2"};
  MoveCommand(f.grid, f.t.context);
  const std::vector<std::string> order = {"N1", "N5", "N2", "N3", "N4"};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(Field(f, k, ItemField::Number), order[size_t(k - 1)]);
    EXPECT_EQ(f.BlockLines(k)[2], "{$PID}=编号：!:" + order[size_t(k - 1)]);
  }
  EXPECT_EQ(f.grid.CurrentItem(), 5);  // the current row does not follow
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// A 300-character Chinese description (600 bytes in the file) survives loading, a swap
// and saving whole.
TEST(BulkCommands, LongDescriptionsSurviveLoadSwapAndSave) {
  GridFixture f;
  Items(f, 2);
  std::string description;
  // "高温釉" is three characters, so 100 copies make the 300-character text.
  for (int i = 0; i < 100; ++i) description += "高温釉";
  const auto [column, row] = ProductGrid::CellOfField(ItemField::Desc, 1);
  f.grid.SetCellText(column, row, description);
  ASSERT_TRUE(f.grid.WriteCellToPage(column, row));
  const std::string path = f.files / "long.pgt";
  // The page is saved and then opened into a separate CatalogPage and ProductGrid, so the values
  // come from the file and not from memory.
  f.page.SaveText(path);

  CatalogPage page;
  ProductGrid grid(page, f.t.context);
  ASSERT_TRUE(OpenPage(page, grid, f.t.context, path));
  EXPECT_EQ(grid.Item(1).Field(ItemField::Desc).value, description);
  // With false, the swap exchanges whole items: item 2 gets item 1's description and its number
  // N1, and item 1's description becomes empty. Saving and reopening checks that this reaches the
  // file.
  SwapItems(grid, f.t.context, 1, 2, false);
  page.SaveText(path);
  ASSERT_TRUE(OpenPage(page, grid, f.t.context, path));
  EXPECT_EQ(grid.Item(2).Field(ItemField::Desc).value, description);
  EXPECT_EQ(grid.Item(2).Field(ItemField::Number).value, "N1");
  EXPECT_EQ(grid.Item(1).Field(ItemField::Desc).value, "");
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// A swap moves the pictures as the page stores them: relative paths stay relative, so
// the page still goes with its folder and opens in the Windows version.
TEST(BulkCommands, SwapKeepsThePicturesStoredForm) {
  GridFixture f;
  // The page is given a path, so pictures inside its folder are stored relative to it.
  f.page.SetPath(f.files / "p.pgt");
  test::MakeFolder(f.files / "images");
  test::WriteJpeg(f.files / "images/a.jpg", 8, 8);
  test::WriteJpeg(f.files / "images/b.jpg", 8, 8);
  f.grid.ImportPaths({f.files / "images/a.jpg", f.files / "images/b.jpg"}, nullptr);
  // The page stores the relative path with a backslash separator, while Item().picture holds the
  // full path.
  ASSERT_EQ(f.BlockLines(1)[1], "{$IMG}=images\\a.jpg");
  SwapItems(f.grid, f.t.context, 1, 2, false);
  EXPECT_EQ(f.BlockLines(1)[1], "{$IMG}=images\\b.jpg");
  EXPECT_EQ(f.BlockLines(2)[1], "{$IMG}=images\\a.jpg");
  EXPECT_EQ(f.grid.Item(1).picture, f.files / "images/b.jpg");
  // Moving item 2 back to position 1 undoes the swap for the first block, so its stored picture is
  // a.jpg again.
  MoveItem(f.grid, f.t.context, 2, 1);
  EXPECT_EQ(f.BlockLines(1)[1], "{$IMG}=images\\a.jpg");
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// The "{$2}" line deleted by hand: item 2 shows block 3's values. Writing it (a cell, a
// swap) would add a second copy of that item, so the repair is offered instead and
// nothing is written.
TEST(BulkCommands, AnItemReadFromAnotherBlockIsNotWrittenOver) {
  GridFixture f;
  Items(f, 3);
  Lines text = f.page.Text();
  // Removing item 2's "{$2}" marker makes the reader take item 2's values from the next block,
  // which is item 3's.
  text.erase(std::find(text.begin(), text.end(), "{$2}"));
  f.page.ReplaceText(text);
  f.grid.ResetGrid();
  f.grid.FillGridFromPage();
  ASSERT_EQ(f.Number(2), "N3");
  // Declining the offered repair leaves the write refused and the page text untouched.
  f.t.ui.answers = {Answer::No};
  const auto [column, row] = ProductGrid::CellOfField(ItemField::Name, 2);
  f.grid.SetCellText(column, row, "改过");
  EXPECT_FALSE(f.grid.WriteCellToPage(column, row));
  EXPECT_EQ(f.t.ui.messages.back(),
            "[需要修正错误] "
            "定位行号出错，可能您打开的pgt文件版本过老或者是文件结构被改变。是否修正此问题？");
  EXPECT_EQ(f.page.Text(), text);
}

}  // namespace
}  // namespace pagora
