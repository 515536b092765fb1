#include "output/Package.h"

#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "document/PagePaths.h"
#include "output/GeneratePage.h"
#include "generate/ItemRendering.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// "KEY=" + "images\" + the package name of the file that follows KEY=, for one kind of
// path line. A received page's shipped background or music stays named as it is: the
// program's own files are never packed.
bool RewritePath(std::string& line, std::string_view key, const CatalogPage& page,
                 const PagePathResolver& paths, const std::string& appDir, OutputNames& names) {
  const auto value = ValueAfterKey(line, key);  // key text inside a field's text is text
  if (!value) return false;
  const std::string_view path = *value;
  // An empty path stays empty: "images\" alone would name a folder.
  if (FileNameOf(path).empty()) {
    line = std::string(key);
    return true;
  }
  if (!paths.ReceivedFolder().empty() && IsShippedEffectFile(path, appDir)) return true;
  const std::string name = names.NameOf(ResolvePicturePath(paths, page, path));
  line = std::string(key) + "images\\" + name;
  return true;
}

}  // namespace

void WritePortablePageSource(const CatalogPage& page, const std::string& appDir, OutputNames& names,
                             const std::string& path) {
  TextFileWriter file(path);
  const PagePathResolver paths(page, appDir);
  std::string line;
  for (const std::string& original : page.Text()) {
    // Only path lines are rewritten; the others are written as they are.
    if (original.find("=") == std::string::npos || original.find('{') == std::string::npos) {
      file.Line(original);
      continue;
    }
    line = original;
    // The background travels in images/ too, so it must be found there as well.
    if (!RewritePath(line, "{背景音乐}=", page, paths, appDir, names) &&
        !RewritePath(line, "{背景图片}=", page, paths, appDir, names)) {
      RewritePath(line, "{$IMG}=", page, paths, appDir, names);
    }
    file.Line(line);
  }
  file.Finish();
}

CopyList FilesToPack(const CopyList& files, const std::string& document,
                     const std::string& appDir) {
  if (ReceivedFolderOf(document, appDir).empty()) return files;
  CopyList packed;
  for (const CopiedFile& file : files) {
    const bool shipped = file.source.rfind(appDir, 0) == 0 &&
                         IsShippedEffectFile(file.source.substr(appDir.size()), appDir);
    if (!shipped) packed.push_back(file);
  }
  return packed;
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
  // Never a package that opening it would refuse.
  uint64_t total = 0;
  for (const ZipEntry& entry : entries) {
    std::error_code error;
    total += fs::file_size(entry.source, error);
  }
  if (total > kMaxUnpackedBytes || entries.size() > ExtractLimits{}.entries) {
    throw UserError("包中的文件共 " + std::to_string(entries.size()) + " 个、" +
                    std::to_string(total >> 20) + " MB，超过了能够打开的上限（" +
                    std::to_string(ExtractLimits{}.entries) + " 个、" +
                    std::to_string(kMaxUnpackedBytes >> 20) + " MB），没有生成pga文件。");
  }
  WriteZip(package, entries, [&](int percent) { ZipProgress(ui, percent); });
}

std::string KeepUnsavedPackage(const std::string& made, const std::string& package,
                               const std::string& appDir) {
  std::string name = FileNameOf(package);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  name += "_已修改.pga";
  const std::string outputFolder = appDir + "输出/";
  for (const std::string& folder : {FolderOf(package), outputFolder}) {
    std::error_code ignored;
    // The package's own folder is never made: where it is gone (a drive taken out), a
    // new one would lie on whatever is there now.
    if (folder == outputFolder) fs::create_directories(folder, ignored);
    if (folder.empty() || !FolderExists(folder)) continue;
    std::string target = folder + name;
    for (int n = 2; fs::exists(fs::symlink_status(target, ignored)); ++n) {
      target = folder + NumberedName(name, n);
    }
    try {
      ReplaceFileWithCopy(made, target);
      return target;
    } catch (const UserError&) {
      // the next place
    }
  }
  return {};
}

std::string WriteBackFailedMessage(const std::string& reason, const std::string& kept) {
  std::string text = "保存pga文件失败，可能一个pga文件处于写保护状态。";
  if (!reason.empty()) text += "\n" + reason;
  text += kept.empty() ? "\n修改后的内容仍在解开的文件夹中，下次打开这个包时可以选择保留。"
                       : "\n修改后的包已另存为“" + kept + "”。";
  return text;
}

}  // namespace pagora
