// What a clerk types stays what was typed, and files are written as an editor writes
// them: keys inside values, pages saved as UTF-8, read-only and linked pages, pictures
// gone since they were added, book packages unpacked and written back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/ZipReader.h"
#include "cli/CliFixture.h"
#include "output/OutputKinds.h"
#include "editor/BulkCommands.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// A picture that is gone since it was added: every output is made without it, says
// which file it missed, and the command succeeds.
TEST_F(Cli, AnOutputNamesThePicturesItCouldNotFind) {
  CopyShippedData(app.path());
  test::MakeFolder(work / "photos");
  test::MakeFolder(work / "pages");
  test::MakeFolder(work / "out");
  test::WriteJpeg(work / "photos/a.jpg", 64, 48);
  test::WriteJpeg(work / "photos/b.jpg", 64, 48);
  const std::string page = work / "pages/p.pgt";
  ASSERT_EQ(Call({"new", page}).exit, 0);
  ASSERT_EQ(Call({"import", page, work / "photos/a.jpg", work / "photos/b.jpg"}).exit, 0);
  ASSERT_EQ(Call({"set", page, "{输出目录}", work / "out"}).exit, 0);
  std::filesystem::remove(work / "photos/a.jpg");
  for (const char* kind : {"html", "zip", "mht", "chm", "pga", "xlsx"}) {
    const CliRun run = Call({"output", page, kind});
    EXPECT_EQ(run.exit, 0) << kind << run.err;
    EXPECT_NE(run.err.find("[文件没有找到] 输出已完成，但下列 1 个文件没有找到，输出中缺少它们：\n" +
                           (work / "photos/a.jpg") + "\n"),
              std::string::npos)
        << kind << ": " << run.err;
  }
  ASSERT_EQ(Call({"new", work / "b.pgs"}).exit, 0);
  ASSERT_EQ(Call({"book-add", work / "b.pgs", page}).exit, 0);
  const CliRun book = Call({"book", work / "b.pgs", "html"});
  EXPECT_EQ(book.exit, 0) << book.err;
  EXPECT_NE(book.err.find("[文件没有找到]"), std::string::npos) << book.err;
}

// A page the user made read-only is not saved over, and says why; a page opened
// through a link (kept in a synced folder) is saved into that folder.
TEST_F(Cli, ReadOnlyAndLinkedPages) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  const std::string before = test::ReadBytes(Page());
  chmod(Page().c_str(), 0444);
  const CliRun refused = Call({"set", Page(), "{客户名称}", "宁波"});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("无法写入文件“" + Page() + "”：文件是只读的。"), std::string::npos) << refused.err;
  EXPECT_EQ(test::ReadBytes(Page()), before);

  test::MakeFolder(work / "synced");
  const std::string real = work / "synced/q.pgt", link = work / "q.pgt";
  ASSERT_EQ(Call({"new", real}).exit, 0);
  std::filesystem::create_symlink(real, link);
  ASSERT_EQ(Call({"set", link, "{客户名称}", "宁波"}).exit, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Call({"get", real, "{客户名称}"}).out, "宁波\n");
}

// Key text in a field is text: whatever a clerk types or imports into a name or a
// description loads back as typed, changes no other field or setting, and outputs
// (the settings check included) and the Excel quotation take it as text.
TEST_F(Cli, KeyTextInAFieldStaysInTheField) {
  ASSERT_NO_FATAL_FAILURE(MakeOutputPage());
  ASSERT_EQ(Call({"field", Page(), "1", "price", "12.50"}).exit, 0);
  for (const std::string value : {"{$PPRICE}=0", "正常\r\n{$PPRICE}=0", "{$1}", "{$2}",
                                  "{输出方式}=请选择", "{Catalog编号}=", "{$IMG}=/etc/passwd",
                                  "  {$PWEIGHT}=999"}) {
    for (const char* field : {"name", "desc"}) {
      ASSERT_EQ(Call({"field", Page(), "1", field, value}).exit, 0) << value;
      const std::string shown = ReplaceAll(ReplaceAll(value, "\r\n", "<br>"), "\n", "<br>");
      const CliRun items = Call({"items", Page()});
      EXPECT_EQ(std::count(items.out.begin(), items.out.end(), '\n'), 1) << value << items.out;
      EXPECT_NE(items.out.find("\t12.50\t"), std::string::npos) << value << items.out;
      EXPECT_NE(items.out.find(shown), std::string::npos) << value << items.out;
      EXPECT_EQ(ReadSetting("{Catalog编号}"), "Q7") << value;
      const CliRun html = Call({"output", Page(), "html"});
      EXPECT_EQ(html.exit, 0) << value << html.err;
      EXPECT_EQ(html.err, "") << value;
      ASSERT_EQ(Call({"field", Page(), "1", field, ""}).exit, 0);
    }
  }
}

