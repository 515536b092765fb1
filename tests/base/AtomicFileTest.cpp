#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include "base/AtomicFile.h"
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
  const mode_t mask = umask(022);
  const std::string fresh = MakeTemporaryBeside(dir / "catalog.chm");
  test::WriteBytes(dir / "kept.chm", "old");
  chmod((dir / "kept.chm").c_str(), 0640);
  const std::string replacing = MakeTemporaryBeside(dir / "kept.chm");
  umask(mask);
  struct stat st {};
  stat(fresh.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  stat(replacing.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(IsTemporaryFileName(FileNameOf(fresh)));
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

// A work folder goes with its operation; one left by a killed process goes with the
// next, while other folders (an unpacked package, a live process's work) stay.
TEST(TempFolder, RemovedAfterUseAndWhenItsProcessIsGone) {
  test::TempDir parent;
  std::string path;
  {
    TempFolder work(parent.path(), "book");
    path = work.Path();
    test::WriteBytes(path + "x.htm", "x");
    EXPECT_EQ(path.rfind(parent / ("book-" + std::to_string(getpid()) + "-"), 0), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string abandoned = parent / ("zip-" + std::to_string(gone) + "-aB3dE9");
  const std::string alive = parent / ("zip-" + std::to_string(getppid()) + "-aB3dE9");
  for (const std::string& folder : {abandoned, alive, parent / "样品-1-2", parent / "catalog"}) {
    test::MakeFolder(folder);
    test::WriteBytes(folder + "/a.jpg", "a");
  }
  TempFolder next(parent.path(), "book");
  EXPECT_FALSE(std::filesystem::exists(abandoned));
  for (const std::string& folder : {alive, parent / "样品-1-2", parent / "catalog"}) {
    EXPECT_EQ(test::ReadBytes(folder + "/a.jpg"), "a") << folder;
  }
}

}  // namespace
}  // namespace pagora
