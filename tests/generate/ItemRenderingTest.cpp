/*
 * Checks how ItemRenderer turns an item placeholder into text or HTML for item n of a catalog
 * page, along with the helpers around it: picture size reading, picture path lookup and page
 * effects. RenderFixture builds one page whose item blocks follow 24 filler lines, and puts a
 * one-byte picture beside the page file. Each Render call makes a fresh ItemTable and ItemRenderer
 * but hands them the fixture's OutputNames and CopyList. The files that a test's renders ask to
 * copy therefore build up in one list, which the tests then inspect.
 */
#include <gtest/gtest.h>

#include "base/ImageCodecs.h"
#include "generate/Effects.h"
#include "generate/ItemRendering.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Holds the page, its folder and the output records for the life of one test. The app folder is
// separate, so a lookup that falls back to it can be told apart from one that finds the file
// beside the page.
struct RenderFixture {
  test::TempDir app, pageDir;
  CatalogPage page;
  OutputNames names;
  CopyList copies;

  RenderFixture() {
    // With 24 filler lines first, {$1} sits at index 24, {$PNAME} at 27 and {$PNOTE} at 32; the
    // HTML test replaces those two. A value of the form label!:value yields both a label and a
    // value, so {编号} renders A001 and {$编号} renders 编号：. Block 2 has no picture and only an id.
    Lines text(24, "{x}=1");
    text.insert(text.end(), {"{$1}", "{$IMG}=img\\a.jpg", "{$PID}=编号：!:A001", "{$PNAME}=茶杯",
                             "{$PPRICE}=单价：!:12.50", "{$PUNIT}=", "{$PWEIGHT}=", "{$PSERIAL}=",
                             "{$PNOTE}=描述：!:白瓷<br>礼盒", "{$IMG_EX}= ", "{$NOTE_EX}= ", "{$2}",
                             "{$IMG}=", "{$PID}=B"});
    page.ReplaceText(text);
    // A relative picture path such as img\a.jpg is resolved against the page's own path. The
    // picture holds one byte, which is enough for it to exist.
    page.SetPath(pageDir / "p.pgt");
    test::MakeFolder(pageDir / "img");
    test::WriteBytes(pageDir / "img/a.jpg", "x");
  }
  std::string Render(int n, std::string_view name, PathStyle style = {},
                     std::string pictureArea = "", std::string descriptionArea = "") {
    // The first ItemTable field stays empty; only the picture and description areas vary from call
    // to call.
    ItemTable table{"", std::move(pictureArea), std::move(descriptionArea)};
    ItemRenderer renderer(page, app.path(), style, table, PageFiles{names, copies});
    // n picks the item block, and it is also what {序号} renders.
    return renderer.RenderItemPlaceholder(n, name);
  }
};

TEST(ItemRendering, FieldsLabelsAndNumbers) {
  RenderFixture f;
  const std::pair<std::string_view, std::string> cases[] = {{"{编号}", "A001"},
                                                            {"{$编号}", "编号："},
                                                            {"{名称}", "茶杯"},
                                                            {"{$名称}", ""},
                                                            {"{$PNAME}", ""},
                                                            {"{$PID}", "编号："},
                                                            {"{序号}", "1"},
                                                            {"{单价}", "12.50"},
                                                            {"{客户名称}", ""},
                                                            {"{描述}", "白瓷<br>礼盒"},
                                                            {"{PP描述}", "白瓷<br>礼盒"}};
  // Every lookup here uses item 1. A value with no label, such as 名称, gives an empty {$名称}, and an
  // unknown placeholder such as {客户名称} renders empty rather than failing.
  for (const auto& [name, expected] : cases) EXPECT_EQ(f.Render(1, name), expected) << name;
  // The sequence number comes from n alone, so item 3 still numbers 3, while its fields are empty
  // because the page has no third block.
  EXPECT_EQ(f.Render(3, "{序号}"), "3");
  EXPECT_EQ(f.Render(3, "{编号}"), "");  // no block 3
  // Block 2's {$IMG} is empty, so no picture tag is written; and since no render in this test
  // asked for block 1's picture, nothing was queued for copying.
  EXPECT_EQ(f.Render(2, "{PP图片}"), "");
  EXPECT_TRUE(f.copies.empty());
}