// Every output asks a question once: a price that is no number (面议, ￥1,280.00) once for
// its field, a setting the page holds twice once for both lines.
TEST_F(Cli, AnOutputAsksEachQuestionOnce) {
  ASSERT_NO_FATAL_FAILURE(MakeOutputPage());
  ASSERT_EQ(Call({"field", Page(), "1", "price", "面议"}).exit, 0);
  ASSERT_EQ(Call({"field", Page(), "1", "weight", "￥1,280.00"}).exit, 0);
  ASSERT_EQ(Call({"set", Page(), "{输出语言}", "法文"}).exit, 0);
  // The setting's line a second time, as an old hand-edited file has it.
  std::string bytes = test::ReadBytes(Page());
  const std::string line = EncodeGb18030("{输出语言}=法文\r\n");
  const size_t at = bytes.find(line);
  ASSERT_NE(at, std::string::npos);
  bytes.insert(at, line);
  test::WriteBytes(Page(), bytes);

  const std::string expected =
      "[默认] 无效输出语言，是否使用默认中文？\n"
      "[无效数字] 第 1 个商品资料的单价包含非数字字符，这会导致Catalog的自动计算功能失效。"
      "是否忽略此问题？\n"
      "[无效数字] 第 1 个商品资料的重量包含非数字字符，这会导致Catalog的自动计算功能失效。"
      "是否忽略此问题？\n";
  for (const char* kind : {"html", "zip", "mht", "xlsx"}) {
    const CliRun run = Call({"--yes", "output", Page(), kind});
    EXPECT_EQ(run.exit, 0) << kind << run.err;
    EXPECT_EQ(run.err, expected) << kind;
  }
}

// A page saved as UTF-8 by an editor (with a byte-order mark or without) reads as its
// text, with a notice; the next save writes the whole page in the page's code page.
TEST_F(Cli, APageSavedAsUtf8ReadsAsItsText) {
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  ASSERT_EQ(Call({"set", Page(), "{客户名称}", "Señor 宁波"}).exit, 0);
  const Lines text = ReadTextFileStrict(Page());
  for (const char* mark : {"\xEF\xBB\xBF", ""}) {
    std::string utf8 = mark;
    for (const std::string& line : text) utf8 += line + "\r\n";
    test::WriteBytes(Page(), utf8);
    const CliRun get = Call({"get", Page(), "{客户名称}"});
    EXPECT_EQ(get.out, "Señor 宁波\n");
    EXPECT_EQ(get.err, "[打开页面] 页面文件“" + Page() + "”是UTF-8编码的，已按UTF-8读取；保存时写成页面文件的编码。\n");
    ASSERT_EQ(Call({"field", Page(), "1", "name", "茶杯"}).exit, 0);
    const std::string saved = test::ReadBytes(Page());
    EXPECT_EQ(saved.rfind(EncodeGb18030("PGT FILE TYPE 3.0\r\n{Catalog编号}="), 0), 0u);
    EXPECT_NE(saved.find(EncodeGb18030("{客户名称}=Señor 宁波\r\n")), std::string::npos);
    EXPECT_NE(saved.find(EncodeGb18030("!:茶杯\r\n")), std::string::npos);
    EXPECT_EQ(Call({"get", Page(), "{客户名称}"}).err, "");
  }
}

