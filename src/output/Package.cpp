#include "output/Package.h"

#include <algorithm>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/ZipWriter.h"
#include "generate/GeneratePage.h"
#include "generate/ItemRendering.h"
#include "platform/Ui.h"

namespace pagora {
namespace {

// "KEY=" + "images\" + the package name of the file that follows KEY=, for one kind of
// path line.
bool RewritePath(std::string& line, std::string_view key, const CatalogPage& page,
                 const std::string& appDir, OutputNames& names) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return false;
  const std::string_view path = std::string_view(line).substr(at + key.size());
  // An empty path stays empty: "images\" alone would name a folder.
  if (FileNameOf(path).empty()) {
    line = std::string(key);
    return true;
  }
  const std::string name = names.NameOf(ResolvePicturePath(page, appDir, path));
  line = std::string(key) + "images\\" + name;
  return true;
}

}  // namespace

void WritePortablePageSource(const CatalogPage& page, const std::string& appDir, OutputNames& names,
                             const std::string& path) {
  TextFileWriter file(path);
  std::string line;
  for (const std::string& original : page.Text()) {
    // Only path lines are rewritten; the others are written as they are.
    if (original.find("=") == std::string::npos || original.find('{') == std::string::npos) {
      file.Line(original);
      continue;
    }
    line = original;
    // The background travels in images/ too, so it must be found there as well.
    if (!RewritePath(line, "{背景音乐}=", page, appDir, names) &&
        !RewritePath(line, "{背景图片}=", page, appDir, names)) {
      RewritePath(line, "{$IMG}=", page, appDir, names);
    }
    file.Line(line);
  }
  file.Finish();
}

void PackPackage(const std::string& work, const std::string& source, bool book,
                 const CopyList& pictures, const std::string& package, Ui& ui) {
  BusyCursor busy(ui);
  WriteTextLines(work + "index.dat", {"index=" + source, book ? "type=PGS" : "type=PGT"});
  std::vector<ZipEntry> entries = ZipEntriesOfFolder(work, package);
  for (const CopiedFile& file : pictures) {
    if (FileExists(file.source)) entries.push_back({file.source, "images/" + file.name});
  }
  std::sort(entries.begin(), entries.end(),
            [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
  WriteZip(package, entries, [&](int percent) { ZipProgress(ui, percent); });
}

}  // namespace pagora
