// Outputs beside the user's own files: the folder layouts users really have (the page
// kept in its own output folder, a book's pages in the book's output folder, camera
// names repeated across folders) come out of every output kind untouched.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "editor/PackageFlows.h"
#include "editor/PageFlows.h"
#include "editor/SaveFlows.h"
#include "output/GeneratePage.h"
#include "output/OutputFolder.h"
#include "output/BookOutput.h"
#include "output/OutputFixtures.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

using Snapshot = std::map<std::string, std::string>;  // relative path -> bytes

// Every file below `folder` but the program's record, with its bytes.
Snapshot FilesOf(const std::string& folder) {
  Snapshot files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == OutputFolder::kRecordName) continue;
    files[fs::relative(entry.path(), folder).string()] = test::ReadBytes(entry.path().string());
  }
  return files;
}

// Every file of `before` is still there with the same bytes.
void ExpectKept(const Snapshot& before, const std::string& folder, const std::string& what) {
  const Snapshot after = FilesOf(folder);
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    ASSERT_NE(found, after.end()) << what << ": " << name << " is gone";
    EXPECT_EQ(found->second, bytes) << what << ": " << name << " changed";
  }
}

using test::BookFixture;
using test::PageFixture;

struct PageKind {
  const char* name;
  PageOutputRequest request;
};
const PageKind kPageKinds[] = {
    {"html", PageOutputRequest::Html},   {"zip", PageOutputRequest::Zip},
    {"mht", PageOutputRequest::Mht},     {"chm", PageOutputRequest::Chm},
    {"pga", PageOutputRequest::Package},
};

// The page saved in its own output folder with its photos in images/ (and a file of
// the user's in a subfolder there), output as every kind, twice.
TEST(OutputSafety, PageKeptInItsOwnOutputFolderKeepsEveryFile) {
  for (const PageKind& kind : kPageKinds) {
    PageFixture f;
    const std::string dir = f.PageDir();
    test::MakeFolder(dir + "images/sub");
    test::WriteJpeg(dir + "images/IMG_0001.jpg", 40, 30);
    test::WriteJpeg(dir + "images/IMG_0002.jpg", 50, 30);
    test::WriteBytes(dir + "images/sub/notes.txt", "mine");
    f.MakePage({dir + "images/IMG_0001.jpg", dir + "images/IMG_0002.jpg"});
    f.session.page.SaveText(dir + "Q1.pgt");
    f.session.page.SaveText(dir + "catalog.pgt");
    const Snapshot before = FilesOf(dir);
    ASSERT_EQ(before.size(), 5u);
    for (int run = 1; run <= 2; ++run) {
      const std::string made = f.Output(kind.request);
      ASSERT_FALSE(made.empty()) << kind.name;
      ExpectKept(before, dir, kind.name);
    }
    EXPECT_TRUE(f.t.ui.messages.empty()) << kind.name << ": " << f.t.ui.messages.front();
  }
}

// The unpacked package from the page settings writes catalog.pgt: over the user's page
// of that name only when the user says so.
TEST(OutputSafety, UnpackedPackageAsksBeforeReplacingTheUsersCatalogPage) {
  PageFixture f;
  const std::string dir = f.PageDir();
  test::MakeFolder(dir + "images");
  test::WriteJpeg(dir + "images/IMG_0001.jpg", 40, 30);
  f.MakePage({dir + "images/IMG_0001.jpg"});
  f.session.page.StoreSetting("{输出方式}", "PGA(Catalog包文件)");
  f.session.page.SaveText(dir + "catalog.pgt");
  const Snapshot before = FilesOf(dir);
  f.t.ui.answers.push_back(Answer::No);
  f.Output(PageOutputRequest::FromSettings);
  EXPECT_EQ(f.t.ui.messages,
            (std::vector<std::string>{
                "[确认文件替换] 此文件夹已经包含一个名为“catalog.pgt”的文件。\n要替换它吗？"}));
  ExpectKept(before, dir, "pga source");
  const Lines portable = ReadTextFileStrict(dir + "catalog_2.pgt");
  EXPECT_NE(std::find(portable.begin(), portable.end(), "{$IMG}=images\\IMG_0001.jpg"),
            portable.end());
}

