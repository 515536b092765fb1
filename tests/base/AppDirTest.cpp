#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "base/AppDir.h"
#include "base/Paths.h"
#include "base/ShippedData.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// Sets or clears an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppDir, ResolutionOrder) {
  test::TempDir root;
  const std::string portable = root / "portable/";
  test::MakeFolder(portable + "html");
  const std::string installed = root / "prefix/bin/";
  test::MakeFolder(installed);
  test::MakeFolder(root / "prefix/share/pagora/html");
  test::WriteBytes(root / "prefix/share/pagora/html/head.htm", "shipped");

  {
    ScopedEnv fixed("PAGORA_APPDIR", (root / "fixed").c_str());
    EXPECT_EQ(ResolveAppDir(portable), root / "fixed/");
  }
  ScopedEnv noFixed("PAGORA_APPDIR", nullptr);
  EXPECT_EQ(ResolveAppDir(portable), portable);

  ScopedEnv xdg("XDG_DATA_HOME", (root / "data").c_str());
  EXPECT_EQ(ResolveAppDir(installed), root / "data/pagora/");
  EXPECT_EQ(test::ReadBytes(root / "data/pagora/html/head.htm"), "shipped");

  // A file the user changed is never overwritten by the shipped one.
  test::WriteBytes(root / "data/pagora/html/head.htm", "mine");
  ResolveAppDir(installed);
  EXPECT_EQ(test::ReadBytes(root / "data/pagora/html/head.htm"), "mine");
}

// A newer version's shipped files reach a user's folder: copies the user never changed
// are replaced, what the user changed or made stays, new files arrive.
TEST(ShippedData, ANewerVersionReachesTheUserAndTheirOwnStays) {
  test::TempDir root;
  const std::string shipped = root / "share/pagora/", user = root / "user/pagora/";
  auto ship = [&](const std::string& version) {
    test::MakeFolder(shipped + "html/模板");
    test::MakeFolder(shipped + "css");
    test::WriteBytes(shipped + "html/head.htm", "head " + version);
    test::WriteBytes(shipped + "html/模板/说明.txt", "说明 " + version);
    test::WriteBytes(shipped + "css/catalog.css", "css " + version);
  };
  ship("1");
  SyncShippedData(shipped, user);
  EXPECT_EQ(test::ReadBytes(user + "html/模板/说明.txt"), "说明 1");

  test::WriteBytes(user + "css/catalog.css", "my colours");   // changed by the user
  test::WriteBytes(user + "html/mine.htm", "my template");    // made by the user
  ship("2");
  test::MakeFolder(shipped + "gif");
  test::WriteBytes(shipped + "gif/new.gif", "GIF89a");
  SyncShippedData(shipped, user);
  EXPECT_EQ(test::ReadBytes(user + "html/head.htm"), "head 2");
  EXPECT_EQ(test::ReadBytes(user + "html/模板/说明.txt"), "说明 2");
  EXPECT_EQ(test::ReadBytes(user + "gif/new.gif"), "GIF89a");
  EXPECT_EQ(test::ReadBytes(user + "css/catalog.css"), "my colours");
  EXPECT_EQ(test::ReadBytes(user + "html/mine.htm"), "my template");

  // Their change stays through every later version too, and a file they deleted comes
  // back as shipped.
  ship("3");
  std::filesystem::remove(user + "html/head.htm");
  SyncShippedData(shipped, user);
  EXPECT_EQ(test::ReadBytes(user + "css/catalog.css"), "my colours");
  EXPECT_EQ(test::ReadBytes(user + "html/head.htm"), "head 3");
}

// A folder an earlier version filled (a full copy, no record): copies that still have
// the time of that copying give way; a file edited later stays the user's.
TEST(ShippedData, AFolderOfTheEarlierLayoutKeepsItsEdits) {
  test::TempDir root;
  const std::string shipped = root / "share/pagora/", user = root / "user/pagora/";
  test::MakeFolder(user + "html");
  test::MakeFolder(shipped + "html");
  const auto copied = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  for (const char* name : {"html/head.htm", "html/foot.htm", "html/edited.htm"}) {
    test::WriteBytes(user + name, "old version");
    test::WriteBytes(shipped + name, "new version");
    std::filesystem::last_write_time(user + name, copied + std::chrono::milliseconds(300));
  }
  std::filesystem::last_write_time(user + "html/head.htm", copied);
  test::WriteBytes(user + "html/edited.htm", "the clerk's own head");  // edited since
  SyncShippedData(shipped, user);
  EXPECT_EQ(test::ReadBytes(user + "html/head.htm"), "new version");
  EXPECT_EQ(test::ReadBytes(user + "html/foot.htm"), "new version");
  EXPECT_EQ(test::ReadBytes(user + "html/edited.htm"), "the clerk's own head");
  // From now on the record decides: the edit stays through the next version too.
  test::WriteBytes(shipped + "html/edited.htm", "newer version");
  SyncShippedData(shipped, user);
  EXPECT_EQ(test::ReadBytes(user + "html/edited.htm"), "the clerk's own head");
}

}  // namespace
}  // namespace pagora
