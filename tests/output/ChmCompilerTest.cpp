// Our own CHM compiler on the projects the outputs write: read back by chmlib (every
// file), by the chm module of Python (title, default topic, contents file, language)
// and listed by 7-Zip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "output/ChmProject.h"
#include "output/OutputFixtures.h"
#include "output/chm/ChmCompiler.h"
#include "platform/ChmCompiler.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// What Python's chm module reads of a CHM: one line each.
std::string PythonReads(const std::string& chm, const std::string& out) {
  const std::string script =
      "import sys, chm.chm as c\n"
      "f = c.CHMFile()\n"
      "assert f.LoadCHM(sys.argv[1])\n"
      "print(f.home.decode('latin-1') if f.home else '')\n"
      "print(f.title.decode('gb18030') if f.title else '')\n"
      "print(f.topics.decode('latin-1') if f.topics else '')\n"
      "print(f.GetLCID())\n";
  test::WriteBytes(out + ".py", script);
  const int status =
      std::system(("/usr/bin/python3 '" + out + ".py' '" + chm + "' > '" + out + "' 2>&1").c_str());
  return status == 0 ? test::ReadBytes(out) : "failed: " + test::ReadBytes(out);
}

TEST(ChmCompiler, APageAndABookAsTheViewerReadsThem) {
  test::TempDir dir;
  const std::string folder = dir.path();
  test::MakeFolder(dir / "images");
  const std::string page =
      "<html><head><title>2027春季报价</title></head><body>茶杯 HX-001</body></html>";
  test::WriteBytes(dir / "tmpfile.htm", page);
  test::WriteBytes(dir / "images/IMG_0001.JPG", std::string(100000, 'j'));
  test::WriteBytes(dir / "images/样品 茶杯.jpg", std::string(300, 'c'));
  test::WriteLines(dir / "page.hhp",
                   SinglePageChmProject(folder, "Q-7", "中文",
                                        {folder + "tmpfile.htm", folder + "images/IMG_0001.JPG",
                                         folder + "images/样品 茶杯.jpg"}));
  std::vector<std::string> progress;
  chm::CompileHelpProject(dir / "page.hhp",
                          [&](const std::string& line, int) { progress.push_back(line); });
  const std::string chm = dir / "Q-7.chm";
  ASSERT_TRUE(FileExists(chm));
  // The project is flat: files go in under their names, as the page refers to them.
  EXPECT_NE(std::find(progress.begin(), progress.end(), "正在写入：IMG_0001.JPG"), progress.end());

  ASSERT_EQ(std::system(("extract_chmLib '" + chm + "' '" + (dir / "x") + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(test::ReadBytes(dir / "x/tmpfile.htm"), page);
  EXPECT_EQ(test::ReadBytes(dir / "x/IMG_0001.JPG"), std::string(100000, 'j'));
  EXPECT_EQ(test::ReadBytes(dir / "x/样品 茶杯.jpg"), std::string(300, 'c'));
  // Default topic, title (the project names none), contents file (none), language.
  EXPECT_EQ(PythonReads(chm, dir / "page.txt"),
            "/tmpfile.htm\n\n/\n(b'cp936', b'Chinese_PRC', b'Simplified Chinese')\n");

  // A book: its contents file, full-text search, its window.
  test::WriteBytes(dir / "p1.htm", "<title>第一页</title>one");
  test::WriteBytes(dir / "p2.htm", "<title>Second</title>two");
  test::WriteLines(dir / "Contents.hhc", BookChmContents({{"第一页", "p1.htm"}, {"Second", "p2.htm"}}));
  test::WriteLines(dir / "book.hhp",
                   BookChmProject(folder, "册", "样品册", "p1.htm", true, {"p1.htm", "p2.htm", "Contents.hhc"}));
  chm::CompileHelpProject(dir / "book.hhp", {});
  const std::string book = dir / "册.chm";
  EXPECT_EQ(PythonReads(book, dir / "book.txt"),
            "/p1.htm\n样品册\n/Contents.hhc\n(b'cp936', b'Chinese_PRC', b'Simplified Chinese')\n");
  ASSERT_EQ(std::system(("extract_chmLib '" + book + "' '" + (dir / "y") + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(ReadTextLines(dir / "y/Contents.hhc").lines, ReadTextLines(dir / "Contents.hhc").lines);
  ASSERT_EQ(std::system(("7z l '" + book + "' > '" + (dir / "7z.txt") + "' 2>&1").c_str()), 0)
      << test::ReadBytes(dir / "7z.txt");
}

// A page whose language setting is invalid, made in Chinese because the user said so,
// is marked Chinese.
TEST(ChmCompiler, APageIsMarkedInTheLanguageTheRunUsed) {
  test::PageFixture f;
  test::WriteJpeg(f.work / "a.jpg", 40, 30);
  f.MakePage({f.work / "a.jpg"});
  f.session.page.StoreSetting("{输出语言}", "日文");
  f.t.ui.answers.push_back(Answer::Yes);  // "无效输出语言，是否使用默认中文？"
  const std::string chm = f.Output(PageOutputRequest::Chm);
  ASSERT_TRUE(FileExists(chm)) << chm;
  EXPECT_NE(PythonReads(chm, f.work / "read.txt").find("Simplified Chinese"), std::string::npos);
}

// The compiler is a seam of the context: an output asks the context's (here one that
// notes the project, then has the program's own writer compile it).
TEST(ChmCompiler, OutputsUseTheContextsCompiler) {
  struct Recorder final : TChmCompiler {
    std::vector<std::string> projects;
    void Compile(const std::string& project, const Progress& progress) override {
      projects.push_back(project);
      TChmCompiler::Instance().Compile(project, progress);
    }
  } recorder;
  test::PageFixture f;
  test::WriteJpeg(f.work / "a.jpg", 40, 30);
  f.MakePage({f.work / "a.jpg"});
  f.t.context.chmCompiler = &recorder;
  EXPECT_TRUE(FileExists(f.Output(PageOutputRequest::Chm)));
  ASSERT_EQ(recorder.projects.size(), 1u);
  EXPECT_EQ(ExtensionOf(recorder.projects[0]), ".hhp");
}

TEST(ChmCompiler, TwoNamesDifferingInCaseMakeNothing) {
  test::TempDir dir;
  const std::string folder = dir.path();
  test::WriteBytes(dir / "tmpfile.htm", "x");
  test::WriteBytes(dir / "a.jpg", "1");
  test::WriteBytes(dir / "A.JPG", "2");
  test::WriteLines(dir / "b.hhp", SinglePageChmProject(folder, "B", "中文",
                                                       {folder + "tmpfile.htm", folder + "a.jpg",
                                                        folder + "A.JPG"}));
  EXPECT_EQ(test::ThrownMessage([&] { chm::CompileHelpProject(dir / "b.hhp", {}); }),
            "帮助文件中有两个只是大小写不同的文件名：/a.jpg、/A.JPG");
  EXPECT_FALSE(FileExists(dir / "B.chm"));
}

}  // namespace
}  // namespace pagora
