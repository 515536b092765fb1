/*
 * Gives each page's companion folder a unique name in the output, lists that folder's files for
 * copying, and rewrites a copy of the page when the folder had to be renamed. `used_` persists
 * across Add calls, so one object must see every page of an output for the names to stay distinct.
 */
#include "output/CompanionFolders.h"

#include "generate/OutputNames.h"

#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"

namespace fs = std::filesystem;

namespace pagora {

std::string WithFolderRenamed(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string text = bytes;
  // A reference is only replaced when a separator follows it, so a bare folder name elsewhere in
  // the page stays as it was.
  for (const char* separator : {"/", "\\"}) {
    auto swap = [&](const std::string& a, const std::string& b) {
      text = ReplaceAll(text, a + separator, b + separator);
    };
    swap(from, to);
    swap(EncodeGb18030(from), EncodeGb18030(to));
    swap(PercentEncode(from, true), PercentEncode(to, true));
    // Catches pages that wrote the hex digits of the escape in lower case; these are replaced by
    // the form `PercentEncode` gives for `to`.
    std::string lower = PercentEncode(from, true);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
    swap(lower, PercentEncode(to, true));
  }
  return text;
}

std::string CompanionFolders::Add(const std::string& page, const std::string& name,
                                  const std::string& prefix, const std::string& work, CopyList& extras) {
  const std::string own = UpToFirstDot(FileNameOf(page)) + ".files";
  const std::string companion = FolderOf(page) + own;
  if (!FolderExists(companion)) return page;
  // The folder goes under the page's name in the output, unless another page's folder
  // has that name already.
  const std::string wanted = UpToFirstDot(name) + ".files";
  std::string folder = wanted;
  // Names compare with letter case folded: if "说明.files" is taken, the names `NumberedName` gives
  // for 2, 3 and so on are tried in turn.
  for (int n = 2; used_.count(ToUpperAscii(folder)); ++n) folder = NumberedName(wanted, n);
  used_.insert(ToUpperAscii(folder));
  std::error_code error;
  std::vector<std::string> files;
  // Only regular files directly inside the folder are listed. The error_code form leaves an
  // unreadable folder with no files rather than throwing.
  for (const auto& entry : fs::directory_iterator(companion, error)) {
    const std::string file = entry.path().filename().string();
    if (entry.is_regular_file() && !IsTemporaryFileName(file)) files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) extras.push_back({companion + "/" + file, prefix + folder + "/" + file});
  if (folder == own) return page;
  // The size of `used_` numbers the copy's subfolder, so copies from different calls never
  // collide.
  const std::string copy = work + std::to_string(used_.size()) + "/" + name;
  fs::create_directories(FolderOf(copy));
  WriteFileAtomically(copy, WithFolderRenamed(ReadWholeFile(page), own, folder), Durability::Replaceable);
  return copy;
}

}  // namespace pagora