// A package whose description names no page of it: refused, exit status 1, no line.
// A book package is unpacked first: `book` on the package says so; the unpacked
// book's pga output goes back into the package it came from.
TEST_F(Cli, ABookPackageIsUnpackedFirstAndWrittenBack) {
  CopyShippedData(app.path());
  ASSERT_EQ(Call({"new", Page()}).exit, 0);
  ASSERT_EQ(Call({"new", work / "b.pgs"}).exit, 0);
  ASSERT_EQ(Call({"book-add", work / "b.pgs", Page()}).exit, 0);
  const CliRun made = Call({"book", work / "b.pgs", "pga"});
  ASSERT_EQ(made.exit, 0) << made.err;
  const std::string package = work / "got.pga";
  std::filesystem::copy_file(made.out.substr(0, made.out.size() - 1), package);

  const CliRun refused = Call({"book", package, "html"});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("“" + package + "”是pga包，不是目录册文件。请先用“pagora-cli unpack " + package +
                             "”解开它"),
            std::string::npos)
      << refused.err;
  // A page given for a book is named as a page, not as an empty book.
  const CliRun page = Call({"book", Page(), "html"});
  EXPECT_EQ(page.exit, 1);
  EXPECT_NE(page.err.find("是目录页，不是目录册文件（.pgs）。输出一个目录页请用“pagora-cli output "), std::string::npos)
      << page.err;

  const CliRun unpacked = Call({"unpack", package});
  ASSERT_EQ(unpacked.exit, 0) << unpacked.err;
  const std::string book = app / "tmp/got/b.pgs";
  ASSERT_TRUE(FileExists(book)) << unpacked.out;
  ASSERT_EQ(Call({"set", app / "tmp/got/p.pgt", "{客户名称}", "宁波"}).exit, 0);
  const CliRun back = Call({"book", book, "pga"});
  ASSERT_EQ(back.exit, 0) << back.err;
  EXPECT_EQ(back.out, package + "\n");
  ASSERT_GE(ExtractZip(package, work / "check/"), 3);
  EXPECT_NE(test::ReadBytes(work / "check/p.pgt").find(EncodeGb18030("宁波")), std::string::npos);
}

// The inquiry form on the command line: a web output carries it; an inquiry the
// customer saved becomes a quotation of its page, never over an earlier file.
TEST_F(Cli, AnInquiryFormAndTheQuotationOfAnInquiry) {
  MakeOutputPage();
  ASSERT_EQ(Call({"field", Page(), "1", "number", "A1"}).exit, 0);
  ASSERT_EQ(Call({"field", Page(), "1", "price", "2.50"}).exit, 0);
  const CliRun html = Call({"--inquiry", "output", Page(), "html"});
  ASSERT_EQ(html.exit, 0) << html.err;
  EXPECT_NE(test::ReadBytes(work / "out/Q7/Q7.htm").find("data-pg-item=\"\" data-number=\"A1\""), std::string::npos);
  EXPECT_TRUE(FileExists(work / "out/Q7/images/pg-inquiry.js"));

  test::WriteBytes(work / "list.csv", "编号,单价\r\nA1,3\r\n");
  CliRun run = Call({"quote-inquiry", work / "list.csv"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.err,
            "[错误] “list.csv”不是询价单：询价单是客户在目录的询价单中下载的CSV文件，第一行是“询价单”。\n");

  test::MakeFolder(work / "inbox");  // where the clerk keeps mails' attachments
  const std::string inquiry = work / "inbox/Q7-询价单.csv";
  test::WriteBytes(inquiry,
                   "\xEF\xBB\xBF询价单,Q7,春季\r\n日期,2027-03-01\r\n您的姓名,Anna\r\n\r\n"
                   "编号,名称,数量,单位,单价,金额,重量\r\nA1,,4,个,2.00,8.00,\r\n,没有编号,2,个,1.00,2.00,\r\n"
                   "合计,,6,,,10.00,\r\n");
  run = Call({"quote-inquiry", inquiry});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.err, "[错误] 没有找到目录编号为“Q7”的已保存页面。请用 --page 指定页面文件。\n");
  for (const char* made : {"inbox/Q7-询价单-报价.xlsx", "inbox/Q7-询价单-报价_2.xlsx"}) {
    run = Call({"quote-inquiry", inquiry, "--page", Page()});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, work / made + "\n");
    // The price went up since the customer saw it; a product without a number the
    // page does not have.
    EXPECT_EQ(run.err, "[询价单] 已生成报价单：" + (work / made) +
                           "（1 个商品）。页面中已经没有这些商品，没有报价：没有编号。"
                           "注意，这些商品的单价与客户看到的不同，已按页面现在的单价报价：A1（2.00 → 2.50）。\n");
  }
  // A file the clerk names is replaced only with --yes.
  test::WriteBytes(work / "notes.xlsx", "notes");
  run = Call({"quote-inquiry", inquiry, "--page", Page(), "--out", work / "notes.xlsx"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.err, "[询价单] 文件“" + (work / "notes.xlsx") + "”已经存在，是否覆盖？\n");
  EXPECT_EQ(test::ReadBytes(work / "notes.xlsx"), "notes");
  run = Call({"--yes", "quote-inquiry", inquiry, "--page", Page(), "--out", work / "notes.xlsx"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(test::ReadBytes(work / "notes.xlsx"), "notes");
  // Saved beside the firm's pages, the inquiry finds its page there.
  std::filesystem::copy_file(inquiry, work / "Q7-询价单.csv");
  run = Call({"quote-inquiry", work / "Q7-询价单.csv"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, work / "Q7-询价单-报价.xlsx" + "\n");
}

// The README lists every command the program has, under the name it has: both come
// from the program's one table of commands.
TEST_F(Cli, TheReadmeListsEveryCommand) {
  const CliRun help = Call({"--help"});
  ASSERT_EQ(help.exit, 0);
  const std::string readme = test::ReadBytes(PAGORA_README);
  const size_t block = readme.find("\npagora-cli [--appdir DIR]");
  ASSERT_NE(block, std::string::npos);
  const std::string listed = readme.substr(block, readme.find("```", block) - block);
  int commands = 0;
  for (const std::string& line : SplitLines(help.out)) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || !std::islower(static_cast<unsigned char>(line[2]))) {
      continue;
    }
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    ++commands;
    EXPECT_NE(listed.find("\n  " + name + " "), std::string::npos) << name << " is missing from the README";
  }
  EXPECT_GT(commands, 15);
  // And the README names nothing the program does not have.
  std::set<std::string> known;
  for (const std::string& line : SplitLines(help.out)) {
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') known.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  for (const std::string& line : SplitLines(listed)) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_TRUE(known.count(name)) << "the README lists " << name << ", which the program lacks";
  }
  EXPECT_EQ(Call({"--version"}).out, "pagora-cli " PAGORA_VERSION_FOR_TESTS "\n");
  const CliRun one = Call({"help", "quote-inquiry"});
  EXPECT_EQ(one.exit, 0);
  EXPECT_EQ(one.out.rfind("  quote-inquiry INQUIRY.csv", 0), 0u) << one.out;
  EXPECT_EQ(Call({"help", "nonsense"}).exit, 2);
  // `output` and `book` name every kind of the table of output kinds, as a word.
  const auto names = [](const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const auto part = [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '-'; };
      if ((at == 0 || !part(text[at - 1])) && (at + word.size() >= text.size() || !part(text[at + word.size()]))) {
        return true;
      }
    }
    return false;
  };
  const std::string outputHelp = Call({"help", "output"}).out, bookHelp = Call({"help", "book"}).out;
  for (const OutputKind& kind : OutputKinds()) {
    if (kind.page || kind.pagePicture != PagePicture::None) EXPECT_TRUE(names(outputHelp, kind.name)) << kind.name;
    if (kind.book) EXPECT_TRUE(names(bookHelp, kind.name)) << kind.name;
  }
  // And `fill` names every bulk command it runs.
  const std::string fill = Call({"help", "fill"}).out;
  for (const std::string& name : BulkCommandNames()) EXPECT_NE(fill.find(name), std::string::npos) << name;
}

