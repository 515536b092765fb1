// Opening a folder through the desktop's opener: the answer comes at once, and the
// window never waits for the file manager the opener starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "platform/LinuxShell.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

TEST(LinuxShell, OpeningAFolderNeverWaitsForTheFileManager) {
  test::TempDir bin;
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct Case {
    const char* opener;  // what xdg-open does
    bool opened;
  };
  for (const Case& c : {Case{"exit 0", true}, Case{"exit 3", false},
                        // Some desktops' xdg-open runs the file manager itself and stays.
                        Case{"sleep 30", true}}) {
    test::WriteBytes(bin / "xdg-open", std::string("#!/bin/sh\n") + c.opener + "\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    setenv("PATH", (bin.path() + ":" + path).c_str(), 1);
    LinuxShell shell;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(shell.OpenPath(bin.path()), c.opened) << c.opener;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.opener;
  }
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace pagora
