// What customers and colleagues send: packages made to reach outside their folder, to
// fill the disk or to be taken for another one. Each is refused with its message or
// opened safely, and nothing appears or changes outside the package's own folder.

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <map>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "editor/PackageFlows.h"
#include "editor/PageFlows.h"
#include "editor/SaveFlows.h"
#include "output/ReceivedFixtures.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// Names in index.dat that lead out of the package, name a folder or nothing: refused
// with their message, the unpacked folder removed, the victim page untouched.
TEST(HostileInput, TheDescriptionNamesOnlyAFileOfThePackage) {
  struct Case {
    std::string index, type, message;
  };
  const Case cases[] = {
      {"../../../../victim.pgt", "PGT",
       "信息描述文件所指的文件名“../../../../victim.pgt”无效，文件载入失败。"},
      {"..\\..\\victim.pgt", "PGT",
       "信息描述文件所指的文件名“..\\..\\victim.pgt”无效，文件载入失败。"},
      {"", "PGT", "信息描述文件所指的文件名“”无效，文件载入失败。"},
      {"images", "PGT", "包文件中没有信息描述文件所指的页面文件“images”，文件载入失败。"},
      {"missing.pgt", "PGT", "包文件中没有信息描述文件所指的页面文件“missing.pgt”，文件载入失败。"},
      {"catalog.pgt", "PGS",
       "包文件中没有信息描述文件所指的目录册文件“catalog.pgt”，文件载入失败。"},
  };
  for (const Case& c : cases) {
    HostileFixture f;
    const std::string package =
        f.Package("p.pga", {{"index.dat", EncodeTextLines({"index=" + c.index, "type=" + c.type})},
                            {"catalog.pgt", f.PageText()},
                            {"images/a.jpg", "jpeg"}});
    const auto before = Snapshot(f.work.path(), f.t.context.appDir + "tmp/");
    EditorSession session(f.t.context);
    EXPECT_FALSE(OpenPackage(session, package)) << c.index;
    EXPECT_EQ(f.t.ui.messages.back(), "[出错] " + c.message);
    EXPECT_FALSE(session.page.IsOpen());
    EXPECT_FALSE(session.fromPackage);
    EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/p")) << c.index;
    EXPECT_EQ(Snapshot(f.work.path(), f.t.context.appDir + "tmp/"), before) << c.index;
  }
}

// Names that would leave the folder, and links, refuse the whole archive before any
// file is written.
TEST(HostileInput, EntriesLeavingTheFolderOrLinksRefuseTheArchive) {
  for (const std::string& name :
       {std::string("../evil.txt"), std::string("/tmp/evil.txt"), std::string("C:\\evil.txt"),
        std::string("images/../../evil.txt"), std::string("link")}) {
    HostileFixture f;
    const std::string package = f.work / "bad.pga";
    {
      int error = 0;
      zip_t* zip = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
      ASSERT_NE(zip, nullptr);
      for (const std::string& entry :
           {std::string("index.dat"), std::string("catalog.pgt"), name}) {
        const std::string data = entry == "index.dat" ? "index=catalog.pgt\r\ntype=PGT\r\n" : "x";
        zip_source_t* source = zip_source_buffer(zip, strdup(data.c_str()), data.size(), 1);
        const zip_int64_t at = zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(at, 0) << entry;
        if (entry == "link") {
          zip_file_set_external_attributes(zip, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX,
                                           zip_uint32_t(0120777) << 16);
        }
      }
      ASSERT_EQ(zip_close(zip), 0);
    }
    const auto before = Snapshot(f.work.path(), f.t.context.appDir + "tmp/");
    EditorSession session(f.t.context);
    EXPECT_FALSE(OpenPackage(session, package)) << name;
    EXPECT_EQ(f.t.ui.messages.back().rfind("[出错] 不是有效的pga文件，读取出现错误。\n", 0), 0u)
        << f.t.ui.messages.back();
    EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/bad")) << name;
    EXPECT_EQ(Snapshot(f.work.path(), f.t.context.appDir + "tmp/"), before) << name;
    EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
  }
}