// An HTML output's page keeps its pictures whatever is output after it.
TEST(OutputSafety, LaterOutputsLeaveAnHtmlOutputWhole) {
  PageFixture f;
  test::MakeFolder(f.work / "photos");
  test::WriteJpeg(f.work / "photos/IMG_0001.jpg", 40, 30);
  f.MakePage({f.work / "photos/IMG_0001.jpg"});
  ASSERT_EQ(f.Output(PageOutputRequest::Html), f.PageDir() + "Q1.htm");
  const Snapshot html = FilesOf(f.PageDir());
  ASSERT_EQ(html.count("images/IMG_0001.jpg"), 1u);
  for (const PageKind& kind : kPageKinds) {
    if (kind.request == PageOutputRequest::Html) continue;
    ASSERT_FALSE(f.Output(kind.request).empty()) << kind.name;
    ExpectKept(html, f.PageDir(), kind.name);
  }
  EXPECT_TRUE(f.t.ui.messages.empty());
}

// Cameras name their photos alike: two folders' IMG_0001.jpg stay two pictures, and a
// photo used twice is copied once.
struct AlikeNames : PageFixture {
  AlikeNames() {
    test::MakeFolder(work / "a");
    test::MakeFolder(work / "b");
    test::WriteJpeg(work / "a/IMG_0001.jpg", 40, 30);
    test::WriteJpeg(work / "b/IMG_0001.jpg", 60, 30);
    MakePage({work / "a/IMG_0001.jpg", work / "b/IMG_0001.jpg", work / "a/IMG_0001.jpg"});
  }
  std::string A() const { return test::ReadBytes(work / "a/IMG_0001.jpg"); }
  std::string B() const { return test::ReadBytes(work / "b/IMG_0001.jpg"); }
};

TEST(OutputSafety, AlikeNamedPhotosStayApartInHtml) {
  AlikeNames f;
  const std::string made = f.Output(PageOutputRequest::Html);
  const Lines html = ReadTextFileStrict(made);
  ASSERT_EQ(html.size(), 5u);
  EXPECT_NE(html[1].find("<img src=\"images/IMG_0001.jpg\""), std::string::npos);
  EXPECT_NE(html[2].find("<img src=\"images/IMG_0001_2.jpg\""), std::string::npos);
  EXPECT_NE(html[3].find("<img src=\"images/IMG_0001.jpg\""), std::string::npos);
  const Snapshot files = FilesOf(f.PageDir());
  EXPECT_EQ(files, (Snapshot{{"Q1.htm", test::ReadBytes(made)},
                             {"images/IMG_0001.jpg", f.A()},
                             {"images/IMG_0001_2.jpg", f.B()}}));
  EXPECT_TRUE(f.t.ui.messages.empty());
}

TEST(OutputSafety, AlikeNamedPhotosStayApartInZipChmAndMht) {
  AlikeNames f;
  const std::string zip = f.Output(PageOutputRequest::Zip);
  ASSERT_GE(ExtractZip(zip, f.work / "zip/"), 3);
  EXPECT_EQ(test::ReadBytes(f.work / "zip/images/IMG_0001.jpg"), f.A());
  EXPECT_EQ(test::ReadBytes(f.work / "zip/images/IMG_0001_2.jpg"), f.B());
  EXPECT_FALSE(fs::exists(f.work / "zip/images/IMG_0001_3.jpg"));

  const std::string chm = f.Output(PageOutputRequest::Chm);
  const std::string extract = "extract_chmLib '" + chm + "' '" + (f.work / "chm") + "' >/dev/null";
  ASSERT_EQ(std::system(extract.c_str()), 0);
  EXPECT_EQ(test::ReadBytes(f.work / "chm/IMG_0001.jpg"), f.A());
  EXPECT_EQ(test::ReadBytes(f.work / "chm/IMG_0001_2.jpg"), f.B());
  EXPECT_NE(test::ReadBytes(f.work / "chm/tmpfile.htm").find("<img src=\"IMG_0001_2.jpg\""),
            std::string::npos);

  const std::string mht = test::ReadBytes(f.Output(PageOutputRequest::Mht));
  const std::string location = "Content-Location: http://catalog.pagora.local/images/";
  EXPECT_NE(mht.find(location + "IMG_0001.jpg\r\n"), std::string::npos);
  EXPECT_NE(mht.find(location + "IMG_0001_2.jpg\r\n"), std::string::npos);
  EXPECT_EQ(mht.find(location + "IMG_0001_3.jpg\r\n"), std::string::npos);
  EXPECT_TRUE(f.t.ui.messages.empty());
}

