/*
 * Checks the template layer: area specs, the item table skeleton built from a .mob file, the head
 * and foot pages whose DSP1Q2W markers are filled from .mob cells, template listing and hints, and
 * two clean-ups of filled HTML. A template folder is html/ for 中文 and html/<language>/ otherwise.
 * In these tests, the first number of a .mob line sends its cell to the head (1), the item table
 * (2) or the foot (3).
 */
#include <gtest/gtest.h>

#include "base/UserError.h"
#include "generate/Templates.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Exactly ten numbers are read from before the first '=', and everything after it stays as text,
// commas and '=' included. Non-digits inside a field are dropped (" 1x2" gives 12), an empty field
// is 0, fields beyond the tenth are ignored, and a spec with no '=' reads as all zeros.
TEST(AreaSpec, ParsesNumbersUpToTheFirstEqualsAndKeepsTheRestAsText) {
  const AreaSpec area = ParseAreaSpec("0,0,0,0,2,3,4,5,2,1=a.htm?c=1,2");
  EXPECT_EQ(area.numbers, (std::array<uint32_t, 10>{0, 0, 0, 0, 2, 3, 4, 5, 2, 1}));
  EXPECT_EQ(area.text, "a.htm?c=1,2");
  EXPECT_EQ(FormatAreaSpec(area), "0,0,0,0,2,3,4,5,2,1=a.htm?c=1,2");

  const AreaSpec junk = ParseAreaSpec(" 1x2, 3 ,,7,1,2,3,4,5,6,7,8,9=");
  EXPECT_EQ(junk.numbers, (std::array<uint32_t, 10>{12, 3, 0, 7, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ParseAreaSpec("1,2,3").numbers, (std::array<uint32_t, 10>{}));
  EXPECT_EQ(ParseAreaSpec("").text, "");
  EXPECT_EQ(FormatAreaSpec(DefaultAreaSpec()), "0,0,0,0,6,8,0,0,1,0=");
}

struct TemplateFixture {
  test::TempDir app;
  void Mob(const std::string& file, const Lines& lines) {
    test::WriteLines(app / ("html/" + file), lines);
  }
  // The 英文 folder exists from the start, so each test can fill a language folder.
  TemplateFixture() { test::MakeFolder(app / "html/英文"); }
};

// The item table is a grid of 10 columns and 9 rows. A .mob line's second and third numbers give
// its column and row, and a last number of 1 or 2 makes it the picture or description area, whose
// fifth and sixth area numbers become colspan and rowspan. Cells covered by a span are not
// written, text cells get a leading &nbsp;, a row of only empty cells is marked pg-e, and '/'
// comment lines and blank lines add nothing.
TEST(ItemTable, DefaultPictureAreaSpansSixColumnsAndEightRows) {
  TemplateFixture f;
  f.Mob("默认.mob", {"/ a comment", "", "2,1,2,3,3,1=0,0,0,0,6,8,0,0,1,0=", "2,7,1,1,1,0=seven",
                     "2,1,9,1,1,0=last"});
  const ItemTable table = BuildItemTable(f.app.path(), "默认", "中文");
  EXPECT_EQ(table.pictureArea, "0,0,0,0,6,8,0,0,1,0=");
  EXPECT_EQ(table.descriptionArea, "");
  const std::string cell = "<td class=pg-e>&nbsp;</td>";  // empty: a style may fold it
  std::string want =
      "<table {table2}><tr><td colspan=6 rowspan=8>{PP图片}</td><td>&nbsp;seven</td>" + cell +
      cell + cell + "</tr>";
  for (int r = 1; r < 8; ++r) want += "<tr class=pg-e>" + cell + cell + cell + cell + "</tr>";
  want += "<tr><td>&nbsp;last</td>";
  for (int c = 1; c < 10; ++c) want += cell;
  want += "</tr></table><br>";
  EXPECT_EQ(table.skeleton, want);
}

TEST(ItemTable, SmallAreasAndNoAreas) {
  TemplateFixture f;
  // A one-by-one area writes no spans. The description area's placeholder becomes {PP描述}, here
  // spanning 3 columns.
  f.Mob("默认.mob", {"2,1,2,3,3,1=0,0,0,0,1,1,2,0,1,0=", "2,1,2,3,3,2=0,0,0,0,3,1,0,1,0,0={描述}"});
  const ItemTable table = BuildItemTable(f.app.path(), "默认", "中文");
  EXPECT_NE(table.skeleton.find(
                "<tr><td class=pg-e>&nbsp;</td><td class=pg-e>&nbsp;</td><td>{PP图片}</td>"),
            std::string::npos);
  EXPECT_NE(table.skeleton.find("<tr><td colspan=3>{PP描述}</td><td class=pg-e>&nbsp;</td>"),
            std::string::npos);

  f.Mob("默认.mob", {"2,1,1,1,1,0=first"});
  const std::string plain = BuildItemTable(f.app.path(), "默认", "中文").skeleton;
  size_t cells = 0;
  for (size_t at = plain.find("<td"); at != std::string::npos; at = plain.find("<td", at + 1))
    ++cells;
  // Even a single text cell yields the full grid of 90 cells.
  EXPECT_EQ(cells, 90u);
  EXPECT_EQ(plain.find("<table {table2}><tr><td>&nbsp;first</td><td class=pg-e>"), 0u);
}

// Here a marker's number is (third − 1) × 5 + second: 1,2,2 gives 7, 1,5,2 gives 10 and 3,5,10
// gives 50. Markers are filled in ascending order, each only at its first occurrence. A marker
// without a cell, like W5, comes out empty, a line with a space among its numbers is not used, and
// a template name with no .mob file still takes its cells from 默认.mob here.
TEST(HeadFoot, MarkersTakeTheirCellsInAscendingOrder) {
  TemplateFixture f;
  test::WriteLines(f.app / "html/head.htm", {"<h>DSP1Q2W1|DSP1Q2W7|DSP1Q2W10", "DSP1Q2W3</h>"});
  test::WriteLines(f.app / "html/foot.htm", {"DSP1Q2W5|DSP1Q2W50"});
  f.Mob("默认.mob", {"1,1,1,1,1,0=one", "1,2,2,1,1,0=seven", "1,5,2,1,1,0=ten",
                     "3,5,10,1,1,0=fifty", "1,3,1,1,1,0=", "1, 3,1,1,1,0=malformed"});
  const HeadFoot hf = BuildHeadFoot(f.app.path(), "no such template", "中文");
  EXPECT_EQ(hf.head, "<h>one|seven|ten\r\n</h>\r\n");
  EXPECT_EQ(hf.foot, "|fifty\r\n");

  // Marker 1 is a prefix of marker 10: when 10 comes first, its front is taken by cell 1.
  test::WriteLines(f.app / "html/head.htm", {"DSP1Q2W10 DSP1Q2W1"});
  EXPECT_EQ(BuildHeadFoot(f.app.path(), "默认", "中文").head, "one0 DSP1Q2W1\r\n");
}

// For 英文 only html/英文/ is read. A template missing from html/, or a language with no folder,
// throws UserError with the template-missing text.
TEST(HeadFoot, LanguageFolderAndMissingTemplates) {
  TemplateFixture f;
  test::WriteLines(f.app / "html/英文/head.htm", {"EN DSP1Q2W1"});
  test::WriteLines(f.app / "html/英文/foot.htm", {""});
  test::WriteLines(f.app / "html/英文/默认.mob", {"1,1,1,1,1,0=english"});
  EXPECT_EQ(BuildHeadFoot(f.app.path(), "默认", "英文").head, "EN english\r\n");
  for (const char* language : {"中文", "法文"}) {
    try {
      BuildHeadFoot(f.app.path(), "默认", language);
      FAIL() << language;
    } catch (const UserError& error) {
      EXPECT_STREQ(error.what(), "错误，模板不存在。");
    }
  }
  // The template file alone is not enough: its folder needs head and foot files.
  f.Mob("默认.mob", {""});
  EXPECT_THROW(BuildHeadFoot(f.app.path(), "默认", "中文"), UserError);
  // The item table needs only the .mob file, not the head and foot.
  EXPECT_NO_THROW(BuildItemTable(f.app.path(), "默认", "中文"));
}

// Only .mob files are listed, without their extension and with 默认 first. A hint is the template's
// .txt file with its lines joined by CRLF, and it is empty when there is none.
TEST(Templates, ListAndHints) {
  TemplateFixture f;
  for (const char* name : {"简洁列表.mob", "默认.mob", "A.mob", "notes.txt"}) f.Mob(name, {""});
  test::WriteLines(f.app / "html/A.txt", {"line one", "line two"});
  EXPECT_EQ(ListTemplates(f.app.path()), (std::vector<std::string>{"默认", "A", "简洁列表"}));
  EXPECT_EQ(TemplateHint(f.app.path(), "A"), "line one\r\nline two");
  EXPECT_EQ(TemplateHint(f.app.path(), "默认"), "");
  EXPECT_EQ(TemplateFolder("/a/", "中文"), "/a/html/");
  EXPECT_EQ(TemplateFolder("/a/", "英文"), "/a/html/英文/");
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// Optional parts of a filled template go when their values are empty: no bare labels,
// nested parts decided first, and parts without values or with text stay.
TEST(Templates, EmptyOptionalPartsAreLeftOut) {
  // A pg-opt part goes when its own pg-v value holds only whitespace, ideographic spaces, &nbsp;
  // or empty tags. A nested part with an empty value goes on its own, text after a removed part
  // stays, and an unclosed part is left untouched.
  const std::pair<std::string, std::string> cases[] = {
      {R"(<div class="pg-f pg-opt"><span class="pg-k">编号</span><span class="pg-v"></span></div>X)",
       "X"},
      {R"(<div class="pg-f pg-opt"><span class="pg-k">编号</span><span class="pg-v">A1</span></div>)",
       R"(<div class="pg-f pg-opt"><span class="pg-k">编号</span><span class="pg-v">A1</span></div>)"},
      // Price given, no unit: only " / unit" goes.
      {R"(<div class="pg-opt"><span class="pg-v">9.50</span><span class="pg-opt"> / <span class="pg-v"> </span></span></div>)",
       R"(<div class="pg-opt"><span class="pg-v">9.50</span></div>)"},
      // No price, a unit: the whole price goes, as its own value is empty.
      {R"(<div class="pg-opt">单价<span class="pg-v"></span><span class="pg-opt"> / <span class="pg-v">个</span></span></div>.)",
       "."},
      {"<span class=\"pg-opt\">传真 <span class=\"pg-v\">\u3000&nbsp;<b></b></span></span>|", "|"},
      {R"(<div class="pg-opt">no values at all</div>)",
       R"(<div class="pg-opt">no values at all</div>)"},
      {R"(<div class="pg-opt"><span class="pg-v">unclosed)",
       R"(<div class="pg-opt"><span class="pg-v">unclosed)"},
  };
  for (const auto& [html, want] : cases) EXPECT_EQ(DropEmptyOptionalParts(html), want) << html;
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// An empty part of the title leaves no dangling separator.
TEST(Templates, TheTitleKeepsNoDanglingSeparator) {
  // Only a " - " at either end of the title text goes, whatever the case of the tag. A hyphen
  // inside a word, an inner separator, and text outside a title all stay.
  const std::pair<std::string, std::string> cases[] = {
      {"<title>春季新品 报价单 - </title>", "<title>春季新品 报价单</title>"},
      {"<TITLE> - 宁波华星</TITLE>", "<TITLE>宁波华星</TITLE>"},
      {"<title> - </title>", "<title></title>"},
      {"<title>A-1 - B</title>", "<title>A-1 - B</title>"},
      {"<p>no title - </p>", "<p>no title - </p>"},
  };
  for (const auto& [html, tidy] : cases) EXPECT_EQ(TidyTitle(html), tidy) << html;
}

}  // namespace
}  // namespace pagora