// A second package of the same name (every page package is catalog.pga) is never taken
// for the first one: it unpacks into a folder of its own, so without index.dat it is
// refused instead of opening the earlier page, and the earlier one keeps its files.
TEST(HostileInput, PackagesOfTheSameNameNeverShareAFolder) {
  HostileFixture f;
  const std::string first =
      f.Package("a/catalog.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                                  {"catalog.pgt", f.PageText()},
                                  {"images/first.jpg", "first"}});
  test::MakeFolder(f.work / "b");
  const std::string second =
      f.Package("b/catalog.pga", {{"catalog.pgt", f.PageText()}, {"images/x.jpg", "x"}});
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, first));
  EditorSession other(f.t.context);
  EXPECT_FALSE(OpenPackage(other, second));
  EXPECT_EQ(f.t.ui.messages.back(), "[出错] 信息描述文件不存在，文件载入失败。");
  EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/catalog_2"));
  // The first customer's package, still open, keeps its files. Opened again in
  // another window meanwhile, it is unpacked afresh into a folder of its own.
  EXPECT_EQ(test::ReadBytes(f.t.context.appDir + "tmp/catalog/images/first.jpg"), "first");
  test::WriteBytes(f.t.context.appDir + "tmp/catalog/images/added.jpg", "added");
  EditorSession again(f.t.context);
  ASSERT_TRUE(OpenPackage(again, first));
  EXPECT_EQ(again.page.Path(), f.t.context.appDir + "tmp/catalog_2/catalog.pgt");
  EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/catalog_2/images/added.jpg"));
  EXPECT_EQ(test::ReadBytes(f.t.context.appDir + "tmp/catalog/images/added.jpg"), "added");
}

// A received page or book that names files of this computer (a picture path to a key
// file, a book entry beside the package) is refused: writing it back would pack them.
TEST(HostileInput, APackageNamesNoFileOutsideItself) {
  HostileFixture f;
  const std::string key = f.work / "home/.ssh/id_rsa";
  struct Case {
    std::string index, source, message;
  };
  auto pageWith = [&](const std::string& line) {
    Lines page = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
    page.insert(page.end(), {"/*c", "{detail}", "", "{$1}", line, "{$PID}=1"});
    return EncodeTextLines(page);
  };
  const Case cases[] = {
      {"index=catalog.pgt\r\ntype=PGT\r\n", pageWith("{$IMG}=" + key),
       "包中的页面“catalog.pgt”引用了包以外的文件“" + key + "”，文件载入失败。"},
      {"index=catalog.pgt\r\ntype=PGT\r\n", pageWith("{$IMG}=..\\..\\..\\x.jpg"),
       "包中的页面“catalog.pgt”引用了包以外的文件“..\\..\\..\\x.jpg”，文件载入失败。"},
      {"index=b.pgs\r\ntype=PGS\r\n",
       EncodeTextLines({"Catalog_name=b", "{$Files}", "catalog.pgt", key}),
       "包中的目录册列出了包以外的文件“" + key + "”，文件载入失败。"},
  };
  for (const Case& c : cases) {
    const bool book = c.index.find("PGS") != std::string::npos;
    const std::string package = f.Package(
        "evil.pga", {{"index.dat", c.index},
                     {book ? "b.pgs" : "catalog.pgt", c.source},
                     {book ? "catalog.pgt" : "images/a.jpg", book ? f.PageText() : "jpeg"}});
    EditorSession session(f.t.context);
    EXPECT_FALSE(OpenPackage(session, package)) << c.message;
    EXPECT_EQ(f.t.ui.messages.back(), "[出错] " + c.message);
    EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/evil"));
  }
}

// A ZIP of `entries` central-directory records that all point at one deflated block of
// `size` zero bytes: a few kilobytes that claim gigabytes.
void WriteOverlappingZip(const std::string& path, int entries, uint32_t size) {
  std::string zeros(size, '\0');
  uLongf packedSize = compressBound(uLong(size));
  std::string packed(packedSize, '\0');
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
  stream.avail_in = uInt(size);
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = uInt(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), size));
  auto put16 = [](std::string& s, uint32_t v) { s += char(v), s += char(v >> 8); };
  auto put32 = [&](std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
  std::string zip = "PK\x03\x04";
  put16(zip, 20), put16(zip, 0), put16(zip, 8), put32(zip, 0), put32(zip, crc);
  put32(zip, uint32_t(packed.size())), put32(zip, size), put16(zip, 1), put16(zip, 0);
  zip += "a";
  zip += packed;
  const uint32_t central = uint32_t(zip.size());
  for (int i = 0; i < entries; ++i) {
    const std::string name = "images/" + std::to_string(i) + ".jpg";
    zip += "PK\x01\x02";
    put16(zip, 20), put16(zip, 20), put16(zip, 0), put16(zip, 8), put32(zip, 0), put32(zip, crc);
    put32(zip, uint32_t(packed.size())), put32(zip, size), put16(zip, uint32_t(name.size()));
    put16(zip, 0), put16(zip, 0), put16(zip, 0), put16(zip, 0), put32(zip, 0), put32(zip, 0);
    zip += name;
  }
  const uint32_t centralSize = uint32_t(zip.size()) - central;
  zip += "PK\x05\x06";
  put16(zip, 0), put16(zip, 0), put16(zip, uint32_t(entries)), put16(zip, uint32_t(entries));
  put32(zip, centralSize), put32(zip, central), put16(zip, 0);
  test::WriteBytes(path, zip);
}