// A different file of the user's under a picture's name: asked once; No keeps it and
// the page takes the next name, Yes replaces it.
TEST(OutputSafety, TheReplaceQuestionComesOnlyForTheUsersOwnFile) {
  AlikeNames f;
  test::MakeFolder(f.PageDir() + "images");
  test::WriteBytes(f.PageDir() + "images/IMG_0001.jpg", "the user's own");
  f.t.ui.answers.push_back(Answer::No);
  const std::string made = f.Output(PageOutputRequest::Html);
  EXPECT_EQ(f.t.ui.messages,
            (std::vector<std::string>{
                "[确认文件替换] 此文件夹已经包含一个名为“IMG_0001.jpg”的文件。\n要替换它吗？"}));
  EXPECT_EQ(test::ReadBytes(f.PageDir() + "images/IMG_0001.jpg"), "the user's own");
  EXPECT_EQ(test::ReadBytes(f.PageDir() + "images/IMG_0001_2.jpg"), f.A());
  EXPECT_EQ(test::ReadBytes(f.PageDir() + "images/IMG_0001_3.jpg"), f.B());
  EXPECT_NE(ReadTextFileStrict(made)[1].find("images/IMG_0001_2.jpg"), std::string::npos);

  // Its own copies are the program's: a second run asks only about the user's file.
  f.t.ui.messages.clear();
  f.t.ui.answers.push_back(Answer::Yes);
  f.Output(PageOutputRequest::Html);
  EXPECT_EQ(f.t.ui.messages.size(), 1u);
  EXPECT_EQ(test::ReadBytes(f.PageDir() + "images/IMG_0001.jpg"), f.A());
}

// An output stopped midway (here by "取消" to replacing the user's own page of that
// name) takes back the pictures it had already put there.
TEST(OutputSafety, AStoppedOutputTakesBackWhatItAdded) {
  AlikeNames f;
  test::MakeFolder(f.PageDir());
  test::WriteBytes(f.PageDir() + "Q1.htm", "the user's own page");
  const Snapshot before = FilesOf(f.PageDir());
  f.t.ui.answers = {Answer::Cancel};
  EXPECT_THROW(f.Output(PageOutputRequest::Html), Cancelled);  // said as information, not as an error
  EXPECT_EQ(FilesOf(f.PageDir()), before);
}

