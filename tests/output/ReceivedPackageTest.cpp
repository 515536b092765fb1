// A received package reaches nothing of this computer: what its page names is looked
// for in the package only, so the program's own files (quotations in the default output
// folder, its lists and history, its templates) never go back to the sender in the
// written-back package or out in an output. A write-back that fails loses nothing, and
// a package the program wrote is never refused as a bomb.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/ImageCodecs.h"
#include "base/ZipReader.h"
#include "editor/AppFlows.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "editor/PackageFlows.h"
#include "editor/PageFlows.h"
#include "output/GeneratePage.h"
#include "output/BookOutput.h"
#include "output/Package.h"
#include "output/ReceivedFixtures.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// Every entry of a ZIP archive with its bytes.
std::map<std::string, std::string> ZipContents(const std::string& path) {
  std::map<std::string, std::string> entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (file && stat.size > 0) zip_fread(file, bytes.data(), stat.size);
    if (file) zip_fclose(file);
    entries[stat.name] = bytes;
  }
  zip_close(zip);
  return entries;
}

// The program's own files that a stranger could name: each holds its own secret.
struct ProgramFiles {
  std::map<std::string, std::string> secrets;  // path below AppDir -> bytes

  explicit ProgramFiles(const std::string& appDir) {
    for (const char* name : {"输出/新建目录页2026-03-09/新建目录页2026-03-09.xlsx", "cols1.dat",
                             "history.txt", "目录册/春季.pgs"}) {
      secrets[name] = std::string("SECRET of ") + name;
      test::MakeFolder(FolderOf(appDir + name));
      test::WriteBytes(appDir + name, secrets[name]);
    }
    secrets["html/head.htm"] = test::ReadBytes(appDir + "html/head.htm");  // a template
  }

  // The first file of `files` (name -> bytes) that is one of the program's, or empty.
  std::string Leaked(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, bytes] : files) {
      for (const auto& [secret, content] : secrets) {
        if (bytes == content) return name + " holds " + secret;
      }
    }
    return {};
  }
};

// A page of two items whose second picture, or whose background or music setting, is
// `line`.
std::string PageWith(HostileFixture& f, const std::string& line) {
  Lines page = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
  const bool picture = line.rfind("{$IMG}=", 0) == 0;
  if (!picture) {
    const std::string key = line.substr(0, line.find('=') + 1);
    const auto setting = std::find_if(page.begin(), page.end(), [&](const std::string& text) {
      return text.rfind(key, 0) == 0;
    });
    if (setting != page.end()) {
      *setting = line;
    } else {
      page.insert(page.begin() + 1, line);
    }
  }
  page.insert(page.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=images\\a.jpg", "{$PID}=A001",
                           "{$2}", picture ? line : "{$IMG}=", "{$PID}=A002"});
  return EncodeTextLines(page);
}

std::string ReadPageSetting(const std::string& path, const std::string& key) {
  CatalogPage page;
  page.LoadText(path);
  return page.GetSetting(key);
}

std::string Generate(EditorSession& session, PageOutputRequest kind) {
  GridItemNumbers numbers(session.grid);
  PageGenerationRequest request;
  request.request = kind;
  return GeneratePage(session.page, numbers, session.context, request);
}

