#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/UserError.h"
#include "cli/FileManagerActions.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

bool Executable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}

// Runs a shell command line; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileManagerActions, EveryFileManagerGetsTheEntryAndTheUsersOwnStay) {
  test::TempDir home;
  const UserFolders folders{home / "data", home / "config"};
  // The user's own: a Thunar action and a Nemo action under our file's name.
  const std::string userThunar =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Open Terminal "
      "Here</name>\n\t<unique-id>1234-1</unique-id>\n\t<command>exo-open --launch "
      "TerminalEmulator</command>\n\t<patterns>*</patterns>\n\t<directories/>\n</action>\n"
      "</actions>\n";
  test::MakeFolder(home / "config/Thunar");
  test::WriteBytes(home / "config/Thunar/uca.xml", userThunar);
  test::MakeFolder(home / "data/nemo/actions");
  test::WriteBytes(home / "data/nemo/actions/pagora-create-catalog.nemo_action", "[Nemo Action]\nName=mine\n");

  const InstalledActions installed = InstallFileManagerActions("/opt/p q/pagora", folders, {});
  const std::string launcher = home / "data/pagora/pagora-selection";
  EXPECT_EQ(installed.kept, std::vector<std::string>{
                                home / "data/nemo/actions/pagora-create-catalog.nemo_action"});
  EXPECT_EQ(installed.written, (std::vector<std::string>{
                         launcher, home / "data/nautilus/scripts/创建Catalog",
                         home / "data/kio/servicemenus/pagora-create-catalog.desktop",
                         home / "config/Thunar/uca.xml"}));
  for (const std::string& script : {launcher, home / "data/nautilus/scripts/创建Catalog",
                                    home / "data/kio/servicemenus/pagora-create-catalog.desktop"}) {
    EXPECT_TRUE(Executable(script)) << script;
  }
  EXPECT_EQ(ReadWholeFile(home / "data/nemo/actions/pagora-create-catalog.nemo_action"),
            "[Nemo Action]\nName=mine\n");  // the user's file stays
  const std::string dolphin = ReadWholeFile(home / "data/kio/servicemenus/pagora-create-catalog.desktop");
  EXPECT_NE(dolphin.find("MimeType=image/jpeg;image/png;inode/directory;"), std::string::npos);
  EXPECT_NE(dolphin.find("Name=创建Catalog"), std::string::npos);
  EXPECT_NE(dolphin.find("Exec=\"" + launcher + "\" %F"), std::string::npos);

  const std::string thunar = ReadWholeFile(home / "config/Thunar/uca.xml");
  EXPECT_NE(thunar.find("<unique-id>1234-1</unique-id>"), std::string::npos);
  EXPECT_NE(thunar.find("<name>创建Catalog</name>"), std::string::npos);
  EXPECT_NE(thunar.find("<image-files />"), std::string::npos);

  // Installed again: the same files, our Thunar action once.
  InstallFileManagerActions("/opt/p q/pagora", folders, {});
  const std::string again = ReadWholeFile(home / "config/Thunar/uca.xml");
  EXPECT_EQ(again, thunar);
  EXPECT_EQ(again.find("pagora-create-catalog"), again.rfind("pagora-create-catalog"));
}

