/*
 * Exercises the editor's top-level flows: command-line dispatch, closing and saving pages, grid
 * commands that need a page first, and the open command. Each test builds a FlowFixture whose
 * temporary folder holds two pictures, an empty folder, a book and a page. Answers, file-dialog
 * results and folder choices are queued on t.ui before a call and used up in order, and every
 * message shown is recorded, so a test checks both the question asked and the state of the session
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/TextFile.h"
#include "document/CatalogBook.h"
#include "editor/AppFlows.h"
#include "editor/GridCommands.h"
#include "editor/PageFlows.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Members are built in declaration order, so t exists before session takes its context and the
// flows use the fake UI and clock.
struct FlowFixture {
  test::TestContext t;
  test::TempDir dir;
  EditorSession session{t.context};

  FlowFixture() {
    for (const char* name : {"a.jpg", "b.jpg"}) test::WriteJpeg(dir / name, 16, 16);
    test::MakeFolder(dir / "empty");
    test::WriteLines(dir / "b.pgs", NewBookLines(BookSettings{.name = "b", .output = dir.path()}));
    Lines page = CreateNewPageText(t.context.appDir, t.clock).lines;
    page[1] = "{Catalog编号}=P";
    test::WriteLines(dir / "p.pgt", page);
  }
};

// Each block uses a fresh fixture, so the session and the recorded messages start empty.
TEST(Dispatch, CommandLinesAsTheShellGivesThem) {
  {
    FlowFixture f;
    EXPECT_EQ(DispatchArguments(f.session, {}), StartOutcome::ShowStartDialog);
  }
  {
    // One argument holding two CRLF-separated paths is split into two pictures; they fill a new
    // unsaved page, and the default book under appDir is opened to hold it.
    FlowFixture f;  // two pictures, also given as one argument of two lines
    EXPECT_EQ(
        DispatchArguments(f.session, {(f.dir / "a.jpg") + "\r\n" + (f.dir / "b.jpg") + "\r\n"}),
        StartOutcome::Done);
    EXPECT_EQ(f.session.page.DisplayName(), "新建页面1.pgt");
    EXPECT_EQ(f.session.book.Path(), f.t.context.appDir + "目录册/default.pgs");
    EXPECT_EQ(f.session.grid.ItemCount(), 2);
  }
  {
    // A folder with no pictures ends the start with Quit after the message, instead of showing the
    // start dialog.
    FlowFixture f;
    EXPECT_EQ(DispatchArguments(f.session, {f.dir / "empty"}), StartOutcome::Quit);
    EXPECT_EQ(f.t.ui.messages.back(),
              "[图片没找到] "
              "没有发现图片文件，系统右键支持jpg和png格式的图片。\r\n您可以同时选择多个文件夹，注意，不"
              "会搜索子文件夹。");
  }
  {
    FlowFixture f;  // a.jpg b.pgs: the book opens and a page with a.jpg joins it
    DispatchArguments(f.session, {f.dir / "a.jpg", f.dir / "b.pgs"});
    EXPECT_EQ(f.session.book.Path(), f.dir / "b.pgs");
    EXPECT_EQ(f.session.grid.Item(1).picture, f.dir / "a.jpg");
    EXPECT_EQ(f.session.pageList, (std::vector<std::string>{"新建页面1.pgt"}));
  }
  // A book given alone or first opens by itself: the later picture or page is not opened, no page
  // is open and nothing is asked.
  for (const std::vector<std::string> arguments :  // a book alone, or first: only the book
       {std::vector<std::string>{"b.pgs"}, {"b.pgs", "a.jpg"}, {"b.pgs", "p.pgt"}}) {
    FlowFixture f;
    std::vector<std::string> paths;
    for (const std::string& name : arguments) paths.push_back(f.dir / name);
    EXPECT_EQ(DispatchArguments(f.session, paths), StartOutcome::Done) << arguments.size();
    EXPECT_EQ(f.session.book.Path(), f.dir / "b.pgs");
    EXPECT_FALSE(f.session.page.IsOpen());
    EXPECT_EQ(f.t.ui.messages, std::vector<std::string>{}) << arguments.size();
  }
  {
    FlowFixture f;  // p.pgt a.jpg: only the page
    DispatchArguments(f.session, {f.dir / "p.pgt", f.dir / "a.jpg"});
    EXPECT_EQ(f.session.page.GetSetting("{Catalog编号}"), "P");
    EXPECT_FALSE(f.session.book.HasBook());
  }
}

// The second NewPage fails because the first page is unsaved; the queued No then refuses the close
// question.
TEST(Flows, CloseQuestionsSaveAsAndCleanUp) {
  FlowFixture f;
  ASSERT_TRUE(NewPage(f.session));
  EXPECT_FALSE(NewPage(f.session));  // an unsaved new page is not given up silently
  f.t.ui.answers = {Answer::No};
  EXPECT_FALSE(ClosePage(f.session));
  EXPECT_EQ(f.t.ui.messages.back(),
            "[关闭页面] 该Catalog页面还没保存，没有保存的信息将丢失，是否关闭当前页面？");
  f.t.ui.answers = {Answer::Cancel};
  EXPECT_FALSE(CloseQuery(f.session));
  EXPECT_EQ(f.t.ui.messages.back(), "[确认存盘] 有资料修改后尚未保存，是否存盘？");
  // Yes to saving, then a cancelled save dialog: CloseQuery still fails and the page stays
  // modified.
  f.t.ui.answers = {Answer::Yes};  // save, then the file dialog is cancelled: nothing is lost
  f.t.ui.saveFiles = {std::nullopt};
  EXPECT_FALSE(CloseQuery(f.session));
  EXPECT_TRUE(f.session.page.IsModified());

  // "taken" gets the .pgt extension and so names an existing file; No keeps its old bytes.
  test::WriteBytes(f.dir / "taken.pgt", "old");
  f.t.ui.saveFiles = {f.dir / "taken"};
  f.t.ui.answers = {Answer::No};
  EXPECT_FALSE(SavePageAs(f.session));
  EXPECT_EQ(test::ReadBytes(f.dir / "taken.pgt"), "old");
  // The path given with an upper-case extension is kept as it is after the save.
  f.t.ui.saveFiles = {f.dir / "taken.PGT"};
  f.t.ui.answers = {Answer::Yes};
  ASSERT_TRUE(SavePageAs(f.session));
  EXPECT_EQ(f.session.page.Path(), f.dir / "taken.PGT");
  EXPECT_EQ(f.session.panelCaption,
            f.t.context.appDir + "目录册/default.pgs");  // the book keeps the panel
  EXPECT_TRUE(CloseQuery(f.session));
  ASSERT_TRUE(CloseEverything(f.session));
  EXPECT_TRUE(f.session.pageList.empty());
  EXPECT_FALSE(f.session.book.HasBook());

  // CleanUpOnClose deletes the files under appDir's tmp folder but keeps its subfolders.
  test::MakeFolder(f.t.context.appDir + "tmp/sub");
  test::WriteBytes(f.t.context.appDir + "tmp/sub/x.htm", "x");
  CleanUpOnClose(f.session);
  EXPECT_FALSE(std::filesystem::exists(f.t.context.appDir + "tmp/sub/x.htm"));
  EXPECT_TRUE(std::filesystem::exists(f.t.context.appDir + "tmp/sub"));
}

// An unsaved new page is in the page list only while it is open.
TEST(Flows, ClosingAnUnsavedNewPageTakesItOffThePageList) {
  FlowFixture f;
  ASSERT_TRUE(NewPage(f.session));
  const std::vector<std::string> before = f.session.pageList;
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), f.session.page.DisplayName());
  // Yes to the close question drops only the last entry, the new page's own name.
  f.t.ui.answers = {Answer::Yes};
  ASSERT_TRUE(ClosePage(f.session));
  EXPECT_EQ(f.session.pageList, std::vector<std::string>(before.begin(), before.end() - 1));
  ASSERT_TRUE(NewPage(f.session));  // the name is free again
  EXPECT_EQ(f.session.pageList, before);
}

TEST(GridCommands, AskForAPageFirstThenWorkOnIt) {
  FlowFixture f;
  test::MakeFolder(f.dir / "pics/sub");
  test::WriteJpeg(f.dir / "pics/top.jpg", 8, 8);
  test::WriteJpeg(f.dir / "pics/sub/deep.jpg", 8, 8);

  // With no page open and No to the new-page question, the command stops before any file dialog,
  // so the queued lists stay empty.
  f.t.ui.answers = {Answer::No};  // no page and the user does not want one: nothing happens
  AddPicturesCommand(f.session);
  EXPECT_EQ(f.t.ui.messages.back(),
            "[新建页面] 请先新建Catalog页面，或者打开一个已有的页面文件。要新建吗？");
  EXPECT_FALSE(f.session.page.IsOpen());
  EXPECT_TRUE(f.t.ui.openFiles.empty() && f.t.ui.answers.empty());

  f.t.ui.answers = {Answer::Yes};  // Yes: a new page, and the command goes on with it
  f.t.ui.openFiles = {{f.dir / "a.jpg", f.dir / "b.jpg"}};
  AddPicturesCommand(f.session);
  ASSERT_TRUE(f.session.page.IsOpen());
  ASSERT_EQ(f.session.grid.ItemCount(), 2);
  EXPECT_EQ(f.session.grid.Item(2).picture, f.dir / "b.jpg");

  // The current cell is put on the first row of item 2, so the blank item is inserted there and
  // the picture of item 2 becomes empty.
  f.session.grid.SetCurrentCell(3, ProductGrid::FirstRowOfItem(2));
  InsertBlankItemCommand(f.session);
  EXPECT_EQ(f.session.grid.ItemCount(), 3);
  EXPECT_EQ(f.session.grid.Item(2).picture, "");

  // Two folder choices are queued for two imports: without subfolders only top.jpg is added (3 to
  // 4), with them top.jpg and deep.jpg (4 to 6), deep.jpg last.
  f.t.ui.folders = {f.dir / "pics", f.dir / "pics"};
  ImportFolderCommand(f.session, false);
  EXPECT_EQ(f.session.grid.ItemCount(), 4);
  ImportFolderCommand(f.session, true);  // Ctrl held: the subfolders too
  ASSERT_EQ(f.session.grid.ItemCount(), 6);
  EXPECT_EQ(f.session.grid.Item(6).picture, f.dir / "pics/sub/deep.jpg");
}

TEST(OpenCommand, ChoosesTheFlowByTheFileKind) {
  FlowFixture f;
  f.t.ui.openFiles = {{f.dir / "p.pgt"}};
  OpenCommand(f.session, 1);
  EXPECT_EQ(f.session.page.GetSetting("{Catalog编号}"), "P");
  EXPECT_EQ(f.session.panelCaption, "页面文件：" + (f.dir / "p.pgt"));

  f.t.ui.openFiles = {{f.dir / "b.pgs"}};  // a book joins the open page
  OpenCommand(f.session, 2);
  EXPECT_EQ(f.session.book.Path(), f.dir / "b.pgs");
  EXPECT_TRUE(f.session.page.IsOpen());

  // An empty selection counts as cancelled and leaves the book and page open.
  f.t.ui.openFiles = {{}};  // cancelled: everything stays
  OpenCommand(f.session, 4);
  EXPECT_TRUE(f.session.book.HasBook());
}

}  // namespace
}  // namespace pagora