// Each way a received page can name a file of the program's: a path that leads out of
// the package is refused when it is opened, with the path named; a relative one that
// stays inside finds nothing there and is never looked up in the program's folder. In
// both cases the written-back package and the page's HTML and ZIP outputs hold none of
// the program's files.
TEST(ReceivedPackage, NamesNoFileOfTheProgramsOwn) {
  struct Case {
    std::string line;
    std::string refusal;  // empty: the package opens
  };
  const Case cases[] = {
      {"{$IMG}=输出\\新建目录页2026-03-09\\新建目录页2026-03-09.xlsx", ""},
      {"{$IMG}=cols1.dat", ""},
      {"{$IMG}=html\\head.htm", ""},
      {"{背景音乐}=cols1.dat", ""},
      {"{背景图片}=目录册\\春季.pgs", ""},
      {"{$IMG}=..\\..\\history.txt",
       "包中的页面“catalog.pgt”引用了包以外的文件“..\\..\\history.txt”，文件载入失败。"},
      {"{背景音乐}=images\\..\\..\\..\\cols1.dat",
       "包中的页面“catalog.pgt”引用了包以外的文件“images\\..\\..\\..\\cols1.dat”，文件载入失败。"},
      // The program's mark of the unpacked folder (it names the package's place here).
      {"{$IMG}=.pagora-package", ""},
      {"{$IMG}=..\\.got.pagora-package",
       "包中的页面“catalog.pgt”引用了包以外的文件“..\\.got.pagora-package”，文件载入失败。"},
  };
  for (const Case& c : cases) {
    HostileFixture f;
    const ProgramFiles program(f.t.context.appDir);
    test::WriteJpeg(f.work / "a.jpg", 40, 30);
    const std::string package =
        f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                              {"catalog.pgt", PageWith(f, c.line)},
                              {"images/a.jpg", test::ReadBytes(f.work / "a.jpg")}});
    EditorSession session(f.t.context);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(OpenPackage(session, package)) << c.line;
      EXPECT_EQ(f.t.ui.messages.back(), "[出错] " + c.refusal);
      continue;
    }
    ASSERT_TRUE(OpenPackage(session, package)) << c.line << f.t.ui.messages.back();
    // A background or music the package lacks is not there: each output asks whether
    // to go on without it.
    for (int k = 0; k < 3; ++k) f.t.ui.answers.push_back(Answer::Yes);
    ASSERT_EQ(session.grid.ItemCount(), 2);
    const std::string& second = session.grid.Item(2).picture;
    EXPECT_TRUE(second.empty() || second.rfind(f.t.context.appDir + "tmp/got/", 0) == 0) << second;

    // Saved: the package going back holds the page and its own picture only.
    session.page.StoreSetting("{客户名称}", "改过");
    session.page.SaveText(session.page.Path());
    ASSERT_TRUE(WritePackageBack(session)) << c.line;
    const auto entries = ZipContents(package);
    EXPECT_EQ(program.Leaked(entries), "") << c.line;
    EXPECT_EQ(entries.count("images/a.jpg"), 1u);
    for (const auto& [name, bytes] : entries) {
      EXPECT_EQ(bytes.find(f.work.path()), std::string::npos) << name << " names a folder of this computer";
    }

    // Output as web pages and as a ZIP, into a folder of the user's.
    session.page.StoreSetting("{输出目录}", f.work / "out");
    session.page.StoreSetting("{Catalog编号}", "Q1");
    test::MakeFolder(f.work / "out");
    Generate(session, PageOutputRequest::Html);
    EXPECT_EQ(program.Leaked(Snapshot(f.work / "out", "-")), "") << c.line;
    const std::string zip = Generate(session, PageOutputRequest::Zip);
    ASSERT_TRUE(FileExists(zip)) << zip;
    EXPECT_EQ(program.Leaked(ZipContents(zip)), "") << c.line;
    EXPECT_TRUE(FileExists(f.work / "out/Q1/images/a.jpg"));
  }
}

// What the page's own HTML refers to (a description, a setting shown in the catalog):
// a local file outside the catalog's folder refuses the package, naming it; web
// addresses, markup and the catalog's own pictures do not.
TEST(ReceivedPackage, ThePagesHtmlRefersToNoLocalFile) {
  struct Case {
    std::string description;
    std::string reference;  // empty: the package opens
  };
  const Case cases[] = {
      {"<img src=\"/home/u/private.jpg\">", "/home/u/private.jpg"},
      {"<IMG SRC='file:///home/u/.ssh/id_rsa'>", "file:///home/u/.ssh/id_rsa"},
      {"<iframe src=../../history.txt width=9>", "../../history.txt"},
      {"<div style=\"background:url(C:\\Users\\u\\a.jpg)\">", "C:\\Users\\u\\a.jpg"},
      {"<meta http-equiv=\"refresh\" content=\"0;url=file:///etc/passwd\">", "file:///etc/passwd"},
      {"<img srcset=\"a.jpg 1x, /home/u/b.jpg 2x\">", "/home/u/b.jpg"},
      {"<img src=\"https://example.com/a.jpg\"><b>Red</b> <a href=\"mailto:a@b.cn\">询价</a>", ""},
      {"<img src=\"images/a.jpg\"> curl=/usr/bin 长度=20/30 <img data-src=\"/x.jpg\">", ""},
  };
  for (const Case& c : cases) {
    HostileFixture f;
    const std::string package =
        f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                              {"catalog.pgt", PageWith(f, "{$PNOTE}=描述：!:" + c.description)},
                              {"images/a.jpg", "jpeg"}});
    EditorSession session(f.t.context);
    EXPECT_EQ(OpenPackage(session, package), c.reference.empty()) << c.description;
    if (!c.reference.empty()) {
      EXPECT_EQ(f.t.ui.messages.back(), "[出错] 包中的页面“catalog.pgt”的网页内容引用了本机的文件“" +
                                            c.reference + "”，文件载入失败。");
    }
  }
}

