/*
 * Tests the output commands (mail, FTP, page check and page pictures) against an EditorSession
 * whose page is built by OutputFixture. The fixture writes a small template set into the
 * application folder and a one-item page into a temporary folder. It opens the page in the session
 * and stores the catalog number, output folder and output kind that decide where and what is
 * generated. Tests then check the files written under out/Q1/, and what the shell stub was asked
 * to mail or open. Messages tell the user when a result can't be sent as one attachment, and when
 * no mail client is present.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/UserError.h"
#include "document/DefaultSettings.h"
#include "editor/OutputCommands.h"
#include "editor/PageFlows.h"
#include "generate/OutputRequest.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// A one-item page "Q1" saved beside a tiny template set, open in a session.
struct OutputFixture {
  test::TestContext t;
  test::TempDir work;
  EditorSession session{t.context};

  explicit OutputFixture(std::string_view kind) {
    const std::string& app = t.context.appDir;
    test::MakeFolder(app + "html");
    test::WriteLines(app + "html/head.htm", {"<html><body>"});
    test::WriteLines(app + "html/foot.htm", {"</body></html>"});
    test::WriteLines(app + "html/默认.mob", {"1,1,1,1,1,0=[{Catalog名称}]"});
    test::WriteLines(app + "cols1.dat", {"中文内容", "华星贸易", "王丽"});
    test::MakeFolder(work / "out");
    Lines text = CreateNewPageText(app, t.clock).lines;
    text.insert(text.end(), {"/*c", "{detail}", ""});
    text.insert(text.end(),
                {"{$1}", "{$IMG}= ", "{$PID}=编号：!:A1", "{$PNAME}=", "{$PPRICE}=", "{$PUNIT}=",
                 "{$PWEIGHT}=", "{$PSERIAL}=", "{$PNOTE}=", "{$IMG_EX}= ", "{$NOTE_EX}= "});
    test::WriteLines(work / "p.pgt", text);
    OpenSessionPage(session, work / "p.pgt");
    session.page.StoreSetting("{Catalog编号}", "Q1");
    session.page.StoreSetting("{输出目录}", work / "out");
    session.page.StoreSetting("{输出方式}", std::string(kind));
  }
  // Output goes into a folder named after the "{Catalog编号}" setting, under the output folder.
  std::string PageDir() const { return work / "out/Q1/"; }
};

TEST(OutputCommands, MailHandsTheSingleFileToTheMailClient) {
  {
    OutputFixture f(kOutputZip);
    MailCommand(f.session);
    // A zip output is one file, so it is mailed, and its folder is opened as well.
    EXPECT_EQ(f.t.shell.mails, std::vector<std::string>{f.PageDir() + "Q1.zip"});
    EXPECT_TRUE(std::filesystem::exists(f.PageDir() + "Q1.zip"));
    EXPECT_EQ(f.t.shell.opened.back(), f.PageDir());
  }
  {
    // The HTML output is still generated, which is why Q1.htm exists even though the mail is
    // refused.
    OutputFixture f(kOutputHtml);  // written and shown, but not mailed
    MailCommand(f.session);
    EXPECT_TRUE(f.t.shell.mails.empty());
    EXPECT_TRUE(std::filesystem::exists(f.PageDir() + "Q1.htm"));
    EXPECT_EQ(f.t.ui.messages.back(),
              "[不支持的操作] 不能email多文件html格式的，请选择zip，chm，pga等格式。");
  }
  {
    OutputFixture f(kOutputPackage);  // the settings' package kind is an unpacked folder
    MailCommand(f.session);
    EXPECT_TRUE(f.t.shell.mails.empty());
    EXPECT_EQ(f.t.ui.messages.back(),
              "[不支持的操作] 页面设置的输出方式“PGA(Catalog包文件)”生成的是页面文件和图片文件夹，"
              "不能作为一个附件发送。可以email的格式：ZIP、CHM、MHT、EXE、PDF，以及输出菜单中的“PGA Catalog包文件”。");
  }
  {
    OutputFixture f(kOutputZip);  // paged pictures: a folder of files
    test::MakeFolder(f.work / "pictures");
    // A path ending in a slash stands for a folder of files, which can't be one attachment, so
    // nothing is mailed.
    DeliverByMail(f.t.context, f.work / "pictures/");
    EXPECT_TRUE(f.t.shell.mails.empty());
    EXPECT_EQ(f.t.ui.messages.back(), "[不支持的操作] 输出的是多个文件（" + (f.work / "pictures/") +
                                          "），不能作为一个附件发送。可以email的格式：ZIP、CHM、MHT、EXE、PDF，"
                                          "以及输出菜单中的“PGA Catalog包文件”。");
  }
  {
    OutputFixture f(kOutputZip);  // no mail client: the user is told where the file is
    f.t.shell.hasMailClient = false;
    MailCommand(f.session);
    EXPECT_EQ(f.t.ui.messages.back(),
              "[邮件] 没有找到邮件程序，请把这个文件作为附件发送：\r\n" + f.PageDir() + "Q1.zip");
  }
}

TEST(OutputCommands, FtpAsksForTheServerFirst) {
  OutputFixture f(kOutputZip);
  // An answer of only spaces counts as no server, so nothing is generated and nothing is opened.
  f.t.ui.inputs = {std::string("  ")};
  FtpCommand(f.session);
  EXPECT_FALSE(std::filesystem::exists(f.PageDir()));
  EXPECT_TRUE(f.t.shell.opened.empty());
  f.t.ui.inputs = {std::string("ftp.huaxing.example")};
  FtpCommand(f.session);
  EXPECT_TRUE(std::filesystem::exists(f.PageDir() + "Q1.zip"));
  EXPECT_EQ(f.t.shell.opened, (std::vector<std::string>{f.PageDir(), "ftp://ftp.huaxing.example"}));
}

TEST(OutputCommands, PageCheckAndWhatPicturesCanBeMadeOf) {
  test::TestContext t;
  EditorSession session(t.context);
  // The page has text but was never opened from a file, so commands that need an open page treat
  // it as missing.
  session.page.ReplaceText({"a", "b", "c", "d"});
  // The second argument is the output kind. Kind 2 goes on without asking, while kind 5 asks to
  // create a page, and the No answer makes PageCheck return false.
  EXPECT_TRUE(PageCheck(session, 2));  // HTML: goes on at once
  EXPECT_TRUE(t.ui.messages.empty());
  t.ui.answers = {Answer::No};
  EXPECT_FALSE(PageCheck(session, 5));  // CHM: asks
  EXPECT_EQ(t.ui.messages.back(),
            "[新建页面] 请先新建Catalog页面，或者打开一个已有的页面文件。要新建吗？");

  // Asking for pictures of a file other than the open page returns an empty string and shows an
  // error.
  EXPECT_EQ(ExportPageImages(session, std::string("other.pgt"), true, false), "");
  EXPECT_EQ(t.ui.messages.back(),
            "[错误] 您选择了文件：other.pgt "
            "但没有保存或者打开，只能转换已经打开的pgt文件为图片或PDF文件，htm文件则只需选中即可转"
            "换。");
  // A file that is neither pgt nor htm gives two messages, the type error and then the general
  // failure, and the progress display is hidden again.
  PagePicturesCommand(session, std::string("logo.gif"), false, true);
  EXPECT_EQ(t.ui.messages[t.ui.messages.size() - 2],
            "[错误] 不能转换除pgt,htm文件外的其他文件到图片或PDF。");
  EXPECT_EQ(t.ui.messages.back(), "[错误] 转换失败。");
  EXPECT_FALSE(t.ui.progressVisible);
}

}  // namespace
}  // namespace pagora
