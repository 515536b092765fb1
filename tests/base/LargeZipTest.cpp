#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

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
