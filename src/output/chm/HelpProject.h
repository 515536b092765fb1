#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagora::chm {

// An HTML Help project (.hhp) as the outputs write it: its options, its window
// definitions and the files to pack, each with its name inside the CHM.
struct HelpProject {
  std::string folder;        // of the project file, with a trailing "/"
  std::string compiledFile;  // the CHM to make (absolute)
  std::string defaultTopic;  // name inside the CHM, "tmpfile.htm"
  std::string title;
  uint32_t languageId = 0x409;
  std::string contentsFile;  // name inside the CHM, "Contents.hhc", or empty
  bool fullTextSearch = false;
  std::string defaultWindow;
  struct Window {
    std::string name;
    std::vector<std::string> fields;  // as written after "=", quotes removed
  };
  std::vector<Window> windows;
  struct File {
    std::string name;  // inside the CHM: "/images/a.jpg"
    std::string path;  // on disk
    std::string text;  // a page's text as UTF-8, decoded once when the project is read
  };
  std::vector<File> files;
  std::vector<std::string> missing;  // listed files that do not exist, left out
};

// Reads a project file. A file inside the project's folder keeps its path below it as
// its name; one outside it, or any file of a flat project, goes in under its file
// name. What the listed pages show or link to beside them (pictures, frames, a saved
// page's NAME.files) is packed too, as the compilers of the format do. Throws
// UserError for a project that names no CHM, a missing default topic or contents
// file, and two files that would have the same name (also when only letter case
// tells them apart: the viewer finds names without regard to case).
HelpProject ReadHelpProject(const std::string& path);

// The fields of a [WINDOWS] line, quotes removed; commas inside quotes and brackets
// belong to their field.
std::vector<std::string> WindowFields(std::string_view text);

bool IsPage(const std::string& name);

// A number of a project's options or windows: decimal or "0x" hexadecimal, 0 when it
// is none.
uint32_t ProjectNumber(const std::string& text);

}  // namespace pagora::chm
