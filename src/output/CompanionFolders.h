#pragma once

#include <set>
#include <string>

#include "generate/OutputNames.h"

namespace pagora {

// The companion folders NAME.files of a book's web pages (a page saved by a browser or
// a word processor keeps its pictures there, as "说明.files/image001.png"). Two pages of
// one name from different folders each get a folder of their own in the output: the
// second page is renamed ("说明_2.htm") and its folder with it ("说明_2.files"), in a copy
// of the page whose references are pointed at the new folder. The user's page is never
// changed.
class CompanionFolders {
 public:
  // Adds the files of the companion folder of `page` (one level), which the output
  // names `name`, to `extras` under `prefix`. Returns the file the output should take
  // for the page: `page` itself, or the rewritten copy made in `work`.
  std::string Add(const std::string& page, const std::string& name, const std::string& prefix,
                  const std::string& work, CopyList& extras);

 private:
  std::set<std::string> used_;  // folder names given, letter case folded
};

// The page's bytes with its references to the folder `from` pointed at `to`, in each
// form a page may write them: UTF-8, the Chinese code page, and %-escaped UTF-8.
std::string WithFolderRenamed(const std::string& bytes, const std::string& from, const std::string& to);

}  // namespace pagora
