#include <gtest/gtest.h>

#include <algorithm>

#include "base/UserError.h"
#include "document/CatalogPage.h"
#include "document/PageRepair.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

Lines Block(int n, const std::string& number) {
  return {BlockHeader(n),
          "{$IMG}=p" + number + ".jpg",
          "{$PID}=编号：!:" + number,
          "{$PNAME}=",
          "{$PPRICE}=",
          "{$PUNIT}=",
          "{$PWEIGHT}=",
          "{$PSERIAL}=",
          "{$PNOTE}=",
          "{$IMG_EX}= ",
          "{$NOTE_EX}= "};
}

// A page in the standard layout: 21 settings lines, comment, "{detail}", empty line.
Lines StandardPage(test::TestContext& t, int blocks) {
  Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
  text.insert(text.end(), {std::string(kItemSectionComment), "{detail}", ""});
  for (int n = 1; n <= blocks; ++n) {
    const Lines block = Block(n, "A" + std::to_string(n));
    text.insert(text.end(), block.begin(), block.end());
  }
  return text;
}

struct RepairFixture {
  test::TestContext t;
  CatalogPage page;
  int reloads = 0;
  ReloadItems reload = [this] { ++reloads; };

  void Command() { RepairPageCommand(page, t.context, reload); }
};

TEST(PageRepair, FirstPassMovesBlockOneDownSecondPassRebuildsBlocks) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 2);
  text.erase(text.begin() + 21, text.begin() + 23);  // block 1 now on line 22
  // A second number inside block 1: the item of a lost "{$N}" line, kept as an item.
  text.insert(text.begin() + 33, "{$PID}=stray");
  f.page.ReplaceText(text);

  RepairPass(f.page, f.t.context, f.reload);
  EXPECT_EQ(f.page.Text()[1], "/*修复的行");
  EXPECT_EQ(f.page.Text()[2], "/*修复的行");
  EXPECT_EQ(f.page.Text()[24], "{$1}");
  EXPECT_EQ(f.reloads, 0);

  RepairPass(f.page, f.t.context, f.reload);
  EXPECT_EQ(f.reloads, 1);
  Lines blocks(f.page.Text().begin() + 24, f.page.Text().end());
  Lines want = Block(1, "A1");
  for (const char* line :
       {"{$2}", "{$IMG}=", "{$PID}=stray", "{$PNAME}=", "{$PPRICE}=", "{$PUNIT}=", "{$PWEIGHT}=",
        "{$PSERIAL}=", "{$PNOTE}=", "{$IMG_EX}= ", "{$NOTE_EX}= "}) {
    want.push_back(line);
  }
  Lines third = Block(3, "A2");
  third[1] = "{$IMG}=pA2.jpg";
  want.insert(want.end(), third.begin(), third.end());
  EXPECT_EQ(blocks, want);
  EXPECT_TRUE(f.page.IsModified());
}

TEST(PageRepair, CommandCleansStrayLinesAndRenumbersBlocks) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 0);
  const Lines b1 = Block(1, "A1"), b3 = Block(3, "A3"), b4 = Block(4, "A4");
  text.insert(text.end(), b1.begin(), b1.end());
  text.insert(text.end(), {"", "abc", "   ", "{$2}"});  // blank, stray, an empty block
  text.insert(text.end(), b3.begin(), b3.end());
  text.insert(text.end(), b4.begin(), b4.end());
  text[24 + 2] = "  $PID}=编号：!:A1\t";  // lost its brace, blanks around
  f.page.ReplaceText(text);

  f.Command();
  Lines want = StandardPage(f.t, 0);
  for (const auto& [n, number] : {std::pair{1, "A1"}, {2, "A3"}, {3, "A4"}}) {
    Lines block = Block(n, number);
    if (n == 1) block[2] += "\t";  // a value keeps its blanks; only those before a line go
    want.insert(want.end(), block.begin(), block.end());
  }
  EXPECT_EQ(f.page.Text(), want);
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[修复] 修复结束。"}));
  EXPECT_GE(f.reloads, 1);
}

TEST(PageRepair, SurplusHeaderLinesGoInTheDocumentedOrder) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 1);
  text.insert(text.begin() + 5,
              {"{背景图片}=gif/bg.gif", "{背景音乐}=mid/a.mid", "{视觉效果}=fade"});
  f.page.ReplaceText(text);
  ASSERT_EQ(f.page.FindBlock(1), 27u);

  RepairPass(f.page, f.t.context, f.reload);
  // The empty line and the comment go; the type line, the settings and the effects
  // stay, and the header is a line longer than most.
  Lines want(text.begin(), text.begin() + 24);
  want.push_back("{detail}");
  const Lines block = Block(1, "A1");
  want.insert(want.end(), block.begin(), block.end());
  EXPECT_EQ(f.page.Text(), want);
  EXPECT_EQ(f.page.Text()[0], "PGT FILE TYPE 3.0");
  EXPECT_EQ(f.page.Text()[25], "{$1}");
}