// Zip bombs: refused by the stated sizes before a byte is written, with a message that
// says which limit; nothing is left in the unpack folder. One entry that packs very
// well is no bomb (the program's own packages hold such pictures).
TEST(HostileInput, ZipBombsAreRefusedBeforeWriting) {
  HostileFixture f;
  const std::string package = f.work / "bomb.pga";
  WriteOverlappingZip(package, 2100, uint32_t(32) << 20);  // 67 GB stated
  EditorSession session(f.t.context);
  EXPECT_FALSE(OpenPackage(session, package));
  EXPECT_NE(f.t.ui.messages.back().find("解压后超过 65536 MB 的上限，可能是恶意文件"),
            std::string::npos)
      << f.t.ui.messages.back();
  EXPECT_FALSE(fs::exists(f.t.context.appDir + "tmp/bomb"));
  // The total and the count have limits of their own.
  WriteOverlappingZip(f.work / "many.zip", 30, 1 << 20);
  ExtractLimits limits;
  limits.totalBytes = 10 << 20;
  try {
    ExtractZip(f.work / "many.zip", f.work / "x/", limits);
    FAIL() << "extracted";
  } catch (const UserError& error) {
    EXPECT_NE(std::string(error.what()).find("解压后超过 10 MB 的上限，可能是恶意文件"),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(f.work / "x"));
  limits = ExtractLimits{};
  limits.entries = 20;
  EXPECT_THROW(ExtractZip(f.work / "many.zip", f.work / "y/", limits), UserError);
  // Within every size limit, but thirty names share one block of data: refused too.
  try {
    ExtractZip(f.work / "many.zip", f.work / "z/");
    FAIL() << "extracted";
  } catch (const UserError& error) {
    EXPECT_NE(std::string(error.what()).find("多个文件共用同一段数据，可能是恶意文件"),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(f.work / "z"));
}

// A received page whose settings name a folder of the user's: saving it writes the
// package back from a folder of our own, so that folder is neither packed nor touched.
TEST(HostileInput, WritingBackNeverPacksTheFolderThePageNames) {
  HostileFixture f;
  Lines page = CreateNewPageText(f.t.context.appDir, f.t.clock).lines;
  for (std::string& line : page) {
    if (line.rfind("{输出目录}=", 0) == 0) line = "{输出目录}=" + (f.work / "home");
    if (line.rfind("{Catalog编号}=", 0) == 0) line = "{Catalog编号}=.ssh";
  }
  page.insert(page.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=images\\a.jpg", "{$PID}=1"});
  const std::string package =
      f.Package("got.pga", {{"index.dat", "index=catalog.pgt\r\ntype=PGT\r\n"},
                            {"catalog.pgt", EncodeTextLines(page)},
                            {"images/a.jpg", "jpeg"}});
  const auto before = Snapshot(f.work / "home", "-");
  EditorSession session(f.t.context);
  ASSERT_TRUE(OpenPackage(session, package));
  session.page.StoreSetting("{客户名称}", "改过");
  session.page.SaveText(session.page.Path());
  ASSERT_TRUE(WritePackageBack(session));
  EXPECT_EQ(Snapshot(f.work / "home", "-"), before);
  ASSERT_GE(ExtractZip(package, f.work / "check/"), 3);
  EXPECT_FALSE(fs::exists(f.work / "check/id_rsa"));
  EXPECT_EQ(test::ReadBytes(f.work / "check/images/a.jpg"), "jpeg");
}

}  // namespace
}  // namespace pagora
