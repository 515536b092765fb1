// Outputs that share a folder: a page and a book of one name, two pages of one number,
// two runs at once. Each catalog keeps showing its own photos, byte for byte.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "document/NewPageNumber.h"
#include "output/OutputFolder.h"
#include "generate/PageFileNumbers.h"
#include "output/OutputFixtures.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// The bytes of each picture an HTML file shows, in order (its src attributes, taken
// against the file's folder).
std::vector<std::string> PicturesShown(const std::string& html) {
  std::vector<std::string> pictures;
  const std::string text = test::ReadBytes(html);
  const std::regex source("<img src=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), source); it != std::sregex_iterator();
       ++it) {
    pictures.push_back(test::ReadBytes(FolderOf(html) + (*it)[1].str()));
  }
  return pictures;
}

// The generated pages of a book output (BOOKDIR/images/{GUID}.htm).
std::vector<std::string> BookPages(const std::string& bookDir) {
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(bookDir + "images")) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '{' && ExtensionOf(name) == ".htm") pages.push_back(entry.path().string());
  }
  return pages;
}

// Two cameras' photos of one name: page a.pgt shows camA's, the book Q1.pgs (whose
// page b.pgt shows camB's) outputs into the same folder OUT/Q1. In either order both
// catalogs show their own photo, and the second output asks nothing.
TEST(SharedFolder, APageAndABookOfOneNameKeepTheirOwnPhotos) {
  for (const bool pageFirst : {true, false}) {
    test::BookFixture f;
    test::MakeFolder(f.work / "camA");
    test::MakeFolder(f.work / "camB");
    test::MakeFolder(f.work / "out");
    test::WriteJpeg(f.work / "camA/IMG_0001.jpg", 40, 30);
    test::WriteJpeg(f.work / "camB/IMG_0001.jpg", 50, 30);
    const std::string photoA = test::ReadBytes(f.work / "camA/IMG_0001.jpg");
    const std::string photoB = test::ReadBytes(f.work / "camB/IMG_0001.jpg");

    f.WritePage(f.work / "Q1.pgt", "页面", f.work / "camA/IMG_0001.jpg");
    CatalogPage page;
    page.LoadText(f.work / "Q1.pgt");
    page.SetPath(f.work / "Q1.pgt");
    page.StoreSetting("{输出目录}", f.work / "out");
    page.SaveText(page.Path());
    f.WritePage(f.work / "b.pgt", "册中的页", f.work / "camB/IMG_0001.jpg");
    test::WriteLines(f.work / "Q1.pgs",
                     {"Catalog_name=Q1", "Catalog_Output=" + (f.work / "out"), "{$Files}", "b.pgt"});
    f.book.Load(f.work / "Q1.pgs");

    auto outputPage = [&] {
      PageFileNumbers numbers(page, f.t.context.appDir, f.t.ui);
      PageGenerationRequest request;
      request.request = PageOutputRequest::Html;
      return GeneratePage(page, numbers, f.t.context, request);
    };
    std::string html;
    if (pageFirst) html = outputPage();
    ASSERT_TRUE(f.Output(BookOutputKind::Html).done);
    if (!pageFirst) html = outputPage();

    const std::string dir = f.work / "out/Q1/";
    EXPECT_EQ(html, dir + "Q1.htm");
    EXPECT_EQ(PicturesShown(html), std::vector<std::string>{photoA}) << pageFirst;
    const std::vector<std::string> bookPages = BookPages(dir);
    ASSERT_EQ(bookPages.size(), 1u);
    EXPECT_EQ(PicturesShown(bookPages[0]), std::vector<std::string>{photoB}) << pageFirst;
    EXPECT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages.front();

    // Each output again: still each its own photo, and nothing piles up.
    const size_t files = std::distance(fs::recursive_directory_iterator(dir), {});
    html = outputPage();
    ASSERT_TRUE(f.Output(BookOutputKind::Html).done);
    EXPECT_EQ(PicturesShown(html), std::vector<std::string>{photoA});
    EXPECT_EQ(PicturesShown(BookPages(dir)[0]), std::vector<std::string>{photoB});
    EXPECT_EQ(size_t(std::distance(fs::recursive_directory_iterator(dir), {})), files);
  }
}