// The output folder a received page or book came with is the sender's choice: its
// outputs go to the default output folder, until the user chooses another one.
TEST(ReceivedPackage, OutputsGoWhereTheUserSaysNotTheSender) {
  HostileFixture f;
  test::MakeFolder(f.work / "victim");
  test::MakeFolder(f.work / "mine");
  test::MakeFolder(f.t.context.appDir + "输出");
  Lines page = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
  for (std::string& line : page) {
    if (line.rfind("{输出目录}=", 0) == 0) line = "{输出目录}=" + (f.work / "victim");
    if (line.rfind("{Catalog编号}=", 0) == 0) line = "{Catalog编号}=Q1";
  }
  page.insert(page.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=images\\a.jpg", "{$PID}=A001"});
  const std::string package =
      f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                            {"catalog.pgt", EncodeTextLines(page)},
                            {"images/a.jpg", "jpeg"}});
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package));
  EXPECT_EQ(Generate(session, PageOutputRequest::Html), f.t.context.appDir + "输出/Q1/Q1.htm");
  EXPECT_TRUE(fs::is_empty(f.work / "victim"));
  session.page.StoreSetting("{输出目录}", f.work / "mine");  // chosen in the settings
  EXPECT_EQ(Generate(session, PageOutputRequest::Html), f.work / "mine/Q1/Q1.htm");

  // A book the same way.
  const std::string book = f.Package(
      "book.pga", {{"index.dat", "index=b.pgs\r\ntype=PGS\r\n"},
                   {"b.pgs", EncodeTextLines({"Catalog_name=册", "Catalog_Output=" + (f.work / "victim"),
                                              "{$Files}", "catalog.pgt"})},
                   {"catalog.pgt", EncodeTextLines(page)},
                   {"images/a.jpg", "jpeg"}});
  EditorSession books(f.t.context);
  ASSERT_TRUE(OpenPackage(books, book));
  BookOutputRequest request;
  request.kind = BookOutputKind::Html;
  ASSERT_TRUE(OutputBook(books.book, request, f.t.context).done);
  EXPECT_TRUE(fs::is_empty(f.work / "victim"));
  EXPECT_TRUE(FileExists(f.t.context.appDir + "输出/b/index.htm"));
}

// A write-back that stops at a question (the music the page names is missing, and the
// user does not go on without it) says so, not that the package is write-protected.
TEST(ReceivedPackage, AWriteBackStoppedByAQuestionSaysSo) {
  HostileFixture f;
  const std::string package =
      f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                            {"catalog.pgt", PageWith(f, "{背景音乐}=images\\gone.mid")},
                            {"images/a.jpg", "jpeg"}});
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package));
  session.page.SaveText(session.page.Path());
  f.t.ui.answers.push_back(Answer::No);  // keep the music: the output stops
  EXPECT_FALSE(WritePackageBack(session));
  EXPECT_EQ(f.t.ui.messages.back(),
            "[错误] pga文件没有更新：输出在检查页面设置时停止了。修改后的页面仍在解开的文件夹中，"
            "下次打开这个包时可以选择保留。");
}

// A path that leads out of the package after it was opened (typed into the page text)
// is refused by every output, naming the path, before anything is written.
TEST(ReceivedPackage, AnOutputRefusesAPathOutOfThePackage) {
  HostileFixture f;
  const ProgramFiles program(f.t.context.appDir);
  const std::string package =
      f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                            {"catalog.pgt", PageWith(f, "{$IMG}=images\\a.jpg")},
                            {"images/a.jpg", "jpeg"}});
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package));
  session.page.EditText([](Lines& text) {
    for (std::string& line : text) {
      if (line == "{$IMG}=images\\a.jpg") line = "{$IMG}=..\\..\\history.txt";
    }
  });
  session.page.StoreSetting("{输出目录}", f.work / "out");
  test::MakeFolder(f.work / "out");
  for (const PageOutputRequest kind :
       {PageOutputRequest::Html, PageOutputRequest::Zip, PageOutputRequest::Package}) {
    EXPECT_EQ(test::ThrownMessage([&] { Generate(session, kind); }),
              "收到的页面“catalog.pgt”引用了包以外的文件“..\\..\\history.txt”，不能使用。");
  }
  EXPECT_TRUE(fs::is_empty(f.work / "out"));
}

