/*
 * Tests WriteMht, which packs an HTML file and a list of (file, location name) pairs into one MIME
 * multipart/related file. The first test compares the whole output byte for byte. The second
 * searches for part headers, types chosen from file extensions, base64 line wrapping and the
 * progress reports. The third has Python's email package decode every part back to the source
 * bytes. MhtRequest is filled by position: source page, parts, output path, subject, then a flag;
 * a false flag gives charset gbk and true gives gb2312.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/Base64.h"
#include "base/Gb18030.h"
#include "output/MhtWriter.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Fixed prefix of every output: the date and boundary are constant, so whole files can be compared
// exactly. It stops at the first part's Content-Type, whose charset parameter differs between
// tests.
const std::string kHeader = "From: <" + EncodeGb18030("由 Pagora 2007 保存") +
                            ">\r\n"
                            "Subject: =?gb2312?B?UTE=?=\r\n"
                            "Date: Sun, 15 Apr 2007 18:30:10 +0800\r\n"
                            "MIME-Version: 1.0\r\n"
                            "Content-Type: multipart/related;\r\n"
                            "\ttype=\"text/html\";\r\n"
                            "\tboundary=\"----=_NextPart_000_0000_01C77F8C.1961B050\"\r\n"
                            "X-MimeOLE: Produced By Pagora 2007\r\n"
                            "\r\n"
                            "This is a multi-part message in MIME format.\r\n"
                            "\r\n"
                            "------=_NextPart_000_0000_01C77F8C.1961B050\r\n"
                            "Content-Type: text/html;\r\n";

TEST(Mht, DocumentOnly) {
  test::TestContext t;
  test::TempDir dir;
  test::WriteBytes(dir / "Q1.htm", "<p>a\n<p>b");  // LF lines come back with CR LF
  // An empty output path makes the writer put the file beside the source, adding ".mht", as the
  // next line checks.
  MhtRequest request{dir / "Q1.htm", {}, "", "Q1", false};
  EXPECT_EQ(WriteMht(request, t.ui), dir / "Q1.htm.mht");
  // The document part is the whole page in base64, ending with an added CR LF. The closing
  // boundary carries the trailing "--".
  EXPECT_EQ(test::ReadBytes(dir / "Q1.htm.mht"),
            kHeader +
                "\tcharset=\"gbk\"\r\nContent-Transfer-Encoding: Base64\r\n"
                "Content-Location: http://catalog.pagora.local/\r\n\r\n" +
                Base64("<p>a\r\n<p>b\r\n") +
                "\r\n------=_NextPart_000_0000_01C77F8C.1961B050--\r\n");
  // The UI's busy state must be cleared again once writing ends.
  EXPECT_FALSE(t.ui.busy);
}

TEST(Mht, PartsTypesLinesAndProgress) {
  test::TestContext t;
  test::TempDir dir;
  test::WriteBytes(dir / "p.htm", "x");
  // 57 bytes are 19 three-byte groups, and 19 × 4 = 76 base64 characters, so no wrap is needed.
  test::WriteBytes(dir / "a.JPG", std::string(57, 'j'));  // exactly one 76-character line
  test::WriteBytes(dir / "b.jpeg", "bb");
  // An empty part gives an empty body, so its headers are followed only by bare CR LF pairs.
  test::WriteBytes(dir / "c.htm", "");
  // 100 bytes take 34 groups, giving 136 characters; these are checked below as a 76-character
  // line and a 60-character line.
  test::WriteBytes(dir / "d.gif", std::string(100, 'g'));
  MhtRequest request{dir / "p.htm",
                     {{dir / "a.JPG", "a.JPG"},
                      {dir / "b.jpeg", "b.jpeg"},
                      {dir / "c.htm", "c.htm"},
                      {dir / "d.gif", "d.gif"}},
                     dir / "out.mht",
                     "",
                     true,
                     ""};
  WriteMht(request, t.ui);
  const std::string mht = test::ReadBytes(dir / "out.mht");
  // An empty subject still yields an encoded word, with nothing between "B?" and "?=".
  EXPECT_NE(mht.find("Subject: =?gb2312?B?"
                     "?=\r\n"),
            std::string::npos);
  EXPECT_NE(mht.find("\tcharset=\"gb2312\"\r\n"), std::string::npos);
  const std::string delimiter = "------=_NextPart_000_0000_01C77F8C.1961B050\r\n";
  const std::string location = "Content-Location: http://catalog.pagora.local/";
  // Types come from the extension regardless of case: .JPG and .jpeg both give image/jpeg, and
  // .htm gives text/html. These parts write "base64" in lower case, while the document part writes
  // "Base64".
  EXPECT_NE(
      mht.find("\r\n\r\n" + delimiter +
               "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n" + location +
               "a.JPG\r\n\r\n" + Base64(std::string(57, 'j')) + "\r\n\r\n\r\n\r\n" + delimiter +
               // Every picture has its type: a part without one is text to a reader.
               "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n" + location +
               "b.jpeg\r\n\r\nYmI=\r\n\r\n\r\n" + delimiter +
               "Content-Type: text/html;\r\nContent-Transfer-Encoding: base64\r\n" + location +
               "c.htm\r\n\r\n\r\n\r\n\r\n" + delimiter + "Content-Type: image/gif\r\n"),
      std::string::npos);
  const std::string gif = Base64(std::string(100, 'g'));
  EXPECT_NE(mht.find(gif.substr(0, 76) + "\r\n" + gif.substr(76) + "\r\n\r\n" +
                     "------=_NextPart_000_0000_01C77F8C.1961B050--\r\n"),
            std::string::npos);
  // The count is the four listed parts, not the page, and the bar ends at 100.
  EXPECT_EQ(t.ui.progressCaptions.back(), "总计文件 4 个，当前正在处理第 4 个。");
  EXPECT_EQ(t.ui.lastProgressPosition, 100);
}

// A real MIME parser reads every part back to the original bytes.
TEST(Mht, PythonEmailPackageDecodesEveryPart) {
  test::TestContext t;
  test::TempDir dir;
  test::WriteLines(dir / "p.htm",
                   {"<html><body>", "<img src=\"images/a.jpg\">", "价格</body></html>"});
  test::WriteJpeg(dir / "a.jpg", 120, 80);
  test::WriteGif(dir / "b.gif", 16, 16);
  test::WriteBytes(dir / "c.bmp", std::string(171, '\x7f'));
  MhtRequest request{dir / "p.htm",
                     {{dir / "a.jpg", "a.jpg"}, {dir / "b.gif", "b.gif"}, {dir / "c.bmp", "c.bmp"}},
                     "",
                     "目录一",
                     true};
  // WriteMht returns the path it wrote, which is passed to the script.
  const std::string mht = WriteMht(request, t.ui);
  const std::string script = dir / "check.py";
  std::ofstream(script) << R"(import email, sys
from email.header import decode_header
msg = email.message_from_binary_file(open(sys.argv[1], 'rb'))
subject = decode_header(msg['Subject'])[0]
assert subject[0].decode(subject[1]) == '目录一', subject
parts = [p for p in msg.walk() if not p.is_multipart()]
html = open(sys.argv[2] + 'p.htm', 'rb').read()
assert parts[0].get_payload(decode=True) == html
for part, name in zip(parts[1:], ['a.jpg', 'b.gif', 'c.bmp']):
    assert part['Content-Location'].endswith('images/' + name), part['Content-Location']
    assert part.get_payload(decode=True) == open(sys.argv[2] + name, 'rb').read(), name
assert len(parts) == 4
)";
  // The script adds file names straight onto argv[2], so dir.path() must end with a separator.
  // Each part's location is expected to end in images/ plus its name.
  const std::string command = "python3 '" + script + "' '" + mht + "' '" + dir.path() + "'";
  // The exit status is 0 only if every assert in the script passed.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace pagora
