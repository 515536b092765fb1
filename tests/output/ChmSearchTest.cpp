// The full-text index of our CHMs: the words taken from a page, and what chmlib's
// search (Python's chm module) finds in a compiled book, Chinese included.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "output/ChmProject.h"
#include "output/chm/ChmCompiler.h"
#include "output/chm/FullTextIndex.h"
#include "output/chm/PageText.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// The page text read for the index: the title keeps its words with inner whitespace, CR and LF
// folded to one blank, and the body drops style, script and comment contents. Entities are
// decoded, so &nbsp; becomes a blank and &amp; becomes &, while an unknown one such as &bogus; and
// a lone "<" stay as written.
TEST(ChmPageText, TitleAndBodyAsAReaderSeesThem) {
  struct Case {
    std::string html, title, body;
  };
  const Case cases[] = {
      {EncodeGb18030("<html><head><title> 报价\r\n 单 </title><style>p{color:red}</style></head>"
                     "<body><p>茶杯<br>HX-001</p><script>var s='<p>x</p>';</script></body></html>"),
       "报价 单", "茶杯 HX-001"},
      {"<meta charset=\"UTF-8\"><p>保温杯&nbsp;&amp;&#20320;&#x597D;&bogus; a < b</p><!-- hidden -->",
       "", "保温杯 &你好&bogus; a < b"},
  };
  for (const Case& c : cases) {
    const chm::PageText text = chm::ReadPageText(c.html);
    EXPECT_EQ(text.title, c.title);
    // Tags leave spaces behind; compare the words.
    std::string body;
    // A blank is kept only after a non-blank, so leading blanks and runs of blanks shrink to one
    // before Trim removes the trailing one.
    for (const char ch : text.body) {
      if (ch != ' ' || (!body.empty() && body.back() != ' ')) body += ch;
    }
    EXPECT_EQ(std::string(Trim(body)), c.body);
  }
}

// Places start at the given 5, one per word position. Letter and digit words break at the hyphen
// and at a change to Chinese. At each character of a Chinese run, the single character and the
// rest of the run share a place, so 保温杯 yields 保@7 and 保温杯@7, then 温@8 and 温杯@8, then 杯@9.
TEST(ChmFullTextIndex, WordsAndTheirPlaces) {
  std::vector<std::string> words;
  const uint32_t next =
      chm::ForEachIndexWord("HX-001 保温杯Tea, ÜNÏcode ＨＸ－００９", 5,
                            [&](const std::string& word, uint32_t at) {
                              words.push_back(DecodeGb18030(word).utf8 + "@" + std::to_string(at));
                            });
  // Lower case, and full-width letters and digits as the ASCII ones.
  EXPECT_EQ(words, (std::vector<std::string>{"hx@5", "001@6", "保@7", "保温杯@7", "温@8", "温杯@8",
                                             "杯@9", "tea@10", "ünïcode@11", "hx@12", "009@13"}));
  // The returned value is one past the last place used (13), so the next page's words can continue
  // from it.
  EXPECT_EQ(next, 14u);
  // A run's longer words hold at most kRunWordCharacters characters.
  words.clear();
  // Only the words at place 0 are kept: the single character and the run from there, cut to eight
  // of the ten characters.
  chm::ForEachIndexWord("一二三四五六七八九十", 0, [&](const std::string& word, uint32_t at) {
    if (at == 0) words.push_back(DecodeGb18030(word).utf8);
  });
  EXPECT_EQ(words, (std::vector<std::string>{"一", "一二三四五六七八"}));
}

// Runs searches with Python's chm module; "w" whole words, "p" words starting with
// the query, "t" whole words of titles. One line a query: the pages found.
std::string Search(const std::string& chm, const std::vector<std::string>& queries,
                   const std::string& scratch) {
  // The second Search argument asks for whole words unless the mode is "p". The third limits the
  // search to titles for "t". Page names are sorted so the output does not depend on the order of
  // chmlib's results.
  const std::string script =
      "import sys, chm.chm as c\n"
      "f = c.CHMFile()\n"
      "assert f.LoadCHM(sys.argv[1])\n"
      "for q in sys.argv[2:]:\n"
      "    mode, text = q[0], q[2:]\n"
      "    r = f.Search(text.encode('gb18030'), mode != 'p', mode == 't')\n"
      "    pages = sorted(r[1].values()) if r and r[1] else []\n"
      "    print(q + ': ' + ' '.join(p.decode('gb18030') for p in pages))\n";
  test::WriteBytes(scratch + ".py", script);
  std::string command = "/usr/bin/python3 '" + scratch + ".py' '" + chm + "'";
  for (const std::string& q : queries) command += " '" + q + "'";
  const int status = std::system((command + " > '" + scratch + "' 2>&1").c_str());
  // On failure Python's output comes back after "failed: ", so the mismatch shows the error rather
  // than an empty line.
  return status == 0 ? test::ReadBytes(scratch) : "failed: " + test::ReadBytes(scratch);
}