// A record whose "temp" lines name the user's photo (edited by hand, damaged, written
// by another program) removes only what is truly a temporary file of ours: the partial
// files of a killed output, however fresh, since an output holding the folder's lock
// is the only one writing there.
TEST(OutputSafety, ARecordNamingAUsersFileAsTemporaryLeavesIt) {
  test::TempDir dir;
  const std::string folder = dir / "out/";
  test::MakeFolder(folder);
  test::WriteBytes(folder + "IMG_0001.jpg", "the user's photo");
  test::WriteBytes(folder + ".IMG_0002.jpg.tmp-Ab12Cd", "a half-written copy");
  test::WriteBytes(folder + ".IMG_0003.jpg.tmp-Ef34Gh", "a copy being written when it was killed");
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"IMG_0001.jpg", ".IMG_0002.jpg.tmp-Ab12Cd"}) fs::last_write_time(folder + name, hourAgo);
  test::WriteLines(folder + OutputFolder::kRecordName,
                   {"temp\t0\t0\tIMG_0001.jpg", "temp\t0\t0\t.IMG_0002.jpg.tmp-Ab12Cd",
                    "temp\t0\t0\t.IMG_0003.jpg.tmp-Ef34Gh", "html\t9\t9\timages/产品029.jpg"});
  // Killed before the record named it: a copy of an output's picture made again.
  test::MakeFolder(folder + "images");
  test::WriteBytes(folder + "images/.产品029.jpg.tmp-mQs2og", "");
  // A page the user is saving in this folder right now: its file is no output's.
  test::WriteBytes(folder + ".报价.pgt.tmp-Zz99Yy", "a page being saved");
  test::ScriptedUi ui;
  OutputFolder output(folder, "html", "", ui);
  EXPECT_TRUE(std::filesystem::exists(folder + "IMG_0001.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder + ".IMG_0002.jpg.tmp-Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(folder + ".IMG_0003.jpg.tmp-Ef34Gh"));
  EXPECT_FALSE(std::filesystem::exists(folder + "images/.产品029.jpg.tmp-mQs2og"));
  EXPECT_TRUE(std::filesystem::exists(folder + ".报价.pgt.tmp-Zz99Yy"));
}

// A write that fails names the file being made, never our temporary file or the
// folder's record, which the clerk has never heard of.
TEST(OutputSafety, AFailedWriteNamesTheFileBeingMade) {
  test::TempDir dir;
  const std::string folder = dir / "out/";
  test::MakeFolder(folder + OutputFolder::kRecordName);  // the record cannot be written
  test::WriteBytes(dir / "made.zip", "zip");
  test::ScriptedUi ui;
  OutputFolder output(folder, "html", "", ui);
  for (const auto& [what, write] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"Q1.htm", [&] { output.Write("Q1.htm", {"<p>"}); }},
           {"Q1.zip", [&] { output.MoveIn(dir / "made.zip", "Q1.zip"); }}}) {
    const std::string message = test::ThrownMessage(write);
    EXPECT_TRUE(StartsWith(message, "无法写入文件“" + folder + what + "”：")) << message;
    EXPECT_EQ(message.find(".pagora-output"), std::string::npos) << message;
    EXPECT_EQ(message.find(".tmp-"), std::string::npos) << message;
  }
}

struct BookKind {
  const char* name;
  BookOutputKind kind;
};
const BookKind kBookKinds[] = {
    {"html", BookOutputKind::Html},   {"zip", BookOutputKind::Zip},
    {"chm", BookOutputKind::Chm},     {"mht", BookOutputKind::Mht},
    {"pga", BookOutputKind::Package}, {"preview", BookOutputKind::Preview},
};

