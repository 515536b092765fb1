#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TempFolder.h"
#include "document/CatalogBook.h"
#include "generate/OutputNames.h"
#include "output/BookOutput.h"
#include "output/ChmProject.h"

namespace pagora {

class OutputFolder;
struct Context;

// Said when none of the book's files exists: an empty catalog would only look like a
// success.
inline constexpr const char* kNothingExists = "目录册中的文件都不存在，没有可以输出的内容。";

// Where and how a book is output: BOOKDIR (OUT/BOOK/) and what the navigation says.
struct BookPlace {
  std::string bookName;  // the book file's name up to its first dot
  std::string bookDir;   // OUT/BOOK/
  std::string title;     // the book's name
  bool chinese = true;   // the navigation's language, from the page open in the editor
  std::string charset;   // the navigation's charset
};

// A book made whole in a working folder of its own: every page generated into
// stage/images/ (a package's pages at stage/), the book's other files listed, and the
// navigation and frameset written. BOOKDIR receives only what a delivery places.
struct StagedBook {
  std::unique_ptr<TempFolder> work;
  std::string stage;                      // work/book/
  std::string left, control, index;       // the navigation's names
  std::vector<std::string> madeNames;     // NAME of each entry, in book order
  std::vector<bool> importedPages;        // whether it is a web page of the user's
  std::vector<std::string> pictureStems;  // what the pictures of each entry are called
  CopyList files;                         // the pictures of every page, in images/
  CopyList extras;                        // the other files, by their place in the book
  std::vector<ContentsEntry> contents;    // each entry's title, for contents and bookmarks
  std::string defaultName;                // the page the frameset shows first
};

// Generates every page and writes the navigation. Empty when a page's output was
// refused (its message shown) or no entry exists (said here).
std::optional<StagedBook> StageBook(const CatalogBook& book, const BookOutputRequest& request,
                                    const BookPlace& place, OutputFolder& destination,
                                    Context& context);

}  // namespace pagora