TEST(ChmFullTextIndex, ChmlibSearchFindsWordsNumbersAndChinese) {
  test::TempDir dir;
  const std::string folder = dir.path();
  test::WriteBytes(dir / "p1.htm",
                   EncodeGb18030("<html><head><title>不锈钢保温杯</title></head><body>"
                                 "<p>HX-001 不锈钢保温杯 Stainless Vacuum Flask</p>"
                                 "<script>var hidden = 'secretword';</script><!-- commentword -->"
                                 "</body></html>"));
  // The numeric reference &#45; makes TP-20, so 20 is a word of its own. The run 保温 ends the page,
  // so at 保 its longer word is 保温 itself.
  test::WriteBytes(dir / "p2.htm", EncodeGb18030("<title>Teapot</title><p>TP&#45;20 紫砂茶壶 &amp; cups，保温</p>"));
  // A page in UTF-8 says so.
  test::WriteBytes(dir / "p3.htm", "<meta charset=\"utf-8\"><title>Kettle 水壶</title><p>ＨＸ－００９</p>");
  test::WriteLines(dir / "Contents.hhc", BookChmContents({{"杯", "p1.htm"}, {"壶", "p2.htm"}}));
  test::WriteLines(dir / "book.hhp",
                   BookChmProject(folder, "册", "样品册", "p1.htm", true,
                                  {"p1.htm", "p2.htm", "p3.htm", "Contents.hhc"}));
  chm::CompileHelpProject(dir / "book.hhp", {});
  // Words inside script and comments are not indexed, and "amp" is absent because &amp; is decoded
  // first. "t tp" finds nothing because TP-20 stands only in the body.
  EXPECT_EQ(Search(dir / "册.chm",
                   {"w hx", "w 001", "w STAINLESS", "w 保", "w 保温", "p 保温", "p 不锈钢", "p 紫砂",
                    "w 20", "w secretword", "w commentword", "w amp", "t teapot", "t tp", "p vac",
                    "w teapot", "w 009", "w 水壶"},
                   dir / "search"),
            "w hx: p1.htm p3.htm\n"
            "w 001: p1.htm\n"
            "w STAINLESS: p1.htm\n"
            "w 保: p1.htm p2.htm\n"
            "w 保温: p2.htm\n"  // in p1 it is part of the longer 保温杯
            "p 保温: p1.htm p2.htm\n"
            "p 不锈钢: p1.htm\n"
            "p 紫砂: p2.htm\n"
            "w 20: p2.htm\n"
            "w secretword: \n"
            "w commentword: \n"
            "w amp: \n"
            "t teapot: p2.htm\n"
            "t tp: \n"
            "p vac: p1.htm\n"
            "w teapot: p2.htm\n"  // a word only the title holds is a word of the page
            "w 009: p3.htm\n"
            "w 水壶: p3.htm\n");
}

// 6000 distinct words force the index into many leaves. Querying the first, a middle and the last
// word, plus one just past the last, tests lookups at both ends of the tree.
TEST(ChmFullTextIndex, ATreeOfManyLeavesFindsTheFirstAndTheLastWord) {
  test::TempDir dir;
  const std::string folder = dir.path();
  std::string many = "<title>Many</title>";
  for (int i = 0; i < 6000; ++i) many += " w" + std::to_string(100000 + i);
  test::WriteBytes(dir / "many.htm", many);
  // w100000 also stands in the first page, so one word must list two pages.
  test::WriteBytes(dir / "few.htm", "<title>Few</title> w100000 zebra");
  test::WriteLines(dir / "book.hhp",
                   BookChmProject(folder, "big", "Big", "many.htm", false, {"many.htm", "few.htm"}));
  test::WriteLines(dir / "Contents.hhc", BookChmContents({{"Many", "many.htm"}}));
  chm::CompileHelpProject(dir / "book.hhp", {});
  EXPECT_EQ(Search(dir / "big.chm", {"w w100000", "w w103000", "w w105999", "w w106000", "w zebra"},
                   dir / "search"),
            "w w100000: few.htm many.htm\n"
            "w w103000: many.htm\n"
            "w w105999: many.htm\n"
            "w w106000: \n"
            "w zebra: few.htm\n");
}

}  // namespace
}  // namespace pagora
