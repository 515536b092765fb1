#include <gtest/gtest.h>

#include <zip.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "editor/GridItemNumbers.h"
#include "editor/PackageFlows.h"
#include "editor/PageFlows.h"
#include "output/GeneratePage.h"
#include "output/Package.h"
#include "support/TestFiles.h"
#include "support/ZipFiles.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

using test::ZipNames;

TEST(Package, PortableSourcePointsIntoImages) {
  CatalogPage page;
  page.ReplaceText({"{背景音乐}=D:\\music\\a.mid", "{背景图片}=/home/u/bg.gif", "{$1}",
                    "{$IMG}=D:\\pics\\a\\x.jpg", "{$2}", "{$IMG}=", "{$PID}=keep {$IMG}=? no"});
  OutputNames names;
  test::TempDir dir;
  WritePortablePageSource(page, "/app/", names, dir / "p.pgt");
  EXPECT_EQ(ReadTextFileStrict(dir / "p.pgt"),
            (Lines{"{背景音乐}=images\\a.mid", "{背景图片}=images\\bg.gif", "{$1}",
                   "{$IMG}=images\\x.jpg", "{$2}", "{$IMG}=", "{$PID}=keep {$IMG}=? no"}));
}

struct PackageFixture {
  test::TestContext t;
  test::TempDir work;
  EditorSession session{t.context};

  PackageFixture() {
    const std::string& app = t.context.appDir;
    test::InstallSmallTemplates(app);
    test::MakeFolder(work / "a");
    test::MakeFolder(work / "b");
    test::WriteJpeg(work / "a/x.jpg", 30, 20);
    test::WriteJpeg(work / "b/x.jpg", 40, 20);  // the same name in another folder
    test::WriteJpeg(work / "b/y.jpg", 50, 20);
    CreateNewPage(session.page, session.grid, t.context);
    // Import order fixes the item numbers. Item 2 is the second x.jpg, which the package stores as
    // images/x_2.jpg.
    session.grid.ImportPaths({work / "a/x.jpg", work / "b/x.jpg", work / "b/y.jpg"}, nullptr);
    session.page.StoreSetting("{Catalog编号}", "P1");
    session.page.StoreSetting("{输出目录}", work / "out");
    test::MakeFolder(work / "out/P1");
    // An earlier output in the same folder must be left untouched by packaging.
    test::WriteBytes(work / "out/P1/P1.htm.mht", "earlier output");
  }
  std::string Pack() {
    GridItemNumbers numbers(session.grid);
    PageGenerationRequest request;
    request.request = PageOutputRequest::Package;
    return GeneratePage(session.page, numbers, t.context, request);
  }
};

// The package holds what the page needs, both pictures called x.jpg, and nothing else
// of the folder; the folder keeps what it held.
TEST(Package, PagePackageHoldsSourceAndEveryPictureOnly) {
  PackageFixture f;
  const std::string package = f.Pack();
  // The package goes into the output folder under the {Catalog编号} value, P1, as catalog.pga.
  EXPECT_EQ(package, f.work / "out/P1/catalog.pga");
  EXPECT_EQ(ZipNames(package),
            (std::vector<std::string>{"catalog.pgt", "images/x.jpg", "images/x_2.jpg",
                                      "images/y.jpg", "index.dat"}));
  EXPECT_TRUE(f.t.ui.messages.empty());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(f.work / "out/P1"))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // Besides the earlier output, the folder gains only the package and the .pagora-output mark.
  EXPECT_EQ(left, (std::vector<std::string>{".pagora-output", "P1.htm.mht", "catalog.pga"}));
  EXPECT_EQ(test::ReadBytes(f.work / "out/P1/P1.htm.mht"), "earlier output");
}