// A shipped background music ("mid\NAME", as the effect settings store it) may be used
// by a received page; it plays from the program's folder and is never packed.
TEST(ReceivedPackage, ShippedMusicIsUsedButNeverPacked) {
  HostileFixture f;
  test::MakeFolder(f.t.context.appDir + "mid");
  const std::string shipped = test::FourQuarterNotesMidi();
  test::WriteBytes(f.t.context.appDir + "mid/小步舞.mid", shipped);
  const std::string package =
      f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                            {"catalog.pgt", PageWith(f, "{背景音乐}=mid\\小步舞.mid")},
                            {"images/a.jpg", "jpeg"}});
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package));
  session.page.SaveText(session.page.Path());
  ASSERT_TRUE(WritePackageBack(session));
  const auto entries = ZipContents(package);
  for (const auto& [name, bytes] : entries) EXPECT_NE(bytes, shipped) << name;
  EXPECT_NE(entries.at("catalog.pgt").find(EncodeGb18030("{背景音乐}=mid\\小步舞.mid\r\n")),
            std::string::npos);
  session.page.StoreSetting("{输出目录}", f.work / "out");
  session.page.StoreSetting("{Catalog编号}", "Q1");
  test::MakeFolder(f.work / "out");
  // The web page plays the shipped music, made into audio; the help file its MIDI.
  Generate(session, PageOutputRequest::Html);
  EXPECT_TRUE(fs::exists(f.work / "out/Q1/images/小步舞.ogg"));
  EXPECT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages.front();
}

struct WrittenPackage {
  HostileFixture f;
  std::string package;

  // A package the program made of a page with one picture.
  WrittenPackage() {
    test::WriteJpeg(f.work / "a.jpg", 40, 30);
    EditorSession maker(f.t.context);
    CreateNewPage(maker.page, maker.grid, f.t.context);
    maker.grid.ImportPaths({f.work / "a.jpg"}, nullptr);
    maker.page.StoreSetting("{Catalog编号}", "P1");
    maker.page.StoreSetting("{输出目录}", f.work / "made");
    test::MakeFolder(f.work / "made");
    const std::string made = Generate(maker, PageOutputRequest::Package);
    package = f.work / "got.pga";
    fs::copy_file(made, package);
  }

  std::string Edit(const std::string& customer) {
    EditorSession session(f.t.context);
    EXPECT_TRUE(OpenPackage(session, package));
    session.page.StoreSetting("{客户名称}", customer);
    session.page.SaveText(session.page.Path());
    const size_t shown = f.t.ui.messages.size();
    WritePackageBack(session);
    return f.t.ui.messages.size() == shown ? std::string() : f.t.ui.messages.back();
  }

  std::string CustomerIn(const std::string& path) {
    EditorSession session(f.t.context);
    EXPECT_TRUE(OpenPackage(session, path)) << path;
    return session.page.GetSetting("{客户名称}");
  }
};

// A write-protected package is not replaced: the edited package is kept beside it as
// NAME_已修改.pga and the message says where; opening the package again asks before the
// edit in the unpacked folder is thrown away.
TEST(ReceivedPackage, AFailedWriteBackKeepsTheEdit) {
  WrittenPackage w;
  const std::string before = test::ReadBytes(w.package);
  chmod(w.package.c_str(), 0444);
  EXPECT_EQ(w.Edit("宁波客户"),
            "[错误] 保存pga文件失败，可能一个pga文件处于写保护状态。\n无法写入文件“" + w.package +
                "”：文件是只读的。\n修改后的包已另存为“" + (w.f.work / "got_已修改.pga") + "”。");
  EXPECT_EQ(test::ReadBytes(w.package), before);
  EXPECT_EQ(w.CustomerIn(w.f.work / "got_已修改.pga"), "宁波客户");

  // A second failure keeps its own copy; the first stays.
  w.f.t.ui.answers.push_back(Answer::No);  // keep the edit that never reached got.pga
  EXPECT_NE(w.Edit("温州客户").find("got_已修改_2.pga"), std::string::npos);
  EXPECT_EQ(w.CustomerIn(w.f.work / "got_已修改.pga"), "宁波客户");
  EXPECT_EQ(w.CustomerIn(w.f.work / "got_已修改_2.pga"), "温州客户");

  // Opening got.pga again: the unpacked folder holds an edit that is not in the package.
  w.f.t.ui.answers.push_back(Answer::No);
  EXPECT_EQ(w.CustomerIn(w.package), "温州客户");
  EXPECT_EQ(w.f.t.ui.messages.back(),
            "[打开pga文件] 包“" + w.package +
                "”上次解开后修改过的内容还没有保存进包中。\n是否放弃这些修改，重新解开这个包？\n"
                "选“否”打开修改过的内容。");
  w.f.t.ui.answers.push_back(Answer::Yes);
  EXPECT_EQ(w.CustomerIn(w.package), "");
  // Unpacked afresh, nothing is asked the next time.
  const size_t shown = w.f.t.ui.messages.size();
  EXPECT_EQ(w.CustomerIn(w.package), "");
  EXPECT_EQ(w.f.t.ui.messages.size(), shown);

  // Written back once the package may be written: the edit reaches it.
  chmod(w.package.c_str(), 0644);
  EXPECT_EQ(w.Edit("杭州客户"), "");
  EXPECT_EQ(w.CustomerIn(w.package), "杭州客户");
}

