#include <gtest/gtest.h>

#include "base/Gb18030.h"
#include "base/KeyValueLines.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(Gb18030, EncodesGbkCharactersAsGbkBytesAndKeepsTheRest) {
  // "编号" and "￥" are GBK; "€" and the CJK extension-B character are not.
  EXPECT_EQ(EncodeGb18030("编号￥A"),
            "\xB1\xE0\xBA\xC5\xA3\xA4"
            "A");
  for (const std::string text : {"编号：A001", "€ 𠀀 é ü", "", "plain ascii"}) {
    EXPECT_EQ(DecodeGb18030(EncodeGb18030(text)).utf8, text);
  }
}

TEST(Gb18030, EveryTwoByteCodeDecodesAsTheEncoderReadsIt) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{char(lead), char(trail)};
      const DecodedText decoded = DecodeGb18030(pair);
      if (decoded.firstBadOffset != std::string::npos) continue;
      ++characters;
      ASSERT_EQ(EncodeGb18030(decoded.utf8), pair) << lead << " " << trail;
    }
  }
  EXPECT_GT(characters, 23000);  // GBK alone has 21,886 characters
}

TEST(Gb18030, LinesMixingAllKindsOfCharactersDecodeInOnePass) {
  // ASCII, two-byte, the euro byte, four-byte (U+20000) and a bad byte per line.
  const std::string bytes =
      EncodeGb18030("ab编号\r\n€𠀀x\n") + "q\x81" + "\r" + EncodeGb18030("末行");
  const DecodedLines decoded = DecodeGb18030Lines(bytes);
  EXPECT_EQ(decoded.lines, (std::vector<std::string>{"ab编号", "€𠀀x", "q\uF781", "末行"}));
  EXPECT_EQ(decoded.firstBadOffset, bytes.find("q\x81") + 1);
  EXPECT_EQ(DecodeGb18030(bytes).utf8, "ab编号\r\n€𠀀x\nq\uF781\r末行");
}

TEST(Gb18030, KeepsUndecodableBytesAndMarksThem) {
  const DecodedText decoded =
      DecodeGb18030(std::string("ab\xFF"
                                "cd\x81",
                                6));
  EXPECT_EQ(decoded.utf8,
            "ab\uF7FF"
            "cd\uF781");
  EXPECT_EQ(decoded.firstBadOffset, 2u);
  // 0xFF is no lead byte, whatever follows it.
  EXPECT_EQ(DecodeGb18030("\xFF\x41\xFF\xA1").utf8,
            "\uF7FF"
            "A\uF7FF\uF7A1");
}

// Files move between this program and the Windows one, which reads code page 936: 0x80
// is the euro sign both ways, and whatever a line holds comes back byte for byte.
TEST(Gb18030, EveryByteSequenceComesBackAsItWas) {
  EXPECT_EQ(DecodeGb18030("\x80").utf8, "€");
  EXPECT_EQ(DecodeGb18030("\x80").firstBadOffset, std::string::npos);
  EXPECT_EQ(EncodeGb18030("价格€12"),
            "\xBC\xDB\xB8\xF1\x80"
            "12");
  const std::string cases[] = {
      "\x80",                              // the euro sign of code page 936
      "\xA2\xE3",                          // GB18030's euro, unassigned in code page 936
      "\xB1\xE0\xBA\xC5",                  // GBK pairs
      "\xA1\x40\xAA\xA1\xFE\xFE",          // pairs GBK leaves unassigned or to users
      "\x81\x30\x81\x30\x95\x32\x82\x36",  // four-byte characters
      "\x81\x30\x81",                      // a four-byte character cut short
      "\xFF\x81\x7F\xFE",                  // no lead byte, a lead before a byte that cannot follow
      "a\x81",                             // a lead byte at the end
      "\x84\x31\xA4\x39",                  // past the last four-byte character
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(EncodeGb18030(DecodeGb18030(bytes).utf8), bytes) << DecodeGb18030(bytes).utf8;
  }
  // Every byte pair, and every lone byte, whatever it is.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    const std::string one{char(lead)};
    ASSERT_EQ(EncodeGb18030(DecodeGb18030(one).utf8), one) << lead;
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      if (trail == '\r' || trail == '\n') continue;
      const std::string pair{char(lead), char(trail)};
      ASSERT_EQ(EncodeGb18030(DecodeGb18030(pair).utf8), pair) << lead << " " << trail;
    }
  }
}

TEST(Gb18030, CutsToEncodedBytesOnCharacterBoundaries) {
  struct Case {
    std::string text;
    size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"编号编号", 5, "编号"},  // 2 bytes each: 5 would split the third
      {"编号编号", 8, "编号编号"},
      {"a编", 2, "a"},
      {"ab𠀀", 5, "ab"},  // a 4-byte character does not fit in 3
      {"ab𠀀", 6, "ab𠀀"},
      {std::string(300, 'x'), 256, std::string(256, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToEncodedBytes(c.text, c.limit), c.expected) << c.text;
}

TEST(TextFile, ReadsAnyLineEndAndWritesCrLf) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "one\r\ntwo\nthree\rfour\r\n\r\nsix");
  const TextLines read = ReadTextLines(dir / "in.txt");
  EXPECT_EQ(read.lines, (Lines{"one", "two", "three", "four", "", "six"}));
  EXPECT_EQ(read.firstBadLine, 0);

  WriteTextLines(dir / "out.txt", {"编号", "", "x"});
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "\xB1\xE0\xBA\xC5\r\n\r\nx\r\n");
}

TEST(TextFile, NamesFileAndLineOfUndecodableBytes) {
  TempDir dir;
  const std::string path = dir / "bad.txt";
  WriteBytes(path, "first\r\nsecond\r\nth\xFFird\r\n");
  const TextLines read = ReadTextLines(path);
  EXPECT_EQ(read.firstBadLine, 3);
  EXPECT_EQ(read.lines.at(2), "th\uF7FFird");
  try {
    ReadTextFileStrict(path);
    FAIL() << "no error";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()),
              "文件“" + path + "”第3行含有无法识别的字符（不是GBK/GB18030编码的文字）。");
  }
}

TEST(TextFile, MissingFileIsAUserError) {
  TempDir dir;
  EXPECT_THROW(ReadTextLines(dir / "none.txt"), UserError);
}

}  // namespace
}  // namespace pagora