TEST(Package, OpensBackIntoTmpWithItsPictures) {
  PackageFixture f;
  const std::string package = f.Pack();
  // The copy's name has two dots, and the unpack folder is tmp/ plus the name up to the first dot,
  // here "my".
  fs::copy_file(package, f.work / "my.book.pga");

  EditorSession other(f.t.context);
  ASSERT_TRUE(OpenPackage(other, f.work / "my.book.pga"));
  const std::string folder = f.t.context.appDir + "tmp/my/";
  EXPECT_EQ(other.page.Path(), folder + "catalog.pgt");
  EXPECT_TRUE(other.fromPackage);
  // index.dat says type=PGT, so the package holds a page rather than a book.
  EXPECT_FALSE(other.packageHoldsBook);
  EXPECT_EQ(other.panelCaption, f.work / "my.book.pga");
  ASSERT_EQ(other.grid.ItemCount(), 3);
  EXPECT_EQ(other.grid.Item(1).picture, folder + "images/x.jpg");
  EXPECT_EQ(other.grid.Item(2).picture, folder + "images/x_2.jpg");
  EXPECT_EQ(test::ReadBytes(folder + "images/x_2.jpg"), test::ReadBytes(f.work / "b/x.jpg"));
  EXPECT_EQ(other.grid.Item(3).picture, folder + "images/y.jpg");
  EXPECT_EQ(ReadTextFileStrict(folder + "index.dat"), (Lines{"index=catalog.pgt", "type=PGT"}));

  // Saving writes the package back in place of the one it came from.
  other.page.StoreSetting("{Catalog名称}", "改过的");
  // The page is saved into the unpacked folder first, because write-back packs what is on disk
  // there.
  other.page.SaveText(other.page.Path());
  ASSERT_TRUE(WritePackageBack(other));
  EditorSession again(f.t.context);
  ASSERT_TRUE(OpenPackage(again, f.work / "my.book.pga"));
  EXPECT_EQ(again.page.GetSetting("{Catalog名称}"), "改过的");
}

TEST(Package, BrokenPackagesAreRefusedWithTheirMessages) {
  test::TestContext t;
  test::TempDir dir;
  EditorSession session(t.context);
  test::WriteBytes(dir / "junk.pga", "not a zip at all");
  EXPECT_FALSE(OpenPackage(session, dir / "junk.pga"));
  // Only the start of the message is compared, since a file that is not a ZIP may add the reader's
  // error after it.
  EXPECT_EQ(t.ui.messages.back().rfind("[出错] 不是有效的pga文件，读取出现错误。", 0), 0u);

  test::WriteBytes(dir / "one.txt", "1");
  WriteZip(dir / "one.pga", {{dir / "one.txt", "one.txt"}}, nullptr);
  // A ZIP with one entry and no index.dat gives the same refusal as a non-ZIP.
  EXPECT_FALSE(OpenPackage(session, dir / "one.pga"));
  EXPECT_EQ(t.ui.messages.back(), "[出错] 不是有效的pga文件，读取出现错误。");

  WriteZip(dir / "two.pga", {{dir / "one.txt", "a.txt"}, {dir / "one.txt", "b.txt"}}, nullptr);
  // With two entries the refusal instead names the missing description file.
  EXPECT_FALSE(OpenPackage(session, dir / "two.pga"));
  EXPECT_EQ(t.ui.messages.back(), "[出错] 信息描述文件不存在，文件载入失败。");
  EXPECT_FALSE(session.fromPackage);
}

TEST(ZipReader, RefusesEntriesLeavingTheFolderAndReadsChineseNames) {
  test::TempDir dir;
  test::WriteBytes(dir / "f.txt", "data");
  for (const char* bad :
       {"../evil.txt", "/abs.txt", "a/../../evil.txt", "c:\\evil.txt", "..\\evil.txt"}) {
    WriteZip(dir / "bad.zip", {{dir / "f.txt", "ok.txt"}, {dir / "f.txt", bad}}, nullptr);
    // ok.txt is stored before the bad name, so its absence shows the whole archive is checked
    // before anything is written.
    EXPECT_THROW(ExtractZip(dir / "bad.zip", dir / "out/"), UserError) << bad;
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/ok.txt")) << "nothing is extracted from a refused archive";
  }
  // An archive from Chinese Windows: the name in the code page, no UTF-8 flag.
  WriteZip(dir / "gb.zip", {{dir / "f.txt", "images\\XXXX.jpg"}}, nullptr);
  // The XXXX placeholder is swapped in the raw bytes. The two GB18030 characters take four bytes,
  // so every length field in the headers stays right.
  std::string bytes = test::ReadBytes(dir / "gb.zip");
  const std::string gb = EncodeGb18030("图片");
  for (size_t at = bytes.find("XXXX"); at != std::string::npos; at = bytes.find("XXXX", at + 1)) {
    bytes.replace(at, 4, gb);
  }
  // Bytes 6–7 of the local header and 8–9 of the central header are the general-purpose flags.
  // Clearing them drops the UTF-8 name flag.
  bytes[6] = bytes[7] = 0;  // local header flags
  const size_t central = bytes.find("PK\x01\x02");
  bytes[central + 8] = bytes[central + 9] = 0;
  test::WriteBytes(dir / "gb.zip", bytes);
  // ExtractZip returns the number of entries it wrote.
  EXPECT_EQ(ExtractZip(dir / "gb.zip", dir / "gb/"), 1);
  EXPECT_EQ(test::ReadBytes(dir / "gb/images/图片.jpg"), "data");
}

}  // namespace
}  // namespace pagora
