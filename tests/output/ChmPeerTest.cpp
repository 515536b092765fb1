// Our CHMs against the peer compiler's (chmcmd) of the same project: the system files
// the viewer reads, field by field (tests/output/peer/chm_compare.py lists where the
// peer is wrong and why).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "output/ChmProject.h"
#include "output/chm/ChmCompiler.h"
#include "support/TestFiles.h"

#ifndef PAGORA_TEST_SOURCE_DIR
#error "PAGORA_TEST_SOURCE_DIR must name the tests' source folder"
#endif

namespace pagora {
namespace {

std::string Run(const std::string& command, const std::string& output) {
  const int status = std::system((command + " > '" + output + "' 2>&1").c_str());
  return (status == 0 ? "" : "failed: ") + test::ReadBytes(output);
}

// Compiles `project` (written in `folder`) with both compilers and returns what the
// comparison finds, then the fields of ours.
std::pair<std::string, std::string> CompileWithBoth(const std::string& folder, Lines project,
                                                    const std::string& ours) {
  test::WriteLines(folder + "ours.hhp", project);
  chm::CompileHelpProject(folder + "ours.hhp", {});
  // The peer takes only names relative to the project, its output in the same folder,
  // and packs the default topic only when it is listed.
  std::string topic;
  for (std::string& line : project) {
    line = ReplaceAll(line, folder, "");
    if (StartsWith(line, "Compiled file=")) line = "Compiled file=peer.chm";
    if (StartsWith(line, "Default topic=")) topic = line.substr(14);
  }
  project.push_back(topic);
  test::WriteLines(folder + "peer.hhp", project);
  const std::string peer =
      Run("cd '" + folder + "' && chmcmd --no-html-scan peer.hhp", folder + "peer.log");
  EXPECT_TRUE(FileExists(folder + "peer.chm")) << peer;
  const std::string scripts = std::string(PAGORA_TEST_SOURCE_DIR) + "/output/peer/";
  return {Run("/usr/bin/python3 '" + scripts + "chm_compare.py' '" + ours + "' '" + folder +
                  "peer.chm'",
              folder + "compare.txt"),
          Run("/usr/bin/python3 '" + scripts + "chm_fields.py' '" + ours + "'", folder + "fields.txt")};
}

TEST(ChmPeer, APageAndABookAgreeWithThePeerWhereItIsRight) {
  test::TempDir dir;
  const std::string folder = dir.path();
  test::WriteBytes(dir / "tmpfile.htm",
                   EncodeGb18030("<html><head><title>保温杯报价</title></head><body>"
                                 "<p>HX-001 不锈钢保温杯</p><img src=\"cup.jpg\"></body></html>"));
  test::WriteBytes(dir / "p2.htm", "<html><head><title>Teapot</title></head><body>TP-20</body></html>");
  test::WriteJpeg(dir / "cup.jpg", 40, 30);
  test::WriteLines(dir / "Contents.hhc",
                   BookChmContents({{"保温杯报价", "tmpfile.htm"}, {"Teapot", "p2.htm"}}));

  const auto [page, pageFields] =
      CompileWithBoth(folder, SinglePageChmProject(folder, "Q-7", "中文", {folder + "cup.jpg"}),
                      folder + "Q-7.chm");
  EXPECT_EQ(page, "");
  for (const char* line : {"system.2=tmpfile.htm\n", "system.4.lcid=0x804\n", "system.4.dbcs=1\n",
                           "system.5=WindowName\n", "window0.caption=Q-7\n",
                           "window0.rect=(0, 0, 1024, 739)\n", "topic0=保温杯报价 | tmpfile.htm\n",
                           "file=/cup.jpg\n", "fulltext=no\n"}) {
    EXPECT_NE(pageFields.find(line), std::string::npos) << line << pageFields;
  }

  std::filesystem::remove(dir / "peer.chm");
  const auto [book, bookFields] = CompileWithBoth(
      folder, BookChmProject(folder, "book", "家居样品册", "tmpfile.htm", true,
                             {"tmpfile.htm", "p2.htm", "cup.jpg", "Contents.hhc"}),
      folder + "book.chm");
  EXPECT_EQ(book, "");
  for (const char* line : {"system.0=Contents.hhc\n", "system.3=家居样品册\n", "system.4.fulltext=1\n", "system.6=book\n",
                           "window0.contents=Contents.hhc\n", "window0.buttons=0x307e\n",
                           "topic1=Teapot | p2.htm\n", "fulltext=yes\n"}) {
    EXPECT_NE(bookFields.find(line), std::string::npos) << line << bookFields;
  }
}

}  // namespace
}  // namespace pagora