TEST(OutputSafety, BookWithItsPagesInItsOutputFolderKeepsThem) {
  for (const BookKind& kind : kBookKinds) {
    BookFixture f;
    const std::string dir = f.work / "out/b/";
    test::MakeFolder(dir + "images/sub");
    test::WriteJpeg(dir + "images/cup.jpg", 40, 30);
    test::WriteBytes(dir + "images/sub/x.txt", "mine");
    f.WritePage(dir + "p1.pgt", "第1页", "images\\cup.jpg");
    f.WritePage(dir + "p2.pgt", "第2页", "images\\cup.jpg");
    test::WriteLines(dir + "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                     "{$Files}", "p1.pgt", "p2.pgt"});
    f.book.Load(dir + "b.pgs");
    const Snapshot before = FilesOf(dir);
    for (int run = 1; run <= 2; ++run) {
      const BookOutputResult result = f.Output(kind.kind);
      ASSERT_TRUE(result.done) << kind.name;
      ExpectKept(before, dir, kind.name);
    }
    EXPECT_TRUE(f.t.ui.messages.empty()) << kind.name << ": " << f.t.ui.messages.front();
    const Snapshot after = FilesOf(dir);
    if (kind.kind == BookOutputKind::Zip) {
      EXPECT_EQ(after.size(), before.size() + 1) << "the archive only";
      ASSERT_GE(ExtractZip(dir + "b.zip", f.work / "x/"), 6);
      EXPECT_EQ(test::ReadBytes(f.work / "x/images/cup.jpg"), before.at("images/cup.jpg"));
    }
    if (kind.kind == BookOutputKind::Html) {
      // The second output replaced the first one's pages: two pages, each named in the
      // navigation, and the frameset shows one of them.
      size_t pages = 0;
      const std::string left = test::ReadBytes(dir + "images/left.htm");
      for (const auto& [name, bytes] : after) {
        if (name.rfind("images/{", 0) != 0) continue;
        ++pages;
        EXPECT_NE(left.find(name.substr(7)), std::string::npos) << name;
      }
      EXPECT_EQ(pages, 2u);
    }
  }
}

// A book called "Documents" that outputs into the home folder: the user's Documents
// folder gets the output beside what it holds, and the user's index.htm is asked about.
TEST(OutputSafety, BookNamedLikeAFolderOfTheUsersLeavesItsFiles) {
  BookFixture f;
  const std::string home = f.work / "home/";
  test::MakeFolder(home + "Documents/images");
  test::WriteBytes(home + "Documents/index.htm", "<p>my own start page");
  test::WriteBytes(home + "Documents/images/left.htm", "<p>my own left page");
  test::WriteBytes(home + "Documents/report.doc", "report");
  test::MakeFolder(f.work / "books");
  test::MakeFolder(f.work / "books/photos");
  test::WriteJpeg(f.work / "books/photos/a.jpg", 40, 30);
  f.WritePage(f.work / "books/p1.pgt", "第1页", "photos\\a.jpg");
  test::WriteLines(f.work / "books/Documents.pgs",
                   {"Catalog_name=册", "Catalog_Output=" + home, "{$Files}", "p1.pgt"});
  f.book.Load(f.work / "books/Documents.pgs");
  const Snapshot before = FilesOf(home);

  f.t.ui.answers = {Answer::No, Answer::No};
  const BookOutputResult html = f.Output(BookOutputKind::Html);
  ASSERT_TRUE(html.done);
  EXPECT_EQ(f.t.ui.messages,
            (std::vector<std::string>{
                "[确认文件替换] 此文件夹已经包含一个名为“left.htm”的文件。\n要替换它吗？",
                "[确认文件替换] 此文件夹已经包含一个名为“index.htm”的文件。\n要替换它吗？"}));
  ExpectKept(before, home, "html");
  const std::string frameset = test::ReadBytes(home + "Documents/index_2.htm");
  EXPECT_NE(frameset.find("src=\"images/left_2.htm\""), std::string::npos);

  for (const BookKind& kind : kBookKinds) {
    if (kind.kind == BookOutputKind::Html || kind.kind == BookOutputKind::Preview) continue;
    ASSERT_TRUE(f.Output(kind.kind).done) << kind.name;
    ExpectKept(before, home, kind.name);
  }
}

// The user's own left.htm in the book's folder is an entry of the book: the menu, which
// the program calls left.htm too, takes another name and links the user's page.
TEST(OutputSafety, AnEntryNamedLikeTheMenuKeepsItsOwnLink) {
  BookFixture f;
  const std::string dir = f.work / "out/b/";
  test::MakeFolder(dir + "images");
  test::WriteBytes(dir + "images/left.htm", "<p>my page");
  f.WritePage(dir + "p.pgt", "第1页", "");
  test::WriteLines(dir + "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                   "{$Files}", "p.pgt", "images\\left.htm"});
  f.book.Load(dir + "b.pgs");
  f.t.ui.answers = {Answer::No};
  ASSERT_TRUE(f.Output(BookOutputKind::Html).done);
  EXPECT_EQ(test::ReadBytes(dir + "images/left.htm"), "<p>my page");
  const std::string menu = test::ReadBytes(dir + "images/left_2.htm");
  const size_t link = menu.find("<p><a href=\"left");
  ASSERT_NE(link, std::string::npos);
  const std::string target = menu.substr(link + 12, menu.find('"', link + 12) - link - 12);
  EXPECT_NE(target, "left_2.htm");
  EXPECT_EQ(test::ReadBytes(dir + "images/" + target), "<p>my page");
}

// A book whose files are all missing says so and makes nothing, not an empty catalog.
TEST(OutputSafety, ABookOfMissingFilesMakesNothing) {
  BookFixture f;
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                      "{$Files}", "missing1.pgt", "missing2.htm"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  std::vector<BookKind> kinds(std::begin(kBookKinds), std::end(kBookKinds));
  kinds.push_back({"xlsx", BookOutputKind::Xlsx});
  for (const BookKind& kind : kinds) {
    f.t.ui.messages.clear();
    EXPECT_FALSE(f.Output(kind.kind).done) << kind.name;
    EXPECT_EQ(f.t.ui.messages,
              (std::vector<std::string>{"[错误] 目录册中的文件都不存在，没有可以输出的内容。"}));
    EXPECT_FALSE(fs::exists(f.work / "out/b")) << kind.name;
  }
  // A book with nothing in it yet says so.
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"), "{$Files}"});
  f.book.Load(f.work / "b.pgs");
  f.t.ui.messages.clear();
  EXPECT_FALSE(f.Output(BookOutputKind::Html).done);
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[错误] 目录册中还没有文件，没有可以输出的内容。"}));
  // A quotation needs product pages: a book of web pages only has none to give.
  test::WriteBytes(f.work / "说明.htm", "<p>说明</p>");
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                      "{$Files}", "missing1.pgt", "说明.htm"});
  f.book.Load(f.work / "b.pgs");
  f.t.ui.messages.clear();
  EXPECT_FALSE(f.Output(BookOutputKind::Xlsx).done);
  EXPECT_EQ(f.t.ui.messages, (std::vector<std::string>{"[错误] 目录册中没有产品页面，没有生成Excel报价单。"}));
}