// The user's comments stay, a Latin-1 list keeps its characters (written back as UTF-8,
// as its declaration then says), and a list in an encoding we do not read is left alone.
TEST(FileManagerActions, ThunarsListKeepsItsCommentsAndEncoding) {
  const std::string body = "<actions>\n<!-- my notes: keep this -->\n<action><name>Caf\xE9</name>"
                           "<unique-id>1</unique-id></action>\n</actions>\n";
  const auto latin = MergeThunarActions("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body, "/x");
  ASSERT_TRUE(latin);
  EXPECT_NE(latin->find("<!-- my notes: keep this -->"), std::string::npos) << *latin;
  EXPECT_NE(latin->find("<name>Café</name>"), std::string::npos) << *latin;
  EXPECT_EQ(latin->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << *latin;
  EXPECT_NE(latin->find("<name>创建Catalog</name>"), std::string::npos);
  EXPECT_FALSE(MergeThunarActions("<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + body, "/x"));
}

TEST(FileManagerActions, ThunarsSystemActionsStayAndAFileItCannotReadIsLeftAlone) {
  test::TempDir home;
  const UserFolders folders{home / "data", home / "config"};
  // A user who never started Thunar: the system's actions are where it reads them.
  const std::string system =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Open Terminal "
      "Here</name>\n\t<unique-id>1-1</unique-id>\n</action>\n</actions>\n";
  test::MakeFolder(home / "etc/Thunar");
  test::WriteBytes(home / "etc/Thunar/uca.xml", system);
  InstallFileManagerActions("/usr/bin/pagora", folders, {home / "missing", home / "etc"});
  const std::string merged = ReadWholeFile(home / "config/Thunar/uca.xml");
  EXPECT_NE(merged.find("Open Terminal Here"), std::string::npos);
  EXPECT_NE(merged.find("<name>创建Catalog</name>"), std::string::npos);
  // Folders and pictures, whatever the letters of their names: Thunar wants every
  // selected item to match the patterns and one of the kinds.
  EXPECT_NE(merged.find("<patterns>*</patterns>"), std::string::npos);
  EXPECT_NE(merged.find("<directories />"), std::string::npos);
  EXPECT_NE(merged.find("<image-files />"), std::string::npos);

  // A file that is no list of actions: kept as it is, and said.
  test::TempDir other;
  const UserFolders second{other / "data", other / "config"};
  test::MakeFolder(other / "config/Thunar");
  test::WriteBytes(other / "config/Thunar/uca.xml", "<actions><action>half");
  const InstalledActions installed = InstallFileManagerActions("/usr/bin/pagora", second, {});
  EXPECT_EQ(ReadWholeFile(other / "config/Thunar/uca.xml"), "<actions><action>half");
  EXPECT_EQ(installed.kept, std::vector<std::string>{other / "config/Thunar/uca.xml"});

  // A file of the user's where the launcher goes: nothing is written at all.
  test::TempDir third;
  test::MakeFolder(third / "data/pagora");
  test::WriteBytes(third / "data/pagora/pagora-selection", "#!/bin/sh\necho mine\n");
  EXPECT_THROW(InstallFileManagerActions("/usr/bin/pagora", {third / "data", third / "config"}, {}),
               UserError);
  EXPECT_FALSE(FileExists(third / "config/Thunar/uca.xml"));
}

TEST(FileManagerActions, TheLauncherHandsEveryPathInOneArgumentOfLines) {
  test::TempDir dir;
  // A program that writes down how many arguments it got and the first one.
  const std::string program = dir / "fake pagora";
  test::WriteBytes(program, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/got\"\n");
  chmod(program.c_str(), 0755);
  const std::string launcher = dir / "launcher";
  test::WriteBytes(launcher, LauncherScript(ShellQuoted(program)));
  chmod(launcher.c_str(), 0755);
  test::MakeFolder(dir / "相册");

  // Relative names from the file manager's folder, a Chinese name with a blank.
  ASSERT_EQ(Shell("cd '" + (dir / "相册") + "' && '" + launcher + "' a.jpg '/srv/样品 茶杯.jpg'"), 0);
  EXPECT_EQ(test::ReadBytes(dir / "got"),
            "1|" + (dir / "相册") + "/a.jpg\n/srv/样品 茶杯.jpg\n");
  // Nautilus: the selection in its variable.
  ASSERT_EQ(Shell("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS='/p/a.jpg\n/p/b.jpg\n' '" + launcher + "'"), 0);
  EXPECT_EQ(test::ReadBytes(dir / "got"), "1|/p/a.jpg\n/p/b.jpg\n");
}

}  // namespace
}  // namespace pagora
