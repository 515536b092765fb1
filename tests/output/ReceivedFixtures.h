#pragma once

// Packages as customers and colleagues send them, made entry by entry, and a snapshot
// of a folder to show that nothing outside a package's own folder changed.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/ZipWriter.h"
#include "document/CatalogPage.h"
#include "support/TestFiles.h"

namespace pagora {

// Every file below `folder` (but below `skip`), with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string& folder, const std::string& skip) {
  std::map<std::string, std::string> files;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path().string().rfind(skip, 0) == 0) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[it->path().string()] = test::ReadBytes(it->path().string());
  }
  return files;
}

struct HostileFixture {
  test::TestContext t;
  test::TempDir work;
  std::string victim;

  HostileFixture() {
    test::InstallSmallTemplates(t.context.appDir);
    test::MakeFolder(work / "home/.ssh");
    test::WriteBytes(work / "home/.ssh/id_rsa", "PRIVATE KEY");
    victim = work / "home/victim.pgt";
    Lines page = CreateNewPageText(t.context.appDir, t.clock).lines;
    test::WriteLines(victim, page);
  }

  // A package of the given entries (name -> content); index.dat first when given.
  std::string Package(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string folder = work / ("src-" + name + "/");
    test::MakeFolder(folder);
    std::vector<ZipEntry> zip;
    int n = 0;
    for (const auto& [entry, content] : entries) {
      const std::string file = folder + std::to_string(n++);
      test::WriteBytes(file, content);
      zip.push_back({file, entry});
    }
    const std::string path = work / name;
    test::MakeFolder(FolderOf(path));
    WriteZip(path, zip, nullptr);
    return path;
  }

  std::string PageText() {
    Lines page = CreateNewPageText(t.context.appDir, t.clock).lines;
    return EncodeTextLines(page);
  }
};

}  // namespace pagora
