#include <gtest/gtest.h>

#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>

#include "base/AtomicFile.h"
#include "base/FolderLock.h"
#include "base/Paths.h"
#include "base/TempFolder.h"
#include "base/UserError.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, ReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir / "page.pgt";
  test::WriteBytes(path, "old");
  chmod(path.c_str(), 0640);
  WriteFileAtomically(path, "new content");
  EXPECT_EQ(test::ReadBytes(path), "new content");
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A file written piece by piece gets the permissions the file it replaces had, or a
// new file's: not the owner-only mode of a private temporary.
TEST(AtomicFile, ATemporaryBesideATargetHasTheTargetsPermissions) {
  test::TempDir dir;
  const std::string fresh = MakeTemporaryBeside(dir / "catalog.chm");
  test::WriteBytes(dir / "kept.chm", "old");
  chmod((dir / "kept.chm").c_str(), 0640);
  const std::string replacing = MakeTemporaryBeside(dir / "kept.chm");
  struct stat st {};
  stat(fresh.c_str(), &st);
  const mode_t mask = umask(0);  // only read: this test runs no threads
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  EXPECT_EQ(NewFileMode(), 0666u & ~mask);
  stat(replacing.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(IsTemporaryFileName(FileNameOf(fresh)));
}

// As an editor writes: a file the user protected is refused by every writer, though
// the folder would let it be replaced; a link is written through to its target, which
// keeps its owner.
TEST(AtomicFile, ProtectedFilesAreRefusedAndLinksWrittenThrough) {
  using Writer = std::function<void(const std::string&)>;
  test::TempDir dir;
  test::WriteBytes(dir / "made", "new");
  const std::pair<const char*, Writer> writers[] = {
      {"atomic", [](const std::string& path) { WriteFileAtomically(path, "new"); }},
      {"copy", [&](const std::string& path) { ReplaceFileWithCopy(dir / "made", path); }},
      {"temporary", [](const std::string& path) {
         const std::string temp = MakeTemporaryBeside(path);
         test::WriteBytes(temp, "new");
         MoveFileIntoPlace(temp, path);
       }},
  };
  for (const auto& writer : writers) {
    const auto& name = writer.first;
    const auto& write = writer.second;  // a name of its own: lambdas capture no bindings
    const std::string page = dir / (std::string(name) + ".pgt");
    test::WriteBytes(page, "old");
    chmod(page.c_str(), 0444);
    const size_t entries = EntriesIn(dir.path());
    EXPECT_EQ(test::ThrownMessage([&] { write(page); }), "无法写入文件“" + page + "”：文件是只读的。")
        << name;
    EXPECT_EQ(test::ReadBytes(page), "old") << name;
    EXPECT_EQ(EntriesIn(dir.path()), entries) << name << ": a temporary file was left";
    chmod(page.c_str(), 0644);

    // A page in a synced folder, opened through a link.
    test::MakeFolder(dir / "synced");
    const std::string real = dir / ("synced/" + std::string(name) + ".pgt");
    const std::string link = dir / (std::string(name) + "-link.pgt");
    test::WriteBytes(real, "old");
    std::filesystem::create_symlink(real, link);
    if (geteuid() == 0) chown(real.c_str(), 1234, 1234);
    write(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << name;
    EXPECT_EQ(test::ReadBytes(real), "new") << name;
    struct stat st {};
    stat(real.c_str(), &st);
    if (geteuid() == 0) EXPECT_EQ(st.st_uid, 1234u) << name << ": the owner changed";
    std::filesystem::remove(page);
    std::filesystem::remove(link);
  }
  // A link to a page not made yet: the page is made where the link points.
  const std::string ahead = dir / "synced/new.pgt", link = dir / "new-link.pgt";
  std::filesystem::create_symlink(ahead, link);
  WriteFileAtomically(link, "made");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::ReadBytes(ahead), "made");
}

TEST(AtomicFile, FailureKeepsTheOldFileAndCleansUp) {
  test::TempDir dir;
  // The target is a folder that cannot be replaced by a file: rename fails.
  test::MakeFolder(dir / "taken/inner");
  EXPECT_THROW(WriteFileAtomically(dir / "taken", "x"), UserError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken/inner"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_THROW(WriteFileAtomically(dir / "no/such/folder.pgt", "x"), UserError);
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// A work folder goes with its operation, inside the program's own working folder; one
// left by a program that is gone goes with the next, while other folders (an unpacked
// package, a running program's working folder) stay.
TEST(TempFolder, RemovedAfterUseAndWhenItsProgramIsGone) {
  test::TempDir parent;
  std::string path;
  {
    TempFolder work(parent.path(), "book");
    path = work.Path();
    test::WriteBytes(path + "x.htm", "x");
    EXPECT_EQ(path.rfind(ProgramWorkFolder(parent.path()) + "book-", 0), 0u) << path;
    EXPECT_EQ(ProgramWorkFolder(parent.path()).rfind(parent / ("run-" + std::to_string(getpid()) + "-"), 0), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // Another program's working folder, locked while it runs; one whose program is gone
  // (its lock free); an earlier version's, of a process that is gone.
  const std::string running = parent / "run-77-aB3dE9", gone = parent / "run-78-aB3dE9";
  const pid_t old = fork();
  if (old == 0) _exit(0);
  waitpid(old, nullptr, 0);
  const std::string earlier = parent / ("zip-" + std::to_string(old) + "-aB3dE9");
  // A package unpacked under a name of that form ("报价-2027-春季.pga") is no work folder.
  // So is one an earlier version unpacked, its mark inside.
  const std::string unpacked = parent / ("报价-" + std::to_string(old) + "-春季");
  const std::string unpackedEarlier = parent / ("样品-" + std::to_string(old) + "-夏季");
  for (const std::string& folder :
       {running, gone, earlier, unpacked, unpackedEarlier, parent / "样品-1-2", parent / "catalog"}) {
    test::MakeFolder(folder);
    test::WriteBytes(folder + "/a.jpg", "a");
  }
  test::WriteBytes(PackageMarkOf(unpacked), "/home/u/报价-2027-春季.pga");
  test::WriteBytes(LegacyPackageMarkOf(unpackedEarlier), "/home/u/样品-2027-夏季.pga");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    FolderLock lock(running);
    lock.TryLock();
    (void)!write(ready[1], "x", 1);
    usleep(2000 * 1000);
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  RemoveAbandonedWorkFolders(parent.path());
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_FALSE(std::filesystem::exists(earlier));
  for (const std::string& folder : {running, unpacked, unpackedEarlier, parent / "样品-1-2", parent / "catalog"}) {
    EXPECT_EQ(test::ReadBytes(folder + "/a.jpg"), "a") << folder;
  }
  EXPECT_TRUE(std::filesystem::exists(ProgramWorkFolder(parent.path())));  // its own stays
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  RemoveAbandonedWorkFolders(parent.path());  // killed: its folder goes now
  EXPECT_FALSE(std::filesystem::exists(running));
  RemoveProgramWorkFolder(parent.path());
}

}  // namespace
}  // namespace pagora
