#include "editor/UnpackedPackages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/FolderLock.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "document/CatalogBook.h"
#include "document/CatalogPage.h"
#include "document/PagePaths.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// What the unpacked folder holds, as one text: every file's name, size and time. The
// mark keeps it from the last unpacking or write-back, so an edit that never reached
// the package is told apart from a folder that is merely left over.
std::string FolderState(const std::string& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    struct stat st {};
    if (!it->is_regular_file(error) || stat(it->path().c_str(), &st) != 0) continue;
    entries.push_back(it->path().string().substr(folder.size()) + "|" + std::to_string(st.st_size) +
                      "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                      std::to_string(st.st_mtim.tv_nsec));
  }
  std::sort(entries.begin(), entries.end());
  uint64_t hash = 1469598103934665603ull;  // FNV-1a: a fingerprint, not a secret
  for (const std::string& entry : entries) {
    for (const unsigned char c : entry + "\n") hash = (hash ^ c) * 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The mark's lines; a folder an earlier version unpacked has its package's path alone.
Lines MarkLines(const std::string& folder) {
  for (const std::string& mark : {PackageMarkOf(folder), LegacyPackageMarkOf(folder)}) {
    if (FileExists(mark)) return ReadTextLines(mark).lines;
  }
  return {};
}

}  // namespace

std::string UnpackFolder(const std::string& tmp, const std::string& package) {
  const std::string name = FileNameOf(package);
  std::string stem = name.substr(0, name.find('.'));
  if (stem.empty() || !IsSafeFolderName(stem)) stem = "package";
  for (int n = 1;; ++n) {
    const std::string folder = tmp + (n == 1 ? stem : stem + "_" + std::to_string(n)) + "/";
    if (!FolderExists(folder)) return folder;
    if (IsFolderLocked(folder)) continue;  // open in another window: never emptied
    const Lines mark = MarkLines(folder);
    if (mark.empty() || mark.front() == package) return folder;
  }
}

void WriteMark(const std::string& folder, const std::string& package, const Lines& outputs) {
  Lines lines = {package, "state=" + FolderState(folder)};
  if (!outputs.empty()) {
    lines.insert(lines.end(), outputs.begin(), outputs.end());
  } else {
    for (const std::string& line : MarkLines(folder)) {
      if (StartsWith(line, "output:")) lines.push_back(line);
    }
  }
  WriteTextLines(PackageMarkOf(folder), lines);
}

bool HoldsUnsavedEdits(const std::string& folder, const std::string& package) {
  // A mark without its state is an unpacking that never finished, a mark without its
  // folder one that was removed: nothing to keep.
  if (!FolderExists(folder)) return false;
  const Lines lines = MarkLines(folder);
  const std::string state = ValueOfKey(lines, "state");
  return !lines.empty() && lines.front() == package && !state.empty() &&
         state != FolderState(folder);
}

Lines ReceivedOutputFolders(const std::string& source, bool book, const std::string& folder) {
  Lines outputs;
  auto add = [&](const std::string& path, const std::string& value) {
    if (const std::string key = ReceivedOutputKey(path, folder); !key.empty()) outputs.push_back(key + value);
  };
  std::vector<std::string> pages;
  if (book) {
    CatalogBook received;
    received.Load(source);
    add(source, received.GetSetting("Catalog_Output"));
    for (size_t k = 0; k < received.EntryCount(); ++k) pages.push_back(received.EntryPath(k));
  } else {
    pages.push_back(source);
  }
  for (const std::string& path : pages) {
    if (ToUpperAscii(ExtensionOf(path)) != ".PGT" || !FileExists(path)) continue;
    CatalogPage page;
    page.LoadText(path);
    add(path, page.GetSetting("{输出目录}"));
  }
  return outputs;
}

std::string ReceivedPackageOf(const std::string& documentPath, const std::string& appDir) {
  const std::string folder = ReceivedFolderOf(documentPath, appDir);
  if (folder.empty()) return {};
  const Lines mark = MarkLines(folder);
  return mark.empty() ? std::string() : mark.front();
}

void RemoveIdleUnpackedPackages(const std::string& appDir) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(WorkingRoot(appDir), error)) {
    const std::string folder = WithTrailingSlash(entry.path().string());
    const Lines mark = MarkLines(folder);
    if (!entry.is_directory(error) || mark.empty()) continue;
    FolderLock lock(folder);
    if (!lock.TryLock() || lock.Nested()) continue;  // open in a window
    if (HoldsUnsavedEdits(folder, mark.front())) continue;
    fs::remove_all(folder, error);
    fs::remove(PackageMarkOf(folder), error);
  }
}

}  // namespace pagora
