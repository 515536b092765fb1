#pragma once

#include <string>

#include "base/KeyValueLines.h"
#include "document/CatalogPage.h"
#include "generate/OutputNames.h"

namespace pagora {

class Ui;

// A package (.pga) carries a page or a book with every picture it uses to another
// computer: a ZIP archive holding index.dat, the source file and images/.

// The page text with its picture, background and music paths pointing into images/,
// under the names `names` gives them (so two pictures called alike stay two); `names`
// then lists every file the page source refers to. Written as a page file at `path`
// line by line, never copied whole (a page may have 100,000 items).
void WritePortablePageSource(const CatalogPage& page, const std::string& appDir, OutputNames& names,
                             const std::string& path);

// Writes the package `package`: index.dat naming `source` (written into `work`), every
// file below `work` under its relative name, and `pictures` under "images/".
void PackPackage(const std::string& work, const std::string& source, bool book,
                 const CopyList& pictures, const std::string& package, Ui& ui);

}  // namespace pagora