// The effects dialog writes its lines into the header, one line longer each: such a
// page is mended like any other, its blocks rebuilt and a setting after them moved
// up, also when its header has no line left to spare.
TEST(PageRepair, AHeaderWithEffectLinesIsWhole) {
  for (int effects = 1; effects <= 3; ++effects) {
    RepairFixture f;
    Lines text = StandardPage(f.t, 1);
    const Lines lines = {"{背景图片}=gif/bg.gif", "{背景音乐}=mid/a.mid", "{视觉效果}=fade"};
    text.insert(text.begin() + 5, lines.begin(), lines.begin() + effects);
    for (std::string& line : text) {
      if (line.rfind("{客户编号}=", 0) == 0) line = "{客户编号}= ";
    }
    text.insert(text.begin() + 29 + effects, "{$PPRICE}=99");  // a lost item's price
    text.push_back("{客户编号}=C-77");
    f.page.ReplaceText(text);

    f.Command();
    EXPECT_EQ(f.page.GetSetting("{客户编号}"), "C-77") << effects;
    EXPECT_EQ(f.page.FindBlock(1), std::max<size_t>(24, 22 + effects)) << effects;
    const Lines tail(f.page.Text().end() - 11, f.page.Text().end());
    EXPECT_EQ(tail[0], "{$2}") << effects;
    EXPECT_EQ(tail[4], "{$PPRICE}=99") << effects;
    EXPECT_EQ(std::count(f.page.Text().begin(), f.page.Text().end(), "{客户编号}=C-77"), 1);
  }
}

// Repair keeps every value: a value set later wins over the header's blank, and a
// field keeps its blanks.
TEST(PageRepair, RepairKeepsEveryValue) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 2);
  for (std::string& line : text) {
    if (line.rfind("{客户编号}=", 0) == 0) line = "{客户编号}= ";
    if (line == "{$PNOTE}=") line = "{$PNOTE}=描述：!:尺寸 20 ";
  }
  text.push_back("{客户编号}=C-77");
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_EQ(f.page.GetSetting("{客户编号}"), "C-77");
  EXPECT_NE(std::find(f.page.Text().begin(), f.page.Text().end(), "{$PNOTE}=描述：!:尺寸 20 "),
            f.page.Text().end());
  EXPECT_EQ(f.page.Text()[0], "PGT FILE TYPE 3.0");
}

// A header with damaged lines that cannot be spared: rebuilt on Yes from the defaults,
// keeping every value the page had, its own settings the defaults lack included.
TEST(PageRepair, UnmendableHeaderOffersRebuildKeepingTheValues) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    RepairFixture f;
    Lines text(26, "{damaged");
    text.insert(text.begin() + 3, {"{Catalog编号}=Q9", "{客户名称}=汉堡公司", "{自定义}=x"});
    const Lines block = Block(1, "A1");
    text.insert(text.end(), block.begin(), block.end());
    f.page.ReplaceText(text);
    f.t.ui.answers.push_back(answer);
    RepairPass(f.page, f.t.context, f.reload);
    EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[重建] 文件头无法修复，是否重建？"}));
    if (answer == Answer::Yes) {
      Lines want = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
      want[1] = "{Catalog编号}=Q9";
      want[5] = "{客户名称}=汉堡公司";
      want.push_back("{自定义}=x");
      want.insert(want.end(), {"/*以下内容均由程序自动生成，一般用户无需修改。", "{detail}", ""});
      want.insert(want.end(), block.begin(), block.end());
      EXPECT_EQ(f.page.Text(), want);
    } else {
      EXPECT_EQ(f.page.Text(), text);
    }
  }
}

// A header that is only longer than most (settings the page was given) is whole: no
// line is taken from it and nothing is asked.
TEST(PageRepair, LongHeaderOfSettingsStays) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 1);
  text[0] = "{背景图片}=gif\\a.gif";  // in place of the type line, comment and empty line
  text[21] = "{背景音乐}=mid\\a.mid";
  text[23] = "{自定义}=x";
  text.insert(text.begin() + 5, "{视觉效果}=fade");
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_TRUE(f.t.ui.messages.size() == 1 && f.t.ui.messages[0] == "[修复] 修复结束。");
  EXPECT_EQ(f.page.Text(), text);
}