// A name reaches the HTML as typed: what would be taken for a tag or a reference is
// escaped, but for the few tags clerks paste into names; a description keeps its HTML
// and escapes only a "<" or "&" that begins nothing.
TEST(ItemRendering, FieldsReachTheHtmlAsTyped) {
  struct Case {
    std::string name, nameHtml, description, descriptionHtml;
  };
  const Case cases[] = {
      {"PVC pipe <DN20> & fittings", "PVC pipe &lt;DN20&gt; &amp; fittings", "<b>粗体</b> & 2<3",
       "<b>粗体</b> &amp; 2&lt;3"},
      {"<b>Red</b> <font color=\"red\">红</font>", "<b>Red</b> <font color=\"red\">红</font>",
       "<table><tr><td>尺寸</td></tr></table>", "<table><tr><td>尺寸</td></tr></table>"},
      {"12\" 管 &amp; 件 &#20320; <script>x</script>", "12&quot; 管 &amp; 件 &#20320; &lt;script&gt;x&lt;/script&gt;",
       "a<br>b <!-- note --> &nbsp;", "a<br>b <!-- note --> &nbsp;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;", "x < y > z", "x &lt; y > z"},
      // What a name opens it closes; only styling attributes stay; a stray close goes.
      {"<s>Old <font size=7 onclick=\"x()\">BIG", "<s>Old <font size=\"7\">BIG</font></s>", "", ""},
      {"<b onmouseover=x style='color:red'>A</i></b>", "<b style=\"color:red\">A</b>", "", ""},
      {"<span style=\"background:url(javascript:x)\">A</span>", "<span>A</span>", "", ""},
  };
  // A fresh fixture per case keeps one case's replaced lines out of the next.
  for (const Case& c : cases) {
    RenderFixture f;
    f.page.ReplaceLine(27, "{$PNAME}=" + c.name);
    f.page.ReplaceLine(32, "{$PNOTE}=描述：!:" + c.description);
    EXPECT_EQ(f.Render(1, "{名称}"), c.nameHtml) << c.name;
    EXPECT_EQ(f.Render(1, "{描述}"), c.descriptionHtml) << c.description;
  }
}

// The text after the description area's '=' chooses what {PP描述} shows. A label placeholder gives
// the label, {PP描述} gives the value and {PP图片} gives the picture tag, while plain words or an
// unrelated placeholder give nothing.
TEST(ItemRendering, DescriptionAreaNamesItsPlaceholder) {
  RenderFixture f;
  EXPECT_EQ(f.Render(1, "{PP描述}", {}, "", "0,0,0,0,1,1,0,0,0,0={$描述}"), "描述：");
  EXPECT_EQ(f.Render(1, "{PP描述}", {}, "", "0,0,0,0,1,1,0,0,0,0={PP描述}"), "白瓷<br>礼盒");
  EXPECT_EQ(f.Render(1, "{PP描述}", {}, "", "0,0,0,0,1,1,0,0,0,0=plain words"), "");
  EXPECT_EQ(f.Render(1, "{PP描述}", {}, "", "0,0,0,0,1,1,0,0,0,0={序号}"), "");
  EXPECT_EQ(f.Render(1, "{PP描述}", {}, "", "0,0,0,0,1,1,0,0,0,0={PP图片}"),
            "<img src=\"images/a.jpg\" border=0 style=\"float:left;\">");
}

