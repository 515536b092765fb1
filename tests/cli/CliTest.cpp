/*
 * Drives pagora-cli through the fixture's Call, which forks and execs the program with its own
 * AppDir and stdin from /dev/null, then captures stdout and stderr in files. Each test checks the
 * exit code, the exact text written, and the files left on disk; page files are read back as lines
 * with ReadTextFileStrict or as raw bytes. Exit 0 is success, 1 a failure that depends on the
 * files or values given, and 2 a malformed command line, as the cases in FailuresAndUsage sort
 * them. Commands within a test build on one another, so their order matters; tests that produce
 * output first copy the shipped templates through CopyShippedData or MakeOutputPage.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include <filesystem>

#include "base/Gb18030.h"
#include "base/ImageCodecs.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "document/CatalogBook.h"
#include "cli/CliFixture.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

TEST_F(Cli, NewGetSetFieldItemsRoundTrip) {
  // The AppDir's cols1.dat is read by "new": its 联系人 value is what {业务员名} returns from the fresh
  // page.
  test::WriteLines(app / "cols1.dat", {"中文内容", "公司名=华星", "联系人=李四"});
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  EXPECT_EQ(Call({"get", Page(), "{业务员名}"}).out, "李四\n");

  // An existing page is kept unless --yes.
  const CliRun again = Call({"new", Page()});
  // Exit 1 rather than 2: the command is well formed, but the file it would write already exists.
  EXPECT_EQ(again.exit, 1);
  EXPECT_EQ(again.err, "[新建页面] 文件已经存在，未覆盖：" + Page() + "\n");

  EXPECT_EQ(Call({"set", Page(), "{客户编号}", ""}).exit, 0);
  // An empty value is stored as "=" followed by one space, here on the page's fifth line (index
  // 4).
  EXPECT_EQ(ReadTextFileStrict(Page())[4], "{客户编号}= ");
  EXPECT_EQ(Call({"set", Page(), "{Catalog名称}", "春季报价"}).exit, 0);
  // Setting names match without regard to case: written as {Catalog名称}, read back as {catalog名称}.
  EXPECT_EQ(Call({"get", Page(), "{catalog名称}"}).out, "春季报价\n");

  // "field" takes an item number, a field name and a value; item 2 does not exist yet, and writing
  // to it adds it as the next item.
  EXPECT_EQ(Call({"field", Page(), "1", "number", "A001"}).exit, 0);
  EXPECT_EQ(Call({"field", Page(), "1", "desc", "杯<br>碟"}).exit, 0);
  EXPECT_EQ(Call({"field", Page(), "2", "price", "12.50"}).exit, 0);
  EXPECT_EQ(Call({"field", Page(), "2", "picture", "img\\cup.jpg"}).exit, 0);
  const CliRun items = Call({"items", Page()});
  EXPECT_EQ(items.exit, 0);
  // One tab-separated line per item: index, picture path, number, name, price, three more fields,
  // then the description last. The stored relative "img\\cup.jpg" is shown joined to the AppDir,
  // with '/' as separator.
  EXPECT_EQ(items.out,
            "1\t\tA001\t\t\t\t\t\t杯<br>碟\n2\t" + app.path() + "img/cup.jpg\t\t\t12.50\t\t\t\t\n");
  const Lines text = ReadTextFileStrict(Page());
  // The 24 header lines are followed by one 11-line block per item, so block 2 starts at index 35,
  // its picture line at 36 and its price at 39.
  EXPECT_EQ(text.size(), 24u + 22u);
  EXPECT_EQ(text[24 + 11 + 1], "{$IMG}=img\\cup.jpg");
  // The price line carries a label, "!:" and then the value as typed.
  EXPECT_EQ(text[24 + 11 + 4], "{$PPRICE}=单价：!:12.50");

  // A book's name makes a book, not a page in a book's file.
  ASSERT_EQ(Call({"new", work / "春季册.pgs"}).exit, 0);
  // A .pgs name makes "new" write NewBookLines, with the book's name taken from the file name
  // without its extension.
  EXPECT_EQ(ReadTextFileStrict(work / "春季册.pgs"), NewBookLines(BookSettings{.name = "春季册"}));
  ASSERT_EQ(Call({"book-add", work / "春季册.pgs", Page()}).exit, 0);
  // A page in the book's own folder is listed by its bare file name.
  EXPECT_EQ(ReadTextFileStrict(work / "春季册.pgs").back(), "p.pgt");
  // A page elsewhere is listed by its whole path.
  test::MakeFolder(work / "books");
  std::filesystem::rename(work / "春季册.pgs", work / "books/春季册.pgs");
  ASSERT_EQ(Call({"book-add", work / "books/春季册.pgs", Page()}).exit, 0);
  // The book now sits in books/ while the page stays in work/, so the entry is the page's full
  // path.
  EXPECT_EQ(ReadTextFileStrict(work / "books/春季册.pgs").back(), Page());

  // A book folder copied elsewhere (to a colleague, onto a stick) lists the copy's
  // own pages: the book output shows the copy's page, not the original's.
  test::MakeFolder(work / "册/pages");
  ASSERT_EQ(Call({"new", work / "册/pages/q.pgt"}).exit, 0);
  ASSERT_EQ(Call({"set", work / "册/pages/q.pgt", "{Catalog名称}", "原来的"}).exit, 0);
  ASSERT_EQ(Call({"new", work / "册/b.pgs"}).exit, 0);
  ASSERT_EQ(Call({"book-add", work / "册/b.pgs", work / "册/pages/q.pgt"}).exit, 0);
  std::filesystem::copy(work / "册", work / "副本", std::filesystem::copy_options::recursive);
  ASSERT_EQ(Call({"set", work / "副本/pages/q.pgt", "{Catalog名称}", "副本的"}).exit, 0);
  // The copied book lists its page relative to itself, with a backslash, so the entry points at
  // the copy's own page.
  EXPECT_EQ(ReadTextFileStrict(work / "副本/b.pgs").back(), "pages\\q.pgt");
}

TEST_F(Cli, ImportStoresPicturesAndRepairRestoresLayout) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  test::MakeFolder(work / "photos");
  test::WriteJpeg(work / "photos/a.jpg", 64, 48);
  test::WriteJpeg(work / "photos/b.jpg", 64, 48);
  test::WriteJpeg(work / "c.jpg", 64, 48);
  // A folder argument adds the pictures inside it (a.jpg, then b.jpg), followed by the loose file
  // c.jpg, making three items.
  EXPECT_EQ(Call({"import", Page(), work / "photos", work / "c.jpg"}).exit, 0);
  const CliRun items = Call({"items", Page()});
  EXPECT_EQ(items.out, "1\t" + (work / "photos/a.jpg") + "\t\t\t\t\t\t\t\n" + "2\t" +
                           (work / "photos/b.jpg") + "\t\t\t\t\t\t\t\n" + "3\t" + (work / "c.jpg") +
                           "\t\t\t\t\t\t\t\n");
  // On the page, the picture is stored relative to the page's folder with a backslash. It sits on
  // the line after the block marker {$1} at index 24.
  EXPECT_EQ(ReadTextFileStrict(Page())[25], "{$IMG}=photos\\a.jpg");

  // Damage the page: drop the comment line, add a line inside block 1; repair mends it.
  Lines text = ReadTextFileStrict(Page());
  // With index 21 removed, {$1} moves up to index 23. "repair" restores the missing line and
  // brings {$1} back to index 24; the line inserted at index 30 falls inside block 1.
  text.erase(text.begin() + 21);
  text.insert(text.begin() + 30, "stray");
  test::WriteLines(Page(), text);
  const CliRun repair = Call({"repair", Page()});
  EXPECT_EQ(repair.exit, 0);
  EXPECT_EQ(repair.err, "[修复] 修复结束。\n");
  EXPECT_EQ(ReadTextFileStrict(Page())[24], "{$1}");
  // The stray line may be the rest of the field before it: it stays, joined to it.
  std::string want = items.out;
  // find returns item 1's run of seven empty fields. In the expected output, "<br>stray" fills the
  // seventh column, and that line's other columns stay empty.
  want.replace(want.find("\t\t\t\t\t\t\t\n"), 8, "\t\t\t\t\t<br>stray\t\t\n");
  EXPECT_EQ(Call({"items", Page()}).out, want);
}

TEST_F(Cli, FailuresAndUsage) {
  struct Case {
    std::vector<std::string> args;
    int exit;
  };
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  // Item 0 and an unknown field name fail as usage (2). Item 3 fails with 1, because whether it
  // may be written depends on how many items the page holds.
  const Case cases[] = {
      {{}, 2},
      {{"frob"}, 2},
      {{"get", Page()}, 2},
      {{"field", Page(), "0", "number", "x"}, 2},
      {{"field", Page(), "1", "colour", "x"}, 2},
      {{"field", Page(), "3", "number", "x"}, 1},  // only item 1 or a new item 2
      {{"get", Page(), "{nothing}"}, 1},
      {{"items", Page()}, 1},  // a new page has no items yet
      {{"get", work / "none.pgt", "{日期}"}, 1},
      {{"import", Page(), work / "none.jpg"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    EXPECT_EQ(Call(args).exit, c.exit) << (args.empty() ? "" : args[0]);
  }
  // The message names the page path that was not found.
  EXPECT_EQ(Call({"get", work / "none.pgt", "{日期}"}).err,
            "[错误] 页面文件不存在：" + (work / "none.pgt") + "\n");
}

TEST_F(Cli, QuickTurnsPicturesIntoACatalogWithEveryShippedLayout) {
  CopyShippedData(app.path());
  test::MakeFolder(work / "photos");
  test::WriteJpeg(work / "photos/a.jpg", 64, 48);
  test::WriteJpeg(work / "photos/b.jpg", 64, 48);
  const CliRun quick = Call(
      {"quick", "--title", "春季新品", "--out", work / "out", "--kind", "html", work / "photos"});
  ASSERT_EQ(quick.exit, 0) << quick.err;
  const std::string made = quick.out.substr(0, quick.out.size() - 1);
  // rfind with position 0 checks a prefix: the output lies under out/新建目录页.
  EXPECT_EQ(made.rfind(work / "out/新建目录页", 0), 0u) << made;
  EXPECT_TRUE(FileExists(FolderOf(made) + "images/a.jpg"));

  // Every layout in both languages fills all its markers and refers to every picture.
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  ASSERT_EQ(Call({"import", Page(), work / "photos"}).exit, 0);
  ASSERT_EQ(Call({"set", Page(), "{输出目录}", work / "out"}).exit, 0);
  // Three layouts times two languages makes six outputs, each set on the page before it is
  // written.
  for (const char* layout : {"默认", "简洁列表", "大图展示"}) {
    for (const char* language : {"中文", "英文"}) {
      ASSERT_EQ(Call({"set", Page(), "{输出风格}", layout}).exit, 0);
      ASSERT_EQ(Call({"set", Page(), "{输出语言}", language}).exit, 0);
      // The global option comes before the command name. Each zip run must print a path ending in
      // ".zip".
      const CliRun run = Call({"--yes", "output", Page(), "zip"});
      ASSERT_EQ(run.exit, 0) << run.err;
      EXPECT_EQ(run.out.substr(run.out.size() - 5), ".zip\n");
      ASSERT_EQ(Call({"output", Page(), "html"}).exit, 0);
      // The HTML lands in out/<number>/<number>.htm, where the number is read back from
      // {Catalog编号}, which this test never sets.
      const std::string html = test::ReadBytes(work / ("out/" + ReadSetting("{Catalog编号}") + "/" +
                                                       ReadSetting("{Catalog编号}") + ".htm"));
      EXPECT_EQ(html.find("DSP1Q2W"), std::string::npos) << layout << language;
      EXPECT_NE(html.find("<img src=\"images/a.jpg\""), std::string::npos) << layout << language;
      EXPECT_NE(html.find("<img src=\"images/b.jpg\""), std::string::npos) << layout << language;
      EXPECT_NE(html.find("</html>"), std::string::npos);
    }
  }
}

TEST_F(Cli, SingleFileOutputsHoldThePageAndItsPictures) {
  ASSERT_NO_FATAL_FAILURE(MakeOutputPage());

  const CliRun chm = Call({"output", Page(), "chm"});
  ASSERT_EQ(chm.exit, 0) << chm.err;
  EXPECT_EQ(chm.out, work / "out/Q7/Q7.chm\n");
  // This needs extract_chmLib from chmlib on PATH. It unpacks the CHM, so its page and picture can
  // be compared byte for byte.
  const std::string extract =
      "extract_chmLib '" + (work / "out/Q7/Q7.chm") + "' '" + (work / "x") + "' >/dev/null";
  ASSERT_EQ(std::system(extract.c_str()), 0);
  EXPECT_EQ(test::ReadBytes(work / "x/a.jpg"), test::ReadBytes(work / "a.jpg"));
  // Inside the CHM the page is tmpfile.htm, and it refers to a.jpg at the archive's root. No
  // images folder is left beside the CHM.
  EXPECT_NE(test::ReadBytes(work / "x/tmpfile.htm").find("<img src=\"a.jpg\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(work / "out/Q7/images"));

  const CliRun mht = Call({"output", Page(), "mht"});
  ASSERT_EQ(mht.exit, 0) << mht.err;
  // The MHT is named after the page's .htm with ".mht" appended, and no loose .htm stays behind.
  EXPECT_EQ(mht.out, work / "out/Q7/Q7.htm.mht\n");
  EXPECT_FALSE(std::filesystem::exists(work / "out/Q7/Q7.htm"));
  EXPECT_TRUE(
      std::filesystem::exists(work / "out/Q7/Q7.chm"));  // an earlier output of another kind stays
}

TEST_F(Cli, PicturesAndPdfWithoutADisplay) {
  ASSERT_NO_FATAL_FAILURE(MakeOutputPage());

  const CliRun jpg = Call({"output", Page(), "jpg"});
  ASSERT_EQ(jpg.exit, 0) << jpg.err;
  EXPECT_EQ(jpg.out, work / "out/Q7/Q7.jpg\n");
  // ReadPictureSize returns an empty optional when the file is no readable picture; ASSERT_TRUE
  // stops the test before the dereference.
  const auto size = ReadPictureSize(work / "out/Q7/Q7.jpg");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1272);  // a 1280-pixel desktop less 8
  EXPECT_GT(size->height, 300);
  // Only the picture: the page and its pictures it was drawn from were made elsewhere.
  EXPECT_FALSE(std::filesystem::exists(work / "out/Q7/Q7.htm"));
  EXPECT_FALSE(std::filesystem::exists(work / "out/Q7/images"));

  const CliRun pdf = Call({"output", Page(), "pdf"});
  ASSERT_EQ(pdf.exit, 0) << pdf.err;
  EXPECT_EQ(pdf.out, work / "out/Q7/Q7.pdf\n");

  test::WriteLines(work / "册.pgs",
                   NewBookLines(BookSettings{.name = "样品册", .output = work / "out"}));
  ASSERT_EQ(Call({"book-add", work / "册.pgs", Page()}).exit, 0);
  const CliRun book = Call({"book", work / "册.pgs", "pdf"});
  ASSERT_EQ(book.exit, 0) << book.err;
  // The book's output folder takes the book file's name (册), while the PDF takes the book's own
  // name (样品册).
  EXPECT_EQ(book.out, work / "out/册/样品册.pdf\n");  // named after the book, not its pages
  EXPECT_TRUE(std::filesystem::exists(work / "out/册/样品册.pdf"));
  EXPECT_FALSE(std::filesystem::exists(work / "out/册/images"));
  EXPECT_FALSE(std::filesystem::exists(work / "out/册/index.htm"));
}

// The page kept in its own output folder with its photos in images/: the pictures and
// the PDF join them, and nothing of the user's goes. A book with nothing to draw fails.
TEST_F(Cli, PicturesAndPdfBesideThePageInItsOwnFolder) {
  CopyShippedData(app.path());
  const std::string dir = work / "out/Q7/";
  test::MakeFolder(dir + "images/sub");
  test::WriteJpeg(dir + "images/IMG_0001.jpg", 64, 48);
  test::WriteBytes(dir + "images/sub/notes.txt", "mine");
  const std::string page = dir + "Q7.pgt";
  ASSERT_EQ(Call({"new", page}).exit, 0);
  ASSERT_EQ(Call({"import", page, dir + "images/IMG_0001.jpg"}).exit, 0);
  ASSERT_EQ(Call({"set", page, "{Catalog编号}", "Q7"}).exit, 0);
  ASSERT_EQ(Call({"set", page, "{输出目录}", work / "out"}).exit, 0);
  // Snapshots taken before the outputs, compared after each one to show the page and photo bytes
  // untouched.
  const std::string pageBytes = test::ReadBytes(page);
  const std::string photo = test::ReadBytes(dir + "images/IMG_0001.jpg");
  for (const char* kind : {"jpg", "pdf"}) {
    const CliRun run = Call({"output", page, kind});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, dir + "Q7." + kind + "\n");
    EXPECT_EQ(test::ReadBytes(page), pageBytes) << kind;
    EXPECT_EQ(test::ReadBytes(dir + "images/IMG_0001.jpg"), photo) << kind;
    EXPECT_EQ(test::ReadBytes(dir + "images/sub/notes.txt"), "mine") << kind;
  }

  test::WriteBytes(work / "说明.doc", std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, '\0'));
  test::WriteLines(work / "册.pgs",
                   NewBookLines(BookSettings{.name = "样品册", .output = work / "out"}));
  // The book's only entry is a .doc, which gives nothing to draw, so "book pdf" has to fail.
  ASSERT_EQ(Call({"book-add", work / "册.pgs", work / "说明.doc"}).exit, 0);
  const CliRun book = Call({"book", work / "册.pgs", "pdf"});
  // Failure leaves stdout empty and writes no PDF.
  EXPECT_EQ(book.exit, 1);
  EXPECT_EQ(book.out, "");
  EXPECT_NE(book.err.find("目录册中没有可以转换为图片的文件，没有生成PDF。"), std::string::npos)
      << book.err;
  EXPECT_FALSE(std::filesystem::exists(work / "out/册/样品册.pdf"));
}

// What needs Qt is in modules loaded only by the commands that use them: a program
// without them beside it does everything else, and says what is missing when asked
// for a picture or a text on one.
TEST_F(Cli, TheModulesAreLoadedOnlyByTheCommandsThatUseThem) {
  MakeOutputPage();
  test::MakeFolder(work / "bin");
  std::filesystem::copy_file(PAGORA_CLI, work / "bin/pagora-cli");
  std::filesystem::permissions(work / "bin/pagora-cli", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  // Call uses this field as argv[0], so every later call runs the lone copy in work/bin.
  program = work / "bin/pagora-cli";
  const CliRun items = Call({"items", Page()});
  EXPECT_EQ(items.exit, 0) << items.err;
  EXPECT_NE(items.out.find("a.jpg"), std::string::npos);
  const CliRun html = Call({"output", Page(), "html"});
  EXPECT_EQ(html.exit, 0) << html.err;
  const CliRun pdf = Call({"output", Page(), "pdf"});
  // html works without the modules; pdf and annotate fail with exit 1 and name the library they
  // could not load.
  EXPECT_EQ(pdf.exit, 1);
  EXPECT_NE(pdf.err.find("[错误] 无法加载网页渲染组件（libpagora_render.so）："), std::string::npos)
      << pdf.err;
  EXPECT_FALSE(std::filesystem::exists(work / "out/Q7.pdf"));
  const CliRun annotate = Call({"annotate", Page(), "--text", "10,10,样品"});
  EXPECT_EQ(annotate.exit, 1);
  EXPECT_NE(annotate.err.find("[错误] 无法加载图片写字组件（libpagora_annotate.so）："),
            std::string::npos)
      << annotate.err;
}

TEST_F(Cli, ImportTableWritesAPriceListIntoThePage) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) test::WriteJpeg(work / name, 16, 16);
  ASSERT_EQ(Call({"import", Page(), work / "a.jpg", work / "b.jpg"}).exit, 0);
  // Numbers are taken from picture names, giving items a and b the numbers "a" and "b".
  ASSERT_EQ(Call({"fill", Page(), "number-from-picture"}).exit, 0);
  // Saved by a spreadsheet on Chinese Windows: the code page, CR LF.
  test::WriteBytes(work / "价格表.csv",
                   EncodeGb18030("图片,单价,名称\r\nB.JPG,8.80,玻璃瓶\r\nc.jpg,2.00,新品\r\nz.jpg,1,无\r\n"));
  // The key column matches picture file names without regard to case, so B.JPG updates item 2.
  // Rows count from the heading as row 1: c.jpg (row 3) becomes new item 3, and z.jpg (row 4) is
  // reported as unmatched.
  const CliRun run = Call({"import-table", Page(), work / "价格表.csv", "--key", "picture"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err,
            "[从表格导入资料] 已更新 1 个商品，新增 1 个商品。表格中第 4 行没有对应的商品。\n");
  const CliRun items = Call({"items", Page()});
  EXPECT_NE(items.out.find("2\t" + (work / "b.jpg") + "\tb\t玻璃瓶\t8.80\t"), std::string::npos) << items.out;
  EXPECT_NE(items.out.find("3\t" + (work / "c.jpg") + "\t\t新品\t2.00\t"), std::string::npos) << items.out;
  // An unknown --key value is a usage error.
  EXPECT_EQ(Call({"import-table", Page(), work / "价格表.csv", "--key", "size"}).exit, 2);

  // A title above the headings, and 备注 read as the description when the user says so.
  test::WriteBytes(work / "备注.csv",
                   EncodeGb18030("2027春季报价,,\r\n编号,单价(元),备注\r\nb,9.90元,新款\r\n"));
  // The title on row 1 is skipped and reported; the headings sit on row 2. 编号 matches item 2 by
  // its number "b". "9.90元" is stored as 9.90, and --map routes the 备注 column into the
  // description.
  const CliRun mapped = Call({"import-table", Page(), work / "备注.csv", "--map", "备注=description"});
  EXPECT_EQ(mapped.err, "[从表格导入资料] 已更新 1 个商品，新增 0 个商品。表格前 1 行是标题，没有导入。\n");
  EXPECT_NE(Call({"items", Page()}).out.find("\t9.90\t"), std::string::npos);
  EXPECT_NE(Call({"items", Page()}).out.find("新款"), std::string::npos);
  // An unknown field name in --map is a usage error.
  EXPECT_EQ(Call({"import-table", Page(), work / "备注.csv", "--map", "备注=colour"}).exit, 2);
}

TEST_F(Cli, FillSwapAndMove) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) test::WriteJpeg(work / name, 16, 16);
  ASSERT_EQ(Call({"import", Page(), work / "a.jpg", work / "b.jpg", work / "c.jpg"}).exit, 0);
  EXPECT_EQ(Call({"fill", Page(), "number-prefix", "HX-/100", "--row", "7"}).exit, 0);
  EXPECT_EQ(Call({"fill", Page(), "price", "10"}).exit, 0);
  // Price 10 times factor 1.35 gives 13.5, written with two decimals as 13.50.
  EXPECT_EQ(Call({"fill", Page(), "price-factor", "1.35"}).exit, 0);
  EXPECT_EQ(Call({"fill", Page(), "name-from-picture"}).exit, 0);
  // Item 3 (c) moves to the front, so the order becomes c, a, b.
  EXPECT_EQ(Call({"move", Page(), "3", "1"}).exit, 0);
  // With --pictures only the pictures trade places: item 2 keeps name "a" and no number, and takes
  // b.jpg; item 3 keeps HX-101 and name "b", and takes a.jpg.
  EXPECT_EQ(Call({"swap", Page(), "2", "3", "--pictures"}).exit, 0);
  EXPECT_EQ(Call({"items", Page()}).out, "1\t" + (work / "c.jpg") + "\tHX-102\tc\t13.50\t\t\t\t\n" +
                                             "2\t" + (work / "b.jpg") + "\t\ta\t13.50\t\t\t\t\n" +
                                             "3\t" + (work / "a.jpg") +
                                             "\tHX-101\tb\t13.50\t\t\t\t\n");
  const CliRun bad = Call({"fill", Page(), "price-factor", "x"});
  EXPECT_EQ(bad.exit, 1);
  // A non-numeric factor fails with exit 1 and a message, not as a usage error.
  EXPECT_EQ(bad.err, "[无效数字] 必须输入有效的数字。\n");
  EXPECT_EQ(Call({"swap", Page(), "1", "9"}).err, "[交换资料] 资料序号不存在\n");
  EXPECT_EQ(Call({"fill", Page(), "frob"}).exit, 2);

  test::WriteLines(work / "b.pgs", {"Catalog_name=b", "{$Files}", "p.pgt"});
  // The book lists p.pgt relative to itself. Search ignores case by default, so "hx-10" matches
  // HX-101; found pages go to stdout and the count goes to stderr.
  const CliRun found = Call({"search", "hx-10", "--book", work / "b.pgs"});
  EXPECT_EQ(found.out, Page() + "\n");
  EXPECT_EQ(found.err, "[完毕] 搜索完毕，一共搜索了 1 个文件\n");
  // With --case, "hx-10" no longer matches, and finding nothing is exit 1.
  EXPECT_EQ(Call({"search", "hx-10", "--case", "--book", work / "b.pgs"}).exit, 1);
}

TEST_F(Cli, AnnotateWritesCopiesTheItemsThenUse) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  for (const char* name : {"IMG_0001.JPG", "logo.gif", "茶杯.jpg"}) {
    if (std::string(name).ends_with(".gif")) {
      test::WriteGif(work / name, 16, 16);
    } else {
      test::WriteJpeg(work / name, 200, 100);
    }
  }
  ASSERT_EQ(Call({"import", Page(), work / "IMG_0001.JPG", work / "logo.gif", work / "茶杯.jpg"})
                .exit, 0);
  ASSERT_EQ(Call({"fill", Page(), "price", "9.90"}).exit, 0);
  // {当前价格} in the text is a setting name in braces; each item's price was set to 9.90 just before.
  const CliRun run = Call({"annotate", Page(), "--size", "400,200", "--text", "20,10,{当前价格}",
                           "--font", "WenQuanYi Zen Hei,12"});
  EXPECT_EQ(run.exit, 0) << run.err;
  // The copies are what the items use now; the GIF's copy is a JPEG named so, and the
  // GIF stays as it was.
  const std::string gif = test::ReadBytes(work / "logo.gif");
  // stdout lists each item with its new picture. JPEGs get "(2)" after the stem, and the GIF's
  // copy takes the stem with .jpg.
  EXPECT_EQ(run.out, "1\t" + (work / "IMG_0001(2).JPG") + "\n2\t" + (work / "logo.jpg") + "\n3\t" +
                         (work / "茶杯(2).jpg") + "\n");
  EXPECT_EQ(test::ReadBytes(work / "logo.gif"), gif);
  EXPECT_TRUE(run.err.ends_with("操作完成！\n")) << run.err;
  // A 200 x 100 picture keeps its width of 200 under --size 400,200.
  EXPECT_EQ(ReadPictureSize(work / "茶杯(2).jpg")->width, 200);
  const std::string items = Call({"items", Page()}).out;
  EXPECT_NE(items.find(work / "茶杯(2).jpg"), std::string::npos);
  EXPECT_NE(items.find(work / "logo.jpg"), std::string::npos);

  // A picture that cannot be read stops the run; the copies made before it stay in use.
  test::WriteBytes(work / "broken.jpg", "not a picture");
  // broken.jpg is imported as item 4 even though it is no picture; the failure only comes when
  // annotate reads it.
  ASSERT_EQ(Call({"import", Page(), work / "broken.jpg"}).exit, 0);
  const CliRun stopped = Call({"annotate", Page(), "--size", "400,200", "--text", "1,1,x"});
  EXPECT_EQ(stopped.exit, 1);
  EXPECT_NE(stopped.err.find("图片无法读取"), std::string::npos) << stopped.err;
  // Item 1 used a copy already: its copy is a copy of that.
  EXPECT_NE(Call({"items", Page()}).out.find(work / "IMG_0001(2)(2).JPG"), std::string::npos);

  struct Bad {
    std::vector<std::string> args;
  };
  // Each case is rejected as usage (2): no --size, no --text, text without coordinates, empty
  // text, a negative coordinate, and a font size of 0.
  for (const Bad& bad : {Bad{{"annotate", Page(), "--text", "1,1,x"}},          // no --size
                         Bad{{"annotate", Page(), "--size", "4,2"}},             // no text
                         Bad{{"annotate", Page(), "--size", "4,2", "--text", "x"}},
                         Bad{{"annotate", Page(), "--size", "4,2", "--text", "1,1,"}},
                         Bad{{"annotate", Page(), "--size", "4,2", "--text", "-5,1,x"}},
                         Bad{{"annotate", Page(), "--size", "4,2", "--text", "1,1,x",
                              "--font", "Sans,0"}}}) {
    EXPECT_EQ(Call(bad.args).exit, 2) << bad.args.back();
  }
}

TEST_F(Cli, DamagedPageLoadsWhatItCanAndSays) {
  test::WriteBytes(Page(),
                   "PGT FILE TYPE 3.0\r\n{Catalog\xB1\xE0\xBA\xC5}=Q\xFF\r\n{$1}\r\n{$PID}=7");
  const CliRun run = Call({"get", Page(), "{Catalog编号}"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.out, "Q\uF7FF\n");  // the byte is kept, shown as a private-use character
  EXPECT_NE(run.err.find("第2行含有无法识别的字符"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("保存时原样保留"), std::string::npos) << run.err;
}

// A page written by the Windows version: the euro byte, GBK text and a byte that is
// no character. A change elsewhere leaves every other line's bytes as they were.
TEST_F(Cli, UnchangedLinesKeepTheirBytes) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  ASSERT_EQ(Call({"field", Page(), "1", "name", "杯子"}).exit, 0);
  std::string bytes = test::ReadBytes(Page());
  const std::string price =
      "{$PPRICE}=\xB5\xA5\xBC\xDB\xA3\xBA!:\x80"
      "12";  // 单价：!:€12
  const std::string spec = "{$PSERIAL}=\xB9\xE6\xB8\xF1\xA3\xBA!:A\xFF\xA2\xE3";
  // Only the value parts are replaced in place; every other byte of the page stays as "new" and
  // "field" wrote it.
  bytes.replace(bytes.find("{$PPRICE}="), std::string("{$PPRICE}=").size(), price);
  bytes.replace(bytes.find("{$PSERIAL}="), std::string("{$PSERIAL}=").size(), spec);
  test::WriteBytes(Page(), bytes);
  // The single byte 0x80 reads back as the euro sign.
  EXPECT_EQ(Call({"items", Page()}).out.find("€12") != std::string::npos, true);

  ASSERT_EQ(Call({"field", Page(), "1", "unit", "个"}).exit, 0);
  const std::string after = test::ReadBytes(Page());
  // Changing the unit rewrites the page, yet the hand-made price and spec lines keep their bytes,
  // including 0xFF and the two-byte euro.
  EXPECT_NE(after.find(price + "\r\n"), std::string::npos);
  EXPECT_NE(after.find(spec + "\r\n"), std::string::npos);
  // The new unit line is written in GBK, with its label before "!:".
  EXPECT_NE(after.find("{$PUNIT}=\xB5\xA5\xCE\xBB\xA3\xBA!:\xB8\xF6\r\n"), std::string::npos);
  // And a euro typed here is written as the Windows version writes it.
  ASSERT_EQ(Call({"field", Page(), "1", "price", "€5"}).exit, 0);
  EXPECT_NE(test::ReadBytes(Page()).find("!:\x80"
                                         "5\r\n"),
            std::string::npos);
}

// Values with line breaks: a field keeps them as "<br>", a setting refuses them.
TEST_F(Cli, LineBreaksInValues) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  // LF and CR LF both turn into "<br>", so the three lines become one field.
  ASSERT_EQ(Call({"field", Page(), "1", "desc", "第一行\n第二行\r\n第三行"}).exit, 0);
  ASSERT_EQ(Call({"field", Page(), "1", "number", "A1"}).exit, 0);
  const CliRun items = Call({"items", Page()});
  EXPECT_NE(items.out.find("\tA1\t"), std::string::npos) << items.out;
  EXPECT_NE(items.out.find("第一行<br>第二行<br>第三行\n"), std::string::npos) << items.out;

  const std::string before = test::ReadBytes(Page());
  const CliRun set = Call({"set", Page(), "{客户名称}", "甲\n乙"});
  // A setting refuses a line break with exit 1, as it refuses a name without braces. The page's
  // bytes stay as before, which the last check confirms.
  EXPECT_EQ(set.exit, 1);
  EXPECT_EQ(set.err, "[错误] 设置“{客户名称}”的名称和值不能含有换行，名称不能含有“=”。\n");
  const CliRun bare = Call({"set", Page(), "客户名称", "甲"});
  EXPECT_EQ(bare.exit, 1);
  EXPECT_EQ(bare.err, "[错误] 设置的名称要写在大括号里，例如 {客户名称}：客户名称\n");
  EXPECT_EQ(test::ReadBytes(Page()), before);
}

// A received page package is edited in place: the value goes into the package.
TEST_F(Cli, FieldWritesIntoAPagePackage) {
  ASSERT_NO_FATAL_FAILURE(MakeOutputPage());
  const CliRun pga = Call({"output", Page(), "pga"});
  ASSERT_EQ(pga.exit, 0) << pga.err;
  // The package is taken from the pga output folder and edited under a new name, not unpacked
  // first.
  std::filesystem::copy_file(work / "out/Q7/catalog.pga", work / "got.pga");
  ASSERT_EQ(Call({"field", work / "got.pga", "1", "name", "茶杯"}).exit, 0);
  const CliRun unpacked = Call({"unpack", work / "got.pga"});
  ASSERT_EQ(unpacked.exit, 0) << unpacked.err;
  // "unpack" prints the path of the page it unpacked, here with the name written by "field".
  const std::string page = unpacked.out.substr(0, unpacked.out.size() - 1);
  EXPECT_NE(Call({"items", page}).out.find("\t茶杯\t"), std::string::npos);
}

TEST_F(Cli, UnpackRefusesAPackageItCannotOpen) {
  // index.dat names a page that the package does not contain.
  test::WriteBytes(work / "i.dat", "index=nothing.pgt\r\ntype=PGT\r\n");
  test::WriteBytes(work / "c.pgt", "PGT FILE TYPE 3.0\r\n");
  WriteZip(work / "p.pga", {{work / "i.dat", "index.dat"}, {work / "c.pgt", "catalog.pgt"}},
           nullptr);
  const CliRun run = Call({"unpack", work / "p.pga"});
  // The failure is exit 1, with nothing on stdout and the missing name quoted in the message.
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "[出错] 包文件中没有信息描述文件所指的页面文件“nothing.pgt”，文件载入失败。\n");
}

// "set" appends a setting the page lacks after the blocks; "repair" keeps it.
TEST_F(Cli, SetThenRepairKeepsTheValue) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  ASSERT_EQ(Call({"field", Page(), "1", "number", "A1"}).exit, 0);
  // A setting the page lacks is appended after the item blocks; repair must keep it and the item's
  // number.
  ASSERT_EQ(Call({"set", Page(), "{新设置}", "值"}).exit, 0);
  ASSERT_EQ(Call({"repair", Page()}).exit, 0);
  EXPECT_EQ(ReadSetting("{新设置}"), "值");
  EXPECT_NE(Call({"items", Page()}).out.find("\tA1\t"), std::string::npos);
}

}  // namespace
}  // namespace pagora