// The page packed from the page settings ("PGA(Catalog包文件)") is the unpacked package:
// its page is the result, beside the user's files.
TEST(OutputSafety, UnpackedPackageFromTheSettingsIsTheResult) {
  PageFixture f;
  test::MakeFolder(f.work / "photos");
  test::WriteJpeg(f.work / "photos/a.jpg", 40, 30);
  f.MakePage({f.work / "photos/a.jpg"});
  f.session.page.StoreSetting("{输出方式}", "PGA(Catalog包文件)");
  EXPECT_EQ(f.Output(PageOutputRequest::FromSettings), f.PageDir() + "catalog.pgt");
  EXPECT_EQ(test::ReadBytes(f.PageDir() + "images/a.jpg"),
            test::ReadBytes(f.work / "photos/a.jpg"));
}

// A failing book output changes nothing in the book's folder and leaves no work behind.
TEST(OutputSafety, AFailedBookOutputLeavesTheEarlierOutput) {
  BookFixture f;
  test::MakeFolder(f.work / "pages");
  test::WriteJpeg(f.work / "pages/a.jpg", 40, 30);
  f.WritePage(f.work / "pages/p1.pgt", "第1页", "a.jpg");
  f.WritePage(f.work / "pages/p2.pgt", "第2页", "a.jpg");
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                      "{$Files}", "pages\\p1.pgt", "pages\\p2.pgt"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  ASSERT_TRUE(f.Output(BookOutputKind::Html).done);
  const Snapshot before = FilesOf(f.work / "out/b/");

  Lines broken = ReadTextFileStrict(f.work / "pages/p2.pgt");
  broken.insert(broken.begin() + 3, "{显示框线}=abc");
  test::WriteLines(f.work / "pages/p2.pgt", broken);
  for (const BookKind& kind : kBookKinds) {
    EXPECT_THROW(f.Output(kind.kind), UserError) << kind.name;
    EXPECT_EQ(FilesOf(f.work / "out/b/"), before) << kind.name;
  }
  EXPECT_TRUE(fs::is_empty(ProgramWorkFolder(f.t.context.appDir + "tmp")));
}