// "set" gives a page that lacks a setting the line at the very end, after the blocks:
// the repair moves it into the header instead of dropping it with the block lines.
TEST(PageRepair, SettingsAppendedAfterTheBlocksMoveIntoTheHeader) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 2);
  text.push_back("{新设置}=值");
  text.push_back("{Catalog编号}=ignored duplicate");
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_EQ(f.page.GetSetting("{新设置}"), "值");
  EXPECT_EQ(f.page.GetSetting("{Catalog编号}"), text[1].substr(text[1].find('=') + 1));
  // After the header's own settings; the empty line before block 1 gives way.
  EXPECT_EQ(f.page.Text()[21], "{新设置}=值");
  EXPECT_EQ(f.page.Text()[23], "{detail}");
  EXPECT_EQ(f.page.Text()[24], "{$1}");
  const Lines b1 = Block(1, "A1"), b2 = Block(2, "A2");
  EXPECT_EQ(Lines(f.page.Text().begin() + 24, f.page.Text().end()), [&] {
    Lines both = b1;
    both.insert(both.end(), b2.begin(), b2.end());
    return both;
  }());

  // With no spare line left the header grows ("{detail}" stays just before block 1),
  // and a second repair leaves the page as it is.
  Lines full = f.page.Text();
  full.push_back("{二}=2");
  full.push_back("{三}=3");
  full.push_back("{四}=4");
  f.page.ReplaceText(full);
  f.Command();
  const Lines once = f.page.Text();
  f.Command();
  EXPECT_EQ(f.page.Text(), once);
  for (const auto& [key, value] : {std::pair{"{二}", "2"}, {"{三}", "3"}, {"{四}", "4"}}) {
    EXPECT_EQ(f.page.GetSetting(key), value) << key;
  }
  const size_t block = f.page.FindBlock(1);
  EXPECT_EQ(f.page.Text()[block - 1], "{detail}");
  EXPECT_EQ(f.t.ui.messages.back(), "[修复] 修复结束。");
}

// Block 1 deleted by hand: the blocks are numbered from 1 again, so every product is
// output, and the repair says so.
TEST(PageRepair, BlocksAfterADeletedFirstAreNumberedFromOne) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 0);
  const Lines b2 = Block(2, "A2"), b3 = Block(3, "A3");
  text.insert(text.end(), b2.begin(), b2.end());
  text.insert(text.end(), b3.begin(), b3.end());
  f.page.ReplaceText(text);
  f.Command();
  Lines want = StandardPage(f.t, 0);
  const Lines n1 = Block(1, "A2"), n2 = Block(2, "A3");
  want.insert(want.end(), n1.begin(), n1.end());
  want.insert(want.end(), n2.begin(), n2.end());
  EXPECT_EQ(f.page.Text(), want);
  EXPECT_EQ(f.t.ui.messages,
            (std::vector<std::string>{"[修复] 商品资料从第 2 个开始（前面的已被删除），已从第 1 个起重新编号。",
                                      "[修复] 修复结束。"}));
}

TEST(PageRepair, ShortTextBecomesANewPage) {
  RepairFixture f;
  f.page.ReplaceText(Lines(18, "junk"));
  RepairPass(f.page, f.t.context, f.reload);
  EXPECT_EQ(f.page.Text(), CreateNewPageText(f.t.context.appDir, f.t.clock).lines);
}

// A line that only mentions "{$1}" (a stray "x{$1}x", a setting's value) is no block 1:
// the text is left as it is, as a text without block 1 is.
TEST(PageRepair, ALineMentioningBlockOneIsNoBlock) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 0);
  text[5] = "{客户名称}=见{$1}";
  text.insert(text.end(), {"x{$1}x", "  "});
  f.page.ReplaceText(text);
  RepairPass(f.page, f.t.context, f.reload);
  EXPECT_EQ(f.page.Text(), text);
  EXPECT_FALSE(f.t.ui.busy);
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// A description whose line break was written raw (an old or hand-edited page): its
// second line joins the field again instead of being dropped.
TEST(PageRepair, TheRestOfABrokenFieldJoinsIt) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 1);
  text[32] = "{$PNOTE}=描述：!:first half";
  text.insert(text.begin() + 33, "second half");
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_EQ(f.page.Text()[32], "{$PNOTE}=描述：!:first half<br>second half");
  EXPECT_EQ(f.page.Text().size(), 35u);
}

// A stray line right under a block header is no field's rest: joined to the header it
// would unmake the block (and, for block 1, make the repair fail on an unsaved page).
TEST(PageRepair, AStrayLineUnderABlockHeaderLeavesTheHeader) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 2);
  text.insert(text.begin() + 24 + 11 + 1, "stray two");  // under "{$2}"
  text[24 + 11] = "$2}";                                  // which lost its brace
  text.insert(text.begin() + 25, "stray one");            // under "{$1}"
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_EQ(f.page.Text(), StandardPage(f.t, 2));
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[修复] 修复结束。"}));
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// A header that lost settings lines (deleted by hand, mangled): the repair gives them
// back with a new page's values before it pads with marks, so the page outputs again.
TEST(PageRepair, LostSettingsComeBackWithTheirDefaults) {
  RepairFixture f;
  Lines text = StandardPage(f.t, 1);
  const std::string number = text[1];
  ASSERT_EQ(number.rfind("{Catalog编号}=", 0), 0u);
  text[1] = "X" + number;  // mangled: no longer a setting
  text.erase(text.begin() + 2);
  text.erase(text.begin() + 22);  // block 1 now two lines up
  f.page.ReplaceText(text);
  f.Command();
  EXPECT_EQ(f.page.GetSetting("{Catalog编号}"), number.substr(number.find('=') + 1));
  EXPECT_EQ(f.page.GetSetting("{Catalog名称}"), "新建页面");
  EXPECT_EQ(f.page.Text()[24], "{$1}");
}

}  // namespace
}  // namespace pagora
