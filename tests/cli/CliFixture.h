#pragma once

// pagora-cli run as a user runs it: its own AppDir, no terminal, no shell in between.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace pagora {

struct CliRun {
  int exit = -1;
  std::string out, err;
};

// The shipped data folder next to pagora-cli, copied into the test's own AppDir.
inline void CopyShippedData(const std::string& appDir) {
  const std::filesystem::path bin = std::filesystem::path(PAGORA_CLI).parent_path();
  for (const char* entry : {"html", "css", "inquiry", "视觉效果.txt", "rarsfx.s"}) {
    std::filesystem::copy(bin / entry, std::filesystem::path(appDir) / entry,
                          std::filesystem::copy_options::recursive);
  }
}

// Runs pagora-cli with its own AppDir, no terminal and no shell in between.
class Cli : public ::testing::Test {
 protected:
  CliRun Call(std::vector<std::string> args) {
    args.insert(args.begin(), {program, "--appdir", app.path()});
    const std::string outPath = work / "stdout", errPath = work / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      const int none = open("/dev/null", O_RDONLY);
      dup2(none, 0);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadBytes(outPath),
            test::ReadBytes(errPath)};
  }
  std::string Page() const { return work / "p.pgt"; }
  // With the shipped templates: page "Q7" of picture a.jpg, output into work/out.
  void MakeOutputPage() {
    CopyShippedData(app.path());
    test::WriteJpeg(work / "a.jpg", 64, 48);
    ASSERT_EQ(Call({"new", Page()}).exit, 0);
    ASSERT_EQ(Call({"import", Page(), work / "a.jpg"}).exit, 0);
    ASSERT_EQ(Call({"set", Page(), "{Catalog编号}", "Q7"}).exit, 0);
    ASSERT_EQ(Call({"set", Page(), "{输出目录}", work / "out"}).exit, 0);
    test::MakeFolder(work / "out");
  }
  std::string ReadSetting(const std::string& key) {
    const CliRun run = Call({"get", Page(), key});
    return run.out.substr(0, run.out.size() - 1);
  }

  test::TempDir app, work;
  std::string program = PAGORA_CLI;
};

}  // namespace pagora
