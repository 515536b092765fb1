/*
 * Tests the .hhp text that SinglePageChmProject builds, and the compiler reached through
 * TChmCompiler::Instance() run on such projects. Each compiled CHM is unpacked with extract_chmLib
 * and compared byte for byte with its sources, while a 7-Zip listing shows which section holds
 * each file. The tests also check the progress lines and percentages reported during a compile,
 * pictures found only through a topic's references, and refusals that leave an earlier CHM as it
 * was. The later tests change the generated lines by index, so they rely on the line order checked
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "output/ChmProject.h"
#include "platform/ChmCompiler.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

TEST(ChmProject, SinglePageProjectText) {
  // The comma and the quote in the folder and the title are copied unescaped into the file name
  // and the window caption. The language name is matched after trimming its blanks.
  EXPECT_EQ(SinglePageChmProject("/out/Q,1\"/", "Q,1\"", " 中文 ", {"/p/a.jpg", "/p/b.gif"}),
            (Lines{"[OPTIONS]", "Binary Index=No", "Compatibility=1.1 or later",
                   "Compiled file=/out/Q,1\"/Q,1\".chm", "Default Window=WindowName",
                   "Default topic=/out/Q,1\"/tmpfile.htm", "Display compile progress=No",
                   "Flat=Yes", "Language=0x804 中文(中国)", "", "[WINDOWS]",
                   "WindowName=\"Q,1\"\",,,,,,,,,,,0x2040,[0,0,1024,739],0x1020000,,,,,,0", "",
                   "[FILES]", "/p/a.jpg", "/p/b.gif"}));
  // Index 8 is the Language line; index 5, Default topic, is the line the later tests replace.
  EXPECT_EQ(SinglePageChmProject("/o/", "N", "英文", {})[8], "Language=0x409 英语(美国)");
}

// The files chmlib finds in a CHM, extracted into `folder`.
void Extract(const std::string& chm, const std::string& folder) {
  const std::string command = "extract_chmLib '" + chm + "' '" + folder + "' >/dev/null";
  // A fatal assertion here ends only Extract; the calling test continues its own checks.
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(ChmCompiler, PacksTopicAndEveryPictureByteForByteAndManyFiles) {
  test::TempDir dir;
  test::MakeFolder(dir / "pics");
  Lines project = SinglePageChmProject(dir / "out/", "Q1", "中文", {});
  project[5] = "Default topic=" + (dir / "tmp/tmpfile.htm");
  test::MakeFolder(dir / "tmp");
  test::WriteLines(dir / "tmp/tmpfile.htm", {"<html><body>目录</body></html>"});
  // Hundreds of files: the directory spans several listing blocks.
  auto name = [](int i) {
    return "picture-of-product-number-" + std::to_string(1000 + i) + ".jpg";
  };
  constexpr int kPictures = 400;
  for (int i = 0; i < kPictures; ++i) {
    const std::string path = dir / ("pics/" + name(i));
    // Widths cycle through 8 to 57, so the pictures differ in size.
    test::WriteJpeg(path, 8 + i % 50, 8);
    project.push_back(path);
  }
  project.push_back(dir / ("pics/" + name(0)));  // listed twice: packed once
  project.push_back(dir / "pics/missing.jpg");     // gone since: left out, as copies do
  test::WriteLines(dir / "tmp/tmpchm.hhp", project);
  std::vector<std::pair<std::string, int>> progress;
  TChmCompiler::Instance().Compile(dir / "tmp/tmpchm.hhp", [&](const std::string& line, int percent) {
    progress.emplace_back(line, percent);
  });
  ASSERT_TRUE(FileExists(dir / "out/Q1.chm"));
  // Reading the page, writing it and every picture, done; the bar never goes back.
  ASSERT_EQ(progress.size(), 1 + 1 + kPictures + 1u);
  EXPECT_EQ(progress.front(), std::make_pair(std::string("正在索引：tmpfile.htm"), 0));
  std::multiset<std::string> written, expected = {"正在写入：tmpfile.htm"};
  // The write lines between the first and the last may come in any order, so they are compared as
  // a multiset.
  for (size_t i = 1; i + 1 < progress.size(); ++i) written.insert(progress[i].first);
  for (int i = 0; i < kPictures; ++i) expected.insert("正在写入：" + name(i));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(progress.back(), std::make_pair(std::string("已生成CHM文件：Q1.chm"), 100));
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].second, progress[i].second);

  Extract(dir / "out/Q1.chm", dir / "x");
  EXPECT_EQ(test::ReadBytes(dir / "x/tmpfile.htm"), test::ReadBytes(dir / "tmp/tmpfile.htm"));
  for (int i = 0; i < kPictures; ++i) {
    ASSERT_TRUE(FileExists(dir / ("x/" + name(i)))) << name(i);
    EXPECT_EQ(test::ReadBytes(dir / ("x/" + name(i))), test::ReadBytes(dir / ("pics/" + name(i))));
  }
  EXPECT_FALSE(FileExists(dir / "x/missing.jpg"));
  // The pictures lie in the uncompressed section as they are, the page in the LZX one.
  const std::string listing = dir / "list.txt";
  ASSERT_EQ(std::system(("7z l -slt '" + (dir / "out/Q1.chm") + "' > '" + listing + "'").c_str()), 0);
  const std::string listed = test::ReadBytes(listing);
  // Copy at the picture's exact size shows it is stored unchanged.
  EXPECT_NE(listed.find("Path = " + name(7) + "\nSize = " + std::to_string(std::filesystem::file_size(dir / ("pics/" + name(7)))) +
                        "\nMethod = Copy"),
            std::string::npos);
  EXPECT_NE(listed.find("Path = tmpfile.htm\nSize = "), std::string::npos);
  // The page is listed, but not as Copy at its own size, so it went into the compressed section.
  EXPECT_EQ(listed.find("Path = tmpfile.htm\nSize = " +
                        std::to_string(std::filesystem::file_size(dir / "tmp/tmpfile.htm")) + "\nMethod = Copy"),
            std::string::npos);
}

// A topic's pictures are found by its references as a browser reads them: a quoted
// name with blanks, character references for what the code page lacks.
TEST(ChmCompiler, PacksThePicturesATopicRefersTo) {
  test::TempDir dir;
  Lines project = SinglePageChmProject(dir / "out/", "Q1", "中文", {});
  test::MakeFolder(dir / "tmp");
  project[5] = "Default topic=" + (dir / "tmp/page.htm");
  test::WriteBytes(dir / "tmp/page.htm",
                   "<html><body><img src=\"Vase &#223; 2.jpg\"><img src='&#51228;&#54408;.jpg'>"
                   "<img src=\"杯子.jpg\"></body></html>");
  for (const char* picture : {"Vase ß 2.jpg", "제품.jpg", "杯子.jpg"}) test::WriteJpeg(dir / ("tmp/" + std::string(picture)), 8, 8);
  test::WriteLines(dir / "tmp/tmpchm.hhp", project);
  // A null progress callback is accepted.
  TChmCompiler::Instance().Compile(dir / "tmp/tmpchm.hhp", nullptr);
  Extract(dir / "out/Q1.chm", dir / "x");
  for (const char* picture : {"Vase ß 2.jpg", "제품.jpg", "杯子.jpg"}) {
    EXPECT_EQ(test::ReadBytes(dir / ("x/" + std::string(picture))), test::ReadBytes(dir / ("tmp/" + std::string(picture))))
        << picture;
  }
}

TEST(ChmCompiler, RefusesNameClashesAndMissingTopics) {
  test::TempDir dir;
  test::MakeFolder(dir / "a");
  test::MakeFolder(dir / "b");
  test::WriteBytes(dir / "a/x.jpg", "1");
  test::WriteBytes(dir / "b/x.jpg", "2");
  test::WriteBytes(dir / "t.htm", "<p>");
  Lines project =
      SinglePageChmProject(dir / "out/", "Q", "中文", {dir / "a/x.jpg", dir / "b/x.jpg"});
  project[5] = "Default topic=" + (dir / "t.htm");
  test::WriteLines(dir / "p.hhp", project);
  // A CHM made before stays as it was, and nothing is left beside it.
  test::MakeFolder(dir / "out");
  test::WriteBytes(dir / "out/Q.chm", "yesterday's catalog");
  // Both pictures would enter the flat CHM as /x.jpg, so the compile stops before replacing
  // out/Q.chm.
  EXPECT_EQ(test::ThrownMessage([&] { TChmCompiler::Instance().Compile(dir / "p.hhp", nullptr); }),
            "CHM文件中不能有两个同名的文件：“" + (dir / "a/x.jpg") + "”和“" + (dir / "b/x.jpg") + "”。");
  // Keeping 14 lines ends the project at [FILES], which drops both pictures, so this failure comes
  // only from the missing topic.
  project.resize(14);
  project[5] = "Default topic=" + (dir / "none.htm");
  test::WriteLines(dir / "p.hhp", project);
  EXPECT_EQ(test::ThrownMessage([&] { TChmCompiler::Instance().Compile(dir / "p.hhp", nullptr); }),
            "找不到CHM文件的首页：" + (dir / "none.htm"));
  EXPECT_EQ(test::ReadBytes(dir / "out/Q.chm"), "yesterday's catalog");
  // The output folder holds only the old CHM, so neither failed compile left a temporary file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace pagora