// Two pages that have one number (pages of one day, or a number copied) output into
// one folder: the second takes the next free name, the first keeps its catalog.
TEST(SharedFolder, TwoPagesOfOneNumberKeepTheirOutputs) {
  test::BookFixture f;
  test::MakeFolder(f.work / "out");
  test::WriteJpeg(f.work / "a.jpg", 40, 30);
  test::WriteJpeg(f.work / "c.jpg", 60, 30);
  auto output = [&](const std::string& path, const std::string& picture, PageOutputRequest kind) {
    f.WritePage(path, "页", picture);
    CatalogPage page;
    page.LoadText(path);
    page.SetPath(path);
    page.StoreSetting("{Catalog编号}", "新建目录页2026-03-09");
    page.StoreSetting("{输出目录}", f.work / "out");
    page.SaveText(path);
    PageFileNumbers numbers(page, f.t.context.appDir, f.t.ui);
    PageGenerationRequest request;
    request.request = kind;
    return GeneratePage(page, numbers, f.t.context, request);
  };
  const std::string dir = f.work / "out/新建目录页2026-03-09/";
  for (const PageOutputRequest kind : {PageOutputRequest::Html, PageOutputRequest::Zip}) {
    const std::string first = output(f.work / "A.pgt", f.work / "a.jpg", kind);
    const std::string firstBytes = test::ReadBytes(first);
    const std::string second = output(f.work / "C.pgt", f.work / "c.jpg", kind);
    EXPECT_NE(second, first);
    EXPECT_EQ(test::ReadBytes(first), firstBytes);
    if (kind == PageOutputRequest::Html) {
      EXPECT_EQ(second, dir + "新建目录页2026-03-09_2.htm");
      EXPECT_EQ(PicturesShown(first), std::vector<std::string>{test::ReadBytes(f.work / "a.jpg")});
      EXPECT_EQ(PicturesShown(second), std::vector<std::string>{test::ReadBytes(f.work / "c.jpg")});
    }
    // Page A again: its own files, under their own names.
    EXPECT_EQ(output(f.work / "A.pgt", f.work / "a.jpg", kind), first);
    // Made again, A's file may carry a later time: C's next output must leave it so.
    const std::string againBytes = test::ReadBytes(first);
    // Page A out of sight (on a colleague's computer, renamed): its catalog is still
    // in use, and C's next output keeps its hands off it.
    fs::rename(f.work / "A.pgt", f.work / "A-renamed.pgt");
    EXPECT_EQ(output(f.work / "C.pgt", f.work / "c.jpg", kind), second);
    EXPECT_EQ(test::ReadBytes(first), againBytes);
    fs::rename(f.work / "A-renamed.pgt", f.work / "A.pgt");
  }
  EXPECT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages.front();
}

// New pages of one day get numbers of their own, also when the defaults file holds a
// generated number; a number of the user's own making in the defaults file is kept.
TEST(SharedFolder, NewPagesOfOneDayGetNumbersOfTheirOwn) {
  test::PageFixture f;
  auto newNumber = [&] {
    CreateNewPage(f.session.page, f.session.grid, f.t.context);
    return f.session.page.GetSetting("{Catalog编号}");
  };
  EXPECT_EQ(newNumber(), "新建目录页2026-03-09");
  EXPECT_EQ(newNumber(), "新建目录页2026-03-09-2");
  Lines defaults = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
  defaults[1] = "{Catalog编号}=新建目录页2026-01-02";  // saved as defaults weeks ago
  test::WriteLines(f.t.context.appDir + "defaultset.txt", defaults);
  EXPECT_EQ(newNumber(), "新建目录页2026-03-09-3");
  // A number of the user's own making: the first page's, then counted on; the date
  // saved with the defaults weeks ago is today's for a new page.
  defaults[1] = "{Catalog编号}=HX-Q2027-018";
  for (std::string& line : defaults) {
    if (line.rfind("{日期}=", 0) == 0) line = "{日期}=2026-01-02";
  }
  test::WriteLines(f.t.context.appDir + "defaultset.txt", defaults);
  EXPECT_EQ(newNumber(), "HX-Q2027-018");
  EXPECT_EQ(f.session.page.GetSetting("{日期}"), "2026-03-09");
  EXPECT_EQ(newNumber(), "HX-Q2027-018-2");
  EXPECT_EQ(newNumber(), "HX-Q2027-018-3");
}

// While another program writes into the output folder, an output waits for it and
// says so, then writes its own files.
TEST(SharedFolder, AnOutputWaitsForAnotherWritingTheFolder) {
  test::PageFixture f;
  test::WriteJpeg(f.work / "a.jpg", 40, 30);
  f.MakePage({f.work / "a.jpg"});
  test::MakeFolder(f.PageDir());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    const int folder = open(f.PageDir().c_str(), O_RDONLY | O_DIRECTORY);
    flock(folder, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    usleep(1500 * 1000);
    test::WriteBytes(f.PageDir() + "other.done", "");
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const std::string html = f.Output(PageOutputRequest::Html);
  EXPECT_TRUE(FileExists(f.PageDir() + "other.done"));  // the other run had finished
  EXPECT_EQ(html, f.PageDir() + "Q1.htm");
  EXPECT_NE(std::find(f.t.ui.progressCaptions.begin(), f.t.ui.progressCaptions.end(),
                      "另一个输出正在写入文件夹“" + f.PageDir() + "”，等待它完成……"),
            f.t.ui.progressCaptions.end());
  int status = 0;
  waitpid(other, &status, 0);
}

// A disk that fills while the photos are copied: the message names the file being
// written, not the user's photo, and the run leaves no folder or record behind.
TEST(SharedFolder, AFullDiskNamesTheFileBeingWrittenAndLeavesNothing) {
  test::PageFixture f;
  test::MakeFolder(f.work / "pics");
  test::WriteJpeg(f.work / "pics/p3.jpg", 3000, 2000);
  ASSERT_GT(fs::file_size(f.work / "pics/p3.jpg"), 16u << 10);
  f.MakePage({f.work / "pics/p3.jpg"});
  const std::string messageFile = f.work / "message";
  const pid_t child = fork();
  if (child == 0) {
    // Files may not grow past 16 KB: the photo's copy runs out of room.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 << 10, 16 << 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    test::WriteBytes(messageFile, test::ThrownMessage([&] { f.Output(PageOutputRequest::Html); }));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const std::string message = test::ReadBytes(messageFile);
  EXPECT_EQ(message.rfind("无法写入文件“" + f.PageDir() + "images/p3.jpg”：", 0), 0u) << message;
  EXPECT_EQ(message.find(f.work / "pics"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(f.PageDir() + "images"));
  EXPECT_FALSE(fs::exists(f.PageDir() + OutputFolder::kRecordName));
}

}  // namespace
}  // namespace pagora
