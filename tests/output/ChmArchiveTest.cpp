// The CHM container, read back by chmlib (extract_chmLib) and listed by 7-Zip: every
// file byte for byte, across LZX frames and resets, with names of every kind and a
// directory of several chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "output/chm/ChmArchive.h"
#include "output/chm/ChmBytes.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

int RunQuietly(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChmBytes, EncodedIntegers) {
  struct Case {
    uint64_t value;
    std::string bytes;
  };
  using namespace std::string_literals;
  for (const Case& c : {Case{0, "\0"s}, Case{0x7F, "\x7F"s}, Case{0x80, "\x81\x00"s},
                        Case{0x3FFF, "\xFF\x7F"s}, Case{0x4000, "\x81\x80\x00"s}}) {
    std::string out;
    chm::PutEncInt(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    EXPECT_EQ(chm::EncIntSize(c.value), out.size());
  }
}

TEST(ChmArchive, ChmlibAnd7ZipReadEveryFileBack) {
  test::TempDir dir;
  std::vector<chm::ArchiveFile> files;
  std::map<std::string, std::string> want;
  // A photo spanning several frames and a reset, photos from the disk in the
  // uncompressed section between small files there, names as pages have them, and
  // hundreds of small files for a directory of many chunks.
  const std::string photo = RandomBytes(200000, 1);
  test::WriteBytes(dir / "photo.jpg", photo);
  files.push_back(chm::FileFromDisk("/images/IMG_0001.JPG", dir / "photo.jpg"));
  want["/images/IMG_0001.JPG"] = photo;
  for (int i = 2; i <= 3; ++i) {
    const std::string name = "/images/IMG_000" + std::to_string(i) + ".JPG";
    const std::string bytes = RandomBytes(size_t(70001 * i), unsigned(i));
    test::WriteBytes(dir / ("photo" + std::to_string(i) + ".jpg"), bytes);
    files.push_back(chm::FileFromDisk(name, dir / ("photo" + std::to_string(i) + ".jpg"), 0));
    want[name] = bytes;
  }
  const std::string page = "<html><body>茶杯 Teapot HX-001</body></html>";
  files.push_back(chm::FileFromBytes("/报价 2027.htm", page, 1));
  want["/报价 2027.htm"] = page;
  files.push_back(chm::FileFromBytes("/#SYSTEM", std::string("\x03\0\0\0", 4), 0));
  want["/#SYSTEM"] = std::string("\x03\0\0\0", 4);
  for (int i = 0; i < 400; ++i) {
    const std::string name = "/images/样品_" + std::to_string(i) + ".gif";
    std::string bytes = RandomBytes(size_t(100 + i), unsigned(i + 7));
    files.push_back(chm::FileFromBytes(name, bytes, 1));
    want[name] = bytes;
  }
  const std::string chm = dir / "out.chm";
  chm::WriteChmArchive(chm, files, 0x804);

  ASSERT_EQ(RunQuietly("extract_chmLib '" + chm + "' '" + (dir / "x") + "'"), 0);
  for (const auto& [name, bytes] : want) {
    EXPECT_EQ(test::ReadBytes(dir / ("x" + name)), bytes) << name;
  }
  // 7-Zip lists the same names.
  const std::string listing = dir / "list.txt";
  ASSERT_EQ(std::system(("7z l -slt '" + chm + "' > '" + listing + "' 2>&1").c_str()), 0)
      << test::ReadBytes(listing);
  const std::string listed = test::ReadBytes(listing);
  for (const char* name : {"images/IMG_0001.JPG", "报价 2027.htm", "images/样品_399.gif"}) {
    EXPECT_NE(listed.find(std::string("Path = ") + name), std::string::npos) << name;
  }
  EXPECT_NE(listed.find("Path = images/IMG_0003.JPG\nSize = 210003\nMethod = Copy"), std::string::npos);
  // 7-Zip unpacks the LZX section as well.
  ASSERT_EQ(RunQuietly("7z x -y -o'" + (dir / "z") + "' '" + chm + "'"), 0);
  EXPECT_EQ(test::ReadBytes(dir / "z/images/IMG_0001.JPG"), photo);
  EXPECT_EQ(test::ReadBytes(dir / "z/images/IMG_0003.JPG"), want["/images/IMG_0003.JPG"]);
  EXPECT_EQ(test::ReadBytes(dir / "z/报价 2027.htm"), page);
}

// A photo cut short while the archive is written (a copy still arriving, a card pulled
// out) stops the write with its name; no archive is left.
TEST(ChmArchive, APhotoThatShrinksWhileWrittenStopsTheWrite) {
  test::TempDir dir;
  test::WriteBytes(dir / "photo.jpg", RandomBytes(100000, 3));
  const std::vector<chm::ArchiveFile> files = {chm::FileFromDisk("/photo.jpg", dir / "photo.jpg")};
  test::WriteBytes(dir / "photo.jpg", "short now");
  EXPECT_EQ(test::ThrownMessage([&] { chm::WriteChmArchive(dir / "out.chm", files, 0x804); }),
            "文件在写入帮助文件时变短了：" + (dir / "photo.jpg"));
  EXPECT_FALSE(FileExists(dir / "out.chm"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace pagora
