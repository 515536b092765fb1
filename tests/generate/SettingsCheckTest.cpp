/*
 * Checks CheckPageSettings, which inspects a page's catalog number, style, language, output
 * method, effect, background picture and music, and each item's price and weight. An empty number
 * stops the check at once; anything doubtful becomes a question. Answers are scripted in the test
 * UI and taken in order. A No ends the check as not accepted and reports the line or the item cell
 * at fault, and a Yes to the language question also sets forceChinese. FakeNumbers stands in for
 * the item grid.
 */
#include <gtest/gtest.h>

#include "generate/SettingsCheck.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Items are numbered from 1, so k-1 indexes items and an out-of-range k throws from at(). Any
// field other than Price reads the weight, and Select only records which cell the check points the
// user to.
struct FakeNumbers final : ItemNumbers {
  std::vector<std::pair<std::string, std::string>> items;  // price, weight
  std::vector<std::pair<int, ItemField>> selected;
  int ItemCount() const override { return int(items.size()); }
  std::string Value(int k, ItemField field) const override {
    const auto& item = items.at(size_t(k - 1));
    return field == ItemField::Price ? item.first : item.second;
  }
  void Select(int k, ItemField field) override { selected.emplace_back(k, field); }
};

struct CheckFixture {
  test::TestContext t;
  CatalogPage page;
  FakeNumbers numbers;
  // The css/fade folder and html/默认.mob make the fade effect and the 默认 style valid. The page's
  // settings then sit at indices 1 (number), 2 (style), 3 (language), 4 (output), 5 (effect) and 6
  // (background), which the cases below replace by index.
  CheckFixture() {
    test::MakeFolder(t.context.appDir + "css/fade");
    test::MakeFolder(t.context.appDir + "html");
    test::WriteLines(t.context.appDir + "html/默认.mob", {""});
    page.ReplaceText({"PGT FILE TYPE 3.0", "{Catalog编号}=A1", "{输出风格}=默认", "{输出语言}=中文",
                      "{输出方式}=ZIP(压缩文件类型)", "{视觉效果}=fade", "{背景图片}="});
  }
  SettingsCheckResult Check() { return CheckPageSettings(page, numbers, t.context); }
};

TEST(SettingsCheck, ValidPageWithoutItemsPasses) {
  CheckFixture f;
  EXPECT_TRUE(f.Check().accepted);
  EXPECT_TRUE(f.t.ui.messages.empty());
  // Only a number line that exists and is blank stops the check; a page with no such line passes.
  f.page.ReplaceText({"no number line at all"});
  EXPECT_TRUE(f.Check().accepted);
}

TEST(SettingsCheck, EmptyNumberStopsWithTheErrorBox) {
  CheckFixture f;
  // Spaces alone count as empty. The check shows an error rather than a question, takes no answer
  // and points at index 1.
  f.page.ReplaceLine(1, "{Catalog编号}=   ");
  const SettingsCheckResult result = f.Check();
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(result.offendingLine, 1u);
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[错误] 无效的catalog编号，输出终止。"}));
}

