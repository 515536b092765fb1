#pragma once

#include <string>
#include <vector>

#include "base/KeyValueLines.h"

namespace pagora {

// The HTML Help project of a single page: the CHM `folder` + NUMBER.chm of the page's
// HTML, `folder` + "tmpfile.htm" (the default topic), and its pictures' `files`.
Lines SinglePageChmProject(const std::string& folder, const std::string& number,
                           const std::string& language, const std::vector<std::string>& files);

// The project of a book: its output files (names in the project's folder), the contents
// file "Contents.hhc", full-text search, and the book's name as the viewer's title.
Lines BookChmProject(const std::string& bookDir, const std::string& book, const std::string& title,
                     const std::string& defaultName, bool chinese,
                     const std::vector<std::string>& names);

struct ContentsEntry {
  std::string title;
  std::string local;
};
// The contents file "Contents.hhc" of a book.
Lines BookChmContents(const std::vector<ContentsEntry>& entries);

}  // namespace pagora