// Pages called alike (a/x.pgt and b/x.pgt) stay four pages in a book package, each
// opening with its own content; "报价.春.pgt" and "报价.夏.pgt" keep their names.
TEST(OutputSafety, AlikeNamedBookPagesStayApartInABookPackage) {
  BookFixture f;
  test::MakeFolder(f.work / "a");
  test::MakeFolder(f.work / "b");
  test::WriteJpeg(f.work / "a/cup.jpg", 40, 30);
  test::WriteJpeg(f.work / "b/cup.jpg", 70, 30);
  f.WritePage(f.work / "报价.春.pgt", "春", "a\\cup.jpg");
  f.WritePage(f.work / "报价.夏.pgt", "夏", "b\\cup.jpg");
  f.WritePage(f.work / "a/x.pgt", "甲", "cup.jpg");
  f.WritePage(f.work / "b/x.pgt", "乙", "cup.jpg");
  test::WriteLines(f.work / "b.pgs",
                   {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"), "{$Files}",
                    "报价.春.pgt", "报价.夏.pgt", "a\\x.pgt", "b\\x.pgt"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  const BookOutputResult result = f.Output(BookOutputKind::Package);
  ASSERT_TRUE(result.done);

  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, result.path));
  EXPECT_EQ(session.pageList,
            (std::vector<std::string>{"报价.春.pgt", "报价.夏.pgt", "x.pgt", "x_2.pgt"}));
  const std::string folder = f.t.context.appDir + "tmp/b/";
  const std::vector<std::pair<std::string, std::string>> pages = {
      {"报价.春.pgt", "春"}, {"报价.夏.pgt", "夏"}, {"x.pgt", "甲"}, {"x_2.pgt", "乙"}};
  for (const auto& [file, title] : pages) {
    CatalogPage page;
    page.LoadText(folder + file);
    EXPECT_EQ(page.GetSetting("{Catalog名称}"), title) << file;
  }
  // Each page's picture is its own: the spring page shows a/cup.jpg, summer b/cup.jpg.
  EXPECT_NE(test::ReadBytes(folder + "报价.春.pgt").find("{$IMG}=images\\cup.jpg"),
            std::string::npos);
  EXPECT_NE(test::ReadBytes(folder + "报价.夏.pgt").find("{$IMG}=images\\cup_2.jpg"),
            std::string::npos);
  EXPECT_EQ(test::ReadBytes(folder + "images/cup.jpg"), test::ReadBytes(f.work / "a/cup.jpg"));
  EXPECT_EQ(test::ReadBytes(folder + "images/cup_2.jpg"), test::ReadBytes(f.work / "b/cup.jpg"));
}

