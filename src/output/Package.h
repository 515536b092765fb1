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

// The files of `files` that go into the package of `document` (a page or book file):
// all of them, but for a received document the program's shipped backgrounds and
// music, which its page source names where they are.
CopyList FilesToPack(const CopyList& files, const std::string& document, const std::string& appDir);

// Writes the package `package`: index.dat naming `source` (written into `work`), every
// file below `work` under its relative name, and `pictures` under "images/".
void PackPackage(const std::string& work, const std::string& source, bool book,
                 const CopyList& pictures, const std::string& package, Ui& ui);

// Keeps a package `made` for `package` that could not be put in its place (a
// write-protected file or share): beside it as "NAME_已修改.pga" (numbered when that name
// is taken), or, where that folder cannot be written, in the default output folder
// AppDir "输出". Never replaces a file. Returns where it went, or empty.
std::string KeepUnsavedPackage(const std::string& made, const std::string& package,
                               const std::string& appDir);

// The message of a write-back that failed: why, and where the new package was kept.
std::string WriteBackFailedMessage(const std::string& reason, const std::string& kept);

}  // namespace pagora