// Two windows: closing one leaves the package the other has open; closing that one
// keeps its edit that never reached the package; an unpacked package that no window
// has open and that holds no edit goes.
TEST(ReceivedPackage, ClosingAWindowLeavesWhatAnotherHasOpen) {
  WrittenPackage w;
  EditorSession editing(w.f.t.context);
  ASSERT_TRUE(OpenPackage(editing, w.package));
  editing.page.StoreSetting("{客户名称}", "宁波客户");
  editing.page.SaveText(editing.page.Path());  // not written back yet
  EditorSession other(w.f.t.context);
  CleanUpOnClose(other);
  EXPECT_EQ(ReadPageSetting(editing.page.Path(), "{客户名称}"), "宁波客户");

  CleanUpOnClose(editing);
  EXPECT_EQ(ReadPageSetting(editing.page.Path(), "{客户名称}"), "宁波客户");

  fs::copy_file(w.package, w.f.work / "seen.pga");
  EditorSession viewing(w.f.t.context);
  ASSERT_TRUE(OpenPackage(viewing, w.f.work / "seen.pga"));
  const std::string folder = FolderOf(viewing.page.Path());
  CleanUpOnClose(viewing);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(FileExists(editing.page.Path()));
}

// Where the package's folder cannot be written, the edited package goes to the default
// output folder; a file of that name there is not replaced.
TEST(ReceivedPackage, AnUnwritableFolderKeepsTheEditInTheOutputFolder) {
  test::TestContext t;
  test::TempDir work;
  test::WriteBytes(work / "made.pga", "new package");
  test::WriteBytes(work / "blocked", "a file where the package's folder would be");
  test::MakeFolder(t.context.appDir + "输出");
  test::WriteBytes(t.context.appDir + "输出/got_已修改.pga", "an earlier one");
  EXPECT_EQ(KeepUnsavedPackage(work / "made.pga", work / "blocked/got.pga", t.context.appDir),
            t.context.appDir + "输出/got_已修改_2.pga");
  EXPECT_EQ(test::ReadBytes(t.context.appDir + "输出/got_已修改_2.pga"), "new package");
  EXPECT_EQ(test::ReadBytes(t.context.appDir + "输出/got_已修改.pga"), "an earlier one");
}

// A drawing on white packs several hundred times: the package the program writes of it
// opens again.
TEST(ReceivedPackage, APackageOfALargeWhiteDrawingOpens) {
  HostileFixture f;
  RgbImage drawing = RgbImage::Blank(2600, 2400);
  for (int x = 100; x < 2500; ++x) drawing.Row(1200)[x * 3] = 0;  // one line of ink
  test::WriteBmp24(f.work / "drawing.bmp", drawing);
  EditorSession maker(f.t.context);
  CreateNewPage(maker.page, maker.grid, f.t.context);
  maker.grid.ImportPaths({f.work / "drawing.bmp"}, nullptr);
  maker.page.StoreSetting("{Catalog编号}", "P1");
  maker.page.StoreSetting("{输出目录}", f.work / "made");
  test::MakeFolder(f.work / "made");
  const std::string package = Generate(maker, PageOutputRequest::Package);
  ASSERT_GT(fs::file_size(f.work / "drawing.bmp") / fs::file_size(package), 200u);
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package)) << f.t.ui.messages.back();
  EXPECT_EQ(test::ReadBytes(f.t.context.appDir + "tmp/catalog/images/drawing.bmp"),
            test::ReadBytes(f.work / "drawing.bmp"));
}

}  // namespace
}  // namespace pagora