// A web page imported into a book travels at the path the book file names, with its
// companion folder, through packing, unpacking, editing and saving back.
TEST(OutputSafety, BookPackageKeepsAnImportedPageWithItsCompanionFolder) {
  BookFixture f;
  test::MakeFolder(f.work / "pages/about.files");
  test::WriteJpeg(f.work / "pages/cup.jpg", 40, 30);
  f.WritePage(f.work / "pages/p1.pgt", "第1页", "cup.jpg");
  test::WriteBytes(f.work / "pages/about.htm", "<img src=\"about.files/logo.gif\">");
  test::WriteBytes(f.work / "pages/about.files/logo.gif", "GIF89a-logo");
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                      "{$Files}", "pages\\p1.pgt", "pages\\about.htm"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  const BookOutputResult result = f.Output(BookOutputKind::Package);
  ASSERT_TRUE(result.done);
  const std::string mine = f.work / "received.pga";
  fs::copy_file(result.path, mine);

  const std::string folder = f.t.context.appDir + "tmp/received/";
  auto expectImportedPage = [&](const char* when) {
    EXPECT_EQ(test::ReadBytes(folder + "about.htm"), "<img src=\"about.files/logo.gif\">") << when;
    EXPECT_EQ(test::ReadBytes(folder + "about.files/logo.gif"), "GIF89a-logo") << when;
  };
  {
    EditorSession session(f.t.context);
    ASSERT_TRUE(OpenPackage(session, mine));
    expectImportedPage("unpacked");
    ASSERT_EQ(session.book.EntryCount(), 2u);
    EXPECT_EQ(session.book.EntryPath(1), folder + "about.htm");
    const auto [column, row] = ProductGrid::CellOfField(ItemField::Number, 1);
    ASSERT_TRUE(session.grid.SetCellText(column, row, "A-100"));
    ASSERT_TRUE(session.grid.WriteCellToPage(column, row));
    EXPECT_FALSE(SavePage(session));  // the book is written back into the package
  }
  fs::remove_all(folder);
  EditorSession again(f.t.context);
  ASSERT_TRUE(OpenPackage(again, mine));
  expectImportedPage("saved back");
  EXPECT_EQ(again.book.EntryPath(1), folder + "about.htm");
  EXPECT_NE(test::ReadBytes(folder + "p1.pgt").find("A-100"), std::string::npos);
}

// Two web pages of one name, each from its own folder with pictures of the same names
// (as a word processor saves them): each shows its own pictures in the book.
TEST(OutputSafety, AlikeNamedWebPagesKeepTheirOwnPictures) {
  BookFixture f;
  for (const std::string side : {"a", "b"}) {
    test::MakeFolder(f.work / (side + "/说明.files"));
    test::WriteBytes(f.work / (side + "/说明.htm"),
                     "<p>" + side + "<img src=\"说明.files/image001.png\"><img src=\"%E8%AF%B4%E6%98%8E.files/image001.png\">");
    test::WriteBytes(f.work / (side + "/说明.files/image001.png"), "picture of " + side);
  }
  test::WriteLines(f.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (f.work / "out"),
                                      "{$Files}", "a\\说明.htm", "b\\说明.htm"});
  test::MakeFolder(f.work / "out");
  f.book.Load(f.work / "b.pgs");
  const Snapshot before = FilesOf(f.work / "a");
  ASSERT_TRUE(f.Output(BookOutputKind::Html).done);
  const std::string images = f.work / "out/b/images/";
  EXPECT_EQ(test::ReadBytes(images + "说明.htm"), test::ReadBytes(f.work / "a/说明.htm"));
  EXPECT_EQ(test::ReadBytes(images + "说明.files/image001.png"), "picture of a");
  EXPECT_EQ(test::ReadBytes(images + "说明_2.htm"),
            "<p>b<img src=\"说明_2.files/image001.png\"><img src=\"%E8%AF%B4%E6%98%8E_2.files/image001.png\">");
  EXPECT_EQ(test::ReadBytes(images + "说明_2.files/image001.png"), "picture of b");
  EXPECT_EQ(FilesOf(f.work / "a"), before);  // the user's pages are never changed

  // A package keeps them apart the same way.
  const BookOutputResult package = f.Output(BookOutputKind::Package);
  ASSERT_TRUE(package.done);
  const std::string unpacked = f.work / "unpacked/";
  ExtractZip(package.path, unpacked);
  EXPECT_EQ(test::ReadBytes(unpacked + "说明.files/image001.png"), "picture of a");
  EXPECT_EQ(test::ReadBytes(unpacked + "说明_2.files/image001.png"), "picture of b");
  EXPECT_NE(test::ReadBytes(unpacked + "说明_2.htm").find("\"说明_2.files/image001.png"), std::string::npos);
}

}  // namespace
}  // namespace pagora
