// The outputs as a customer opens them: a CHM viewer finding every file under its
// Chinese name, a browser finding an MHT's parts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "base/Gb18030.h"
#include "output/OutputFixtures.h"

namespace pagora {
namespace {

using test::BookFixture;
using test::PageFixture;

// The files a customer's CHM viewer looks for, named as its pages name them (in the
// code page): a picture, the shipped background and music with Chinese names, and a
// book's imported page with the pictures of its companion folder.
TEST(CustomerView, ChmHoldsEveryFileUnderItsChineseName) {
  PageFixture f;
  test::MakeFolder(f.work / "photos");
  test::WriteJpeg(f.work / "photos/红色 杯子.jpg", 40, 30);
  test::MakeFolder(f.t.context.appDir + "gif");
  test::MakeFolder(f.t.context.appDir + "mid");
  test::WriteBytes(f.t.context.appDir + "gif/纸纹.gif", "GIF89a-paper");
  test::WriteBytes(f.t.context.appDir + "mid/小步舞.mid", "MThd-minuet");
  f.MakePage({f.work / "photos/红色 杯子.jpg"});
  f.session.page.StoreSetting("{背景图片}", "gif\\纸纹.gif");
  f.session.page.StoreSetting("{背景音乐}", "mid\\小步舞.mid");
  const std::string chm = f.Output(PageOutputRequest::Chm);
  ASSERT_FALSE(chm.empty());
  const std::string folder = f.work / "x/";
  ASSERT_EQ(std::system(("extract_chmLib '" + chm + "' '" + folder + "' >/dev/null").c_str()), 0);
  for (const auto& [name, source] :
       {std::pair{std::string("红色 杯子.jpg"), f.work / "photos/红色 杯子.jpg"},
        {std::string("纸纹.gif"), f.t.context.appDir + "gif/纸纹.gif"},
        {std::string("小步舞.mid"), f.t.context.appDir + "mid/小步舞.mid"}}) {
    // Names inside a CHM are UTF-8, whatever the code page of its pages.
    EXPECT_EQ(test::ReadBytes(folder + name), test::ReadBytes(source)) << name;
  }
  const std::string page = DecodeGb18030(test::ReadBytes(folder + "tmpfile.htm")).utf8;
  EXPECT_NE(page.find("src=\"红色%20杯子.jpg\""), std::string::npos);
  EXPECT_NE(page.find("src=\"小步舞.mid\""), std::string::npos);
}

TEST(CustomerView, BookChmHoldsAnImportedPageWithItsFolder) {
  BookFixture f;
  test::MakeFolder(f.work / "pages/说明.files");
  test::WriteBytes(f.work / "pages/说明.htm",
                   EncodeGb18030("<img src=\"说明.files/图一.gif\"><p>说明</p>"));
  test::WriteBytes(f.work / "pages/说明.files/图一.gif", "GIF89a-one");
  // A page saved in UTF-8 with its folder.
  test::MakeFolder(f.work / "pages/手册.files");
  test::WriteBytes(f.work / "pages/手册.htm",
                   "<meta charset=\"utf-8\"><link href=\"手册.files/样式.css\" rel=stylesheet>");
  test::WriteBytes(f.work / "pages/手册.files/样式.css", "p{}");
  // One in UTF-8 that names no charset, as many editors save.
  test::MakeFolder(f.work / "pages/指南.files");
  test::WriteBytes(f.work / "pages/指南.htm", "<img src=\"指南.files/图二.gif\">");
  test::WriteBytes(f.work / "pages/指南.files/图二.gif", "GIF89a-two");
  test::WriteJpeg(f.work / "pages/cup.jpg", 40, 30);
  test::WriteJpeg(f.work / "pages/a#b&c%.jpg", 40, 30);
  f.WritePage(f.work / "pages/p1.pgt", "第1页", "cup.jpg");
  f.WritePage(f.work / "pages/p2.pgt", "第2页", "a#b&c%.jpg");
  test::WriteLines(f.work / "b.pgs",
                   {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"), "{$Files}",
                    "pages\\p1.pgt", "pages\\说明.htm", "pages\\p2.pgt", "pages\\手册.htm",
                    "pages\\指南.htm"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  const BookOutputResult result = f.Output(BookOutputKind::Chm);
  ASSERT_TRUE(result.done);
  const std::string folder = f.work / "x/";
  ASSERT_EQ(
      std::system(("extract_chmLib '" + result.path + "' '" + folder + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(test::ReadBytes(folder + "说明.files/图一.gif"), "GIF89a-one");
  EXPECT_TRUE(FileExists(folder + "说明.htm"));
  EXPECT_EQ(test::ReadBytes(folder + "手册.files/样式.css"), "p{}");
  EXPECT_EQ(test::ReadBytes(folder + "指南.files/图二.gif"), "GIF89a-two");
  EXPECT_TRUE(FileExists(folder + "cup.jpg"));
  EXPECT_TRUE(FileExists(folder + "a#b&c%.jpg"));  // referred to as a%23b%26c%25.jpg
}

// An MHT's parts are found the way a browser finds them: the page's reference resolved
// against the archive's address must be a part's Content-Location.
TEST(CustomerView, MhtPartsAreFoundAsABrowserResolvesThePage) {
  PageFixture f;
  test::MakeFolder(f.work / "p");
  for (const char* name : {"红色 杯子.jpg", "a#b.jpg", "50%&more.jpg", "plain.jpg"}) {
    test::WriteJpeg(f.work / ("p/" + std::string(name)), 20, 20);
  }
  f.MakePage({f.work / "p/红色 杯子.jpg", f.work / "p/a#b.jpg", f.work / "p/50%&more.jpg",
              f.work / "p/plain.jpg"});
  const std::string mht = f.Output(PageOutputRequest::Mht);
  const std::string script = f.work / "check.py";
  test::WriteBytes(script, R"py(import email, re, sys
from urllib.parse import urljoin, quote, unquote
msg = email.message_from_binary_file(open(sys.argv[1], 'rb'))
parts = [p for p in msg.walk() if not p.is_multipart()]
base = parts[0]['Content-Location']
html = parts[0].get_payload(decode=True).decode('gb18030')
locations = {p['Content-Location']: p for p in parts[1:]}
srcs = re.findall(r'<img src="([^"]+)"', html)
assert len(srcs) == 4, srcs
for src in srcs:
    # A browser keeps %XX as it is and percent-encodes the rest as UTF-8.
    url = urljoin(base, quote(src, safe="/%#?&=:;,+$@!'()*~"))
    assert url in locations, (src, url, list(locations))
    name = unquote(url.rsplit('/', 1)[1])
    assert locations[url].get_payload(decode=True) == open(sys.argv[2] + name, 'rb').read(), name
)py");
  const std::string command = "python3 '" + script + "' '" + mht + "' '" + (f.work / "p/") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace pagora