TEST(ItemRendering, PictureHtmlByOutputAndArea) {
  RenderFixture f;
  const std::string full = f.pageDir / "img/a.jpg";
  struct Case {
    PathStyle style;
    std::string area, expected;
  };
  // The area numbers read here are: the first is a width and the second a height, both written as
  // attributes; the ninth picks the float (0 left, 1 none, 2 right); a tenth of 1 drops
  // target="_blank"; and text after '=' wraps the picture in a link. PathStyle {true,false} writes
  // the full path, {false,true} the bare file name, and the default writes images/ plus the name.
  const Case cases[] = {
      {{}, "", "<img src=\"images/a.jpg\" border=0 style=\"float:left;\">"},
      {{true, false}, "0,0,0,0,1,1,0,0,1,0=", "<img src=\"" + full + "\" border=0>"},
      {{false, true},
       "0,0,0,0,1,1,0,0,2,0=",
       "<img src=\"a.jpg\" border=0 style=\"float:right;\">"},
      {{},
       "200,0,0,0,1,1,0,0,0,0=",
       "<img src=\"images/a.jpg\" border=0 width=200 style=\"float:left;\">"},
      {{},
       "0,90,0,0,1,1,0,0,1,0=x.htm",
       "<a href=\"x.htm\" target=\"_blank\"><img src=\"images/a.jpg\" border=0 height=90></a>"},
      {{},
       "0,0,0,0,1,1,0,0,1,1=x.htm",
       "<a href=\"x.htm\"><img src=\"images/a.jpg\" border=0></a>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Render(1, "{PP图片}", c.style, c.area), c.expected) << c.area;
  // Six renders of one picture leave a single copy entry, from its full path to the name a.jpg,
  // whichever path style wrote the tag.
  EXPECT_EQ(f.copies, (CopyList{{full, "a.jpg"}}));  // used by every case, copied once
}

// The third and fourth area numbers cap the width and height of a 400x300 picture, and only a
// width is ever written. A height cap of 150 scales to 400*150/300 = 200. With caps of 300 and
// 100, the height gives 400*100/300 = 133, which is below 300, so it wins.
TEST(ItemRendering, SizeLimitsWriteTheWidthThatFits) {
  RenderFixture f;
  // The fixture's one-byte picture has no size, so a real 400x300 JPEG replaces it.
  test::WriteJpeg(f.pageDir / "img/a.jpg", 400, 300);
  const std::pair<std::string, std::string> cases[] = {
      {"0,0,200,0,1,1,0,0,1,0=", " width=200>"},    // too wide
      {"0,0,0,150,1,1,0,0,1,0=", " width=200>"},    // too tall: the width keeps the proportions
      {"0,0,300,100,1,1,0,0,1,0=", " width=133>"},  // the tighter limit wins
      {"0,0,500,500,1,1,0,0,1,0=", " border=0>"},   // small enough
      {"90,0,200,0,1,1,0,0,1,0=", " width=90>"},    // an explicit width stands
  };
  for (const auto& [area, ending] : cases) {
    const std::string html = f.Render(1, "{PP图片}", {}, area);
    EXPECT_EQ(html.substr(html.size() - ending.size()), ending) << area;
  }
  test::WriteGif(f.pageDir / "img/g.gif", 30, 20);
  test::WriteBmp24(f.pageDir / "img/b.bmp", test::GradientImage(7, 5));
  EXPECT_EQ(ReadPictureSize(f.pageDir / "img/g.gif")->width, 30);
  EXPECT_EQ(ReadPictureSize(f.pageDir / "img/b.bmp")->height, 5);
  EXPECT_EQ(ReadPictureSize(f.pageDir / "img/a.jpg")->height, 300);
  // A file only three bytes long carries no size, so ReadPictureSize returns no value.
  test::WriteBytes(f.pageDir / "img/x.jpg", "\xFF\xD8\xFF");
  EXPECT_FALSE(ReadPictureSize(f.pageDir / "img/x.jpg"));
}

// A backslash-separated relative path is looked up beside the page first, and in the app folder
// only when the page folder lacks the file.
TEST(ItemRendering, RelativePathPrefersThePageFolder) {
  RenderFixture f;
  test::MakeFolder(f.app / "img");
  test::WriteBytes(f.app / "img/a.jpg", "x");
  test::WriteBytes(f.app / "img/b.jpg", "x");
  EXPECT_EQ(ResolvePicturePath(f.page, f.app.path(), "img\\a.jpg"), f.pageDir / "img/a.jpg");
  EXPECT_EQ(ResolvePicturePath(f.page, f.app.path(), "img\\b.jpg"), f.app / "img/b.jpg");
}

// The fade effect's head snippet is css/fade/fadehead.txt with its lines joined by CRLF. The music
// and background files, found under the app folder, are queued for copying and referred to under
// images/, with the background queued before the music.
TEST(Effects, ValuesAndSnippets) {
  RenderFixture f;
  test::MakeFolder(f.app / "css/fade");
  test::WriteLines(f.app / "css/fade/fadehead.txt", {"<style>", "x</style>"});
  // The three settings go in at index 5, among the filler lines ahead of the item blocks.
  f.page.EditText([](Lines& text) {
    text.insert(text.begin() + 5,
                {"{视觉效果}=fade", "{背景音乐}=mid\\a.mid", "{背景图片}=gif\\bg.gif"});
  });
  OutputNames names;
  CopyList copies;
  const EffectValues values = BuildEffectValues(f.page, f.app.path(), {}, PageFiles{names, copies});
  EXPECT_EQ(values.head, "<style>\r\nx</style>");
  EXPECT_EQ(values.bodySnippet, "");
  EXPECT_EQ(values.bodyAttribute, " background=\"images/bg.gif\"");
  EXPECT_EQ(values.musicTag, "<bgsound src=\"images/a.mid\" loop=\"-1\">");
  EXPECT_EQ(copies, (CopyList{{f.app / "gif/bg.gif", "bg.gif"}, {f.app / "mid/a.mid", "a.mid"}}));
  // Neither "../css" nor an empty name yields a head snippet.
  EXPECT_EQ(EffectHeadSnippet(f.app.path(), "../css"), "");
  EXPECT_EQ(EffectHeadSnippet(f.app.path(), ""), "");
}

}  // namespace
}  // namespace pagora