TEST(SettingsCheck, DoubtfulSettingsAreQuestions) {
  struct Case {
    size_t line;
    std::string text, question;
  };
  const Case cases[] = {
      {5, "{视觉效果}=nothing", "[无效] 无效的视觉效果，是否禁止视觉效果？"},
      {6, "{背景图片}=gif\\none.gif", "[无效背景图] 无效背景图，是否禁用背景图？"},
      {6, "{背景音乐}=a.mid", "[无效音乐文件] 无效背景音乐，是否禁用背景音乐？"},
      {2, "{输出风格}=其他", "[默认] 无效输出风格，是否使用默认风格"},
      {3, "{输出语言}=法文", "[默认] 无效输出语言，是否使用默认中文？"},
      {4, "{输出方式}=RAR", "[默认] 无效输出方式，是否使用zip格式输出？"},
  };
  for (const Case& c : cases) {
    // Each setting is tried with both answers, each on a fresh fixture, so every run has exactly
    // one queued answer and the questions never mix.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
      CheckFixture f;
      f.page.ReplaceLine(c.line, c.text);
      f.t.ui.answers.push_back(answer);
      const SettingsCheckResult result = f.Check();
      EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{c.question})) << c.text;
      EXPECT_EQ(f.t.ui.icons.back(), MessageIcon::Information);
      EXPECT_EQ(result.accepted, answer == Answer::Yes) << c.text;
      if (answer == Answer::No) {
        EXPECT_EQ(result.offendingLine, c.line);
      }
      // Only a Yes to the language question, at index 3, asks for Chinese output.
      EXPECT_EQ(result.forceChinese, answer == Answer::Yes && c.line == 3) << c.text;
    }
  }
}

// A price or weight that is not a plain number is asked about once for its field,
// however many of its characters are not digits (面议, ￥1,280.00).
TEST(SettingsCheck, PricesAndWeightsAskedOnceAField) {
  CheckFixture f;
  // Item 3 is wrong in both fields and item 4 in its price, which gives three questions in item
  // order. Items 1 and 2 only have empty values, and empty values are not asked about.
  f.numbers.items = {{"12.50", ""}, {"", "3"}, {"¥12", "1,200"}, {"面议", ""}};
  f.t.ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  EXPECT_TRUE(f.Check().accepted);
  const std::string price =
      "[无效数字] 第 3 "
      "个商品资料的单价包含非数字字符，这会导致Catalog的自动计算功能失效。是否忽略此问题？";
  const std::string weight =
      "[无效数字] 第 3 "
      "个商品资料的重量包含非数字字符，这会导致Catalog的自动计算功能失效。是否忽略此问题？";
  const std::string fourth =
      "[无效数字] 第 4 "
      "个商品资料的单价包含非数字字符，这会导致Catalog的自动计算功能失效。是否忽略此问题？";
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{price, weight, fourth}));
  EXPECT_EQ(f.numbers.items[1].first, "");  // an empty price stays as the page holds it
  EXPECT_EQ(f.numbers.items[0].second, "");  // an empty weight stays

  // A No at the first bad value stops the check and selects that item's price cell.
  CheckFixture no;
  no.numbers.items = {{"1,200", ""}};
  no.t.ui.answers = {Answer::No};
  EXPECT_FALSE(no.Check().accepted);
  EXPECT_EQ(no.numbers.selected, (std::vector<std::pair<int, ItemField>>{{1, ItemField::Price}}));
}

// The check reads numbers as the bulk commands and the catalog's calculation do.
TEST(SettingsCheck, NumbersByOneRule) {
  // Accepted here are optional surrounding spaces, one sign, digits, and at most one dot with
  // digits on both sides. Exponents, hex, inf, nan, fullwidth digits, thousands commas, currency
  // signs and words are all rejected.
  const std::pair<const char*, bool> cases[] = {
      {"12", true},     {" 12 ", true},  {"-5", true},    {"+3", true},   {"0.005", true},
      {"1.2.3", false}, {"...", false},  {".5", false},   {"5.", false},  {"1e3", false},
      {"0x10", false},  {"inf", false},  {"nan", false},  {"１２", false}, {"1,280", false},
      {"￥12", false},  {"面议", false}, {"- 5", false},  {"--5", false},
  };
  for (const auto& [value, number] : cases) {
    CheckFixture f;
    f.numbers.items = {{value, ""}};
    f.t.ui.answers = {Answer::No};
    // With a No queued, each rejected value raises exactly one question and fails the check.
    EXPECT_EQ(f.Check().accepted, number) << value;
    EXPECT_EQ(f.t.ui.messages.size(), number ? 0u : 1u) << value;
  }
}

}  // namespace
}  // namespace pagora
