#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "generate/PictureDisplay.h"

namespace pagora {

class Ui;

// A file that travels with an output: where it is, and the name it has there.
struct CopiedFile {
  std::string source;
  std::string name;
  bool operator==(const CopiedFile&) const = default;
};

// The files a page uses, each once, in the order the page first uses them.
using CopyList = std::vector<CopiedFile>;

// The files of `files` that exist: a missing picture is left out, the page still
// refers to it (the catalog shows empty room there).
CopyList ExistingCopies(const CopyList& files);

// Names, in one message, the files of `files` (pictures, music, backgrounds) that an
// output made without them could not find; nothing when every one is there.
void ReportMissingFiles(const CopyList& files, Ui& ui);

// Gives every distinct source file its own name in one output. A file keeps its own
// name unless a different file has it already (letter case ignored, as the Windows
// file systems our customers unpack onto compare names) or the output folder refuses
// it; then "_2", "_3", ... go before the extension: "IMG_0001.jpg", "IMG_0001_2.jpg".
// One file used by several items, or by several pages of a book, keeps one name.
class OutputNames {
 public:
  // Asked for a name not yet given in this output: true when the folder the output goes
  // to cannot take `name` for `source` (a file of the user's is there).
  using Refusal = std::function<bool(const std::string& name, const std::string& source)>;

  explicit OutputNames(Refusal refuse = {});

  // A name the output uses for a file of its own, which no source may take.
  void Reserve(const std::string& name);

  // The name of `source` in the output; `wanted` is the name it would like (its own
  // file name when empty).
  std::string NameOf(const std::string& source, const std::string& wanted = "");

  // The file named `name` is made from `source` instead of the file it was named for
  // (a copy of it the output rewrote).
  void MakeFrom(const std::string& name, const std::string& source);

  // Every source named so far, in order.
  const std::vector<CopiedFile>& Files() const { return files_; }

 private:
  bool Taken(const std::string& name, const std::string& source) const;

  Refusal refuse_;
  std::map<std::string, std::string> bySource_;  // source key -> name
  ResolvedPaths resolved_;
  std::set<std::string> takenNames_;             // names given or reserved, folded
  std::vector<CopiedFile> files_;
};

// "name_N.ext" for N >= 2 ("a.b.jpg" gives "a.b_2.jpg"; a name without extension gets
// the suffix at its end).
std::string NumberedName(const std::string& name, int n);

// Records the files one page uses, named by the output's names.
struct PageFiles {
  OutputNames& names;
  CopyList& copies;
  // How large the page shows its item pictures, by source (none kept when null).
  PicturesShown* shown = nullptr;
  // The output name of `source` (`wanted` as OutputNames::NameOf takes it), which joins
  // the page's copies the first time.
  std::string Use(const std::string& source, const std::string& wanted = "");
};

}  // namespace pagora
