#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/UserError.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Python's zipfile checks every entry's CRC and reads it back.
TEST(ZipWriter, ArchivesReadBackByteForByte) {
  test::TempDir dir;
  test::MakeFolder(dir / "root/images/sub");
  test::WriteJpeg(dir / "root/images/a.jpg", 300, 200);
  test::WriteBytes(dir / "root/目录.htm", std::string(5000, 'h'));
  test::WriteBytes(dir / "root/images/sub/empty.txt", "");
  test::WriteBytes(dir / "root/images/sub/noise.bin", "\x01\xff\x7f");
  const std::vector<ZipEntry> entries = ZipEntriesOfFolder(dir / "root");
  std::vector<std::string> names;
  for (const ZipEntry& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"images/a.jpg", "images/sub/empty.txt",
                                             "images/sub/noise.bin", "目录.htm"}));
  std::vector<int> progress;
  WriteZip(dir / "out.zip", entries, [&](int p) { progress.push_back(p); });
  EXPECT_EQ(progress.back(), 100);

  std::ofstream(dir / "check.py") << R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
root = sys.argv[2]
for info in z.infolist():
    assert z.read(info) == open(root + info.filename, 'rb').read(), info.filename
    stored = info.filename.endswith('.jpg') or info.file_size < 10
    assert (info.compress_type == zipfile.ZIP_STORED) == stored, info.filename
assert [i.filename for i in z.infolist()] == ['images/a.jpg', 'images/sub/empty.txt', 'images/sub/noise.bin', '目录.htm']
)";
  const std::string command =
      "python3 '" + (dir / "check.py") + "' '" + (dir / "out.zip") + "' '" + (dir / "root/") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ZipWriter, FailureLeavesTheOldArchive) {
  test::TempDir dir;
  test::WriteBytes(dir / "old.zip", "old");
  EXPECT_THROW(WriteZip(dir / "old.zip", {{dir / "missing.jpg", "missing.jpg"}}, nullptr),
               UserError);
  EXPECT_EQ(test::ReadBytes(dir / "old.zip"), "old");
  EXPECT_THROW(WriteZip(dir / "no/such/folder.zip", {}, nullptr), UserError);
}

// An archive past 4 GB: a stored scan larger than the classic fields hold and a file
// behind it at an offset past 4 GB. The scan is sparse, so only the archive takes the
// disk, for as long as the test runs.
TEST(ZipWriter, ArchivesPast4GBCarryZip64) {
  test::TempDir dir;
  const std::uintmax_t big = (std::uintmax_t(4) << 30) + 12345;
  test::WriteBytes(dir / "scan.jpg", "");
  std::filesystem::resize_file(dir / "scan.jpg", big);
  test::WriteBytes(dir / "after.txt", "behind four gigabytes");
  WriteZip(dir / "big.zip",
           {{dir / "scan.jpg", "scan.jpg"}, {dir / "after.txt", "after.txt"}},
           nullptr);
  EXPECT_GT(std::filesystem::file_size(dir / "big.zip"), big);

  // libzip, through the program's own reader: the entry past 4 GB and the stated sizes.
  ZipEntries zip(dir / "big.zip");
  EXPECT_EQ(zip.Read("after.txt", 100), "behind four gigabytes");
  EXPECT_THROW(zip.Read("scan.jpg", 1 << 20), ZipEntryTooLarge);

  // unzip checks every byte against its CRC; Python reads the directory's ZIP64 fields.
  const std::string unzip = "unzip -tqq '" + (dir / "big.zip") + "'";
  EXPECT_EQ(std::system(unzip.c_str()), 0) << "unzip (Debian package unzip) found the archive damaged or is missing";
  std::ofstream(dir / "check.py") << R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
big = (4 << 30) + 12345
infos = {i.filename: i for i in z.infolist()}
assert infos['scan.jpg'].file_size == big and infos['scan.jpg'].compress_type == zipfile.ZIP_STORED
assert infos['after.txt'].header_offset > big
assert z.read('after.txt') == b'behind four gigabytes'
)";
  const std::string python = "python3 '" + (dir / "check.py") + "' '" + (dir / "big.zip") + "'";
  EXPECT_EQ(std::system(python.c_str()), 0);
}

}  // namespace
}  // namespace pagora