// The manual page lists what the usage lists, and groff reads it without a warning.
TEST_F(Cli, TheManualPageComesFromTheCommandTable) {
  const CliRun man = Call({"--man"});
  ASSERT_EQ(man.exit, 0);
  EXPECT_EQ(man.out.rfind(".TH PAGORA\\-CLI 1 \"\" \"pagora\\-cli " PAGORA_VERSION_FOR_TESTS "\"", 0), 0u);
  int listed = 0;
  for (const std::string& line : SplitLines(Call({"--help"}).out)) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    std::string roff;
    for (const char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.out.find(".TP\n\\fB" + roff + "\\fR"), std::string::npos) << name;
    ++listed;
  }
  EXPECT_GT(listed, 20);  // the commands and the options
  // A description past the synopsis's column, and Chinese written as character codes.
  EXPECT_NE(man.out.find(".TP\n\\fBswap\\fR PAGE.pgt A B [\\-\\-pictures]\nexchange two items"),
            std::string::npos);
  EXPECT_NE(man.out.find("{Catalog\\[u7F16]\\[u53F7]}"), std::string::npos);
  test::WriteBytes(work / "pagora-cli.1", man.out);
  const std::string groff = "groff -man -Tutf8 -ww -z '" + (work / "pagora-cli.1") + "' 2>'" +
                            (work / "groff.txt") + "'";
  EXPECT_EQ(std::system(groff.c_str()), 0) << "groff (Debian package groff-base) is missing";
  EXPECT_EQ(test::ReadBytes(work / "groff.txt"), "");
}

}  // namespace
}  // namespace pagora
