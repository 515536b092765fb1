#include "output/chm/HelpProject.h"

#include <algorithm>
#include <map>
#include <cctype>

#include "base/AtomicFile.h"
#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "generate/HtmlText.h"
#include "output/chm/PageText.h"

namespace pagora::chm {
namespace {

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ToLowerAscii);
  return text;
}

// Adds files to the project, keeping names unique: the same file listed twice goes
// in once, two files under one name are refused.
class FileList {
 public:
  explicit FileList(HelpProject& project) : project_(project) {}

  // Adds `path` as `name`; false when it does not exist.
  bool Add(const std::string& name, const std::string& path) {
    if (!FileExists(path)) return false;
    const std::string key = LowerAscii(name);
    if (const auto known = byKey_.find(key); known != byKey_.end()) {
      const HelpProject::File& file = project_.files[known->second];
      if (file.path == path) return true;
      if (file.name == name) {
        throw UserError("CHM文件中不能有两个同名的文件：“" + file.path + "”和“" + path + "”。");
      }
      throw UserError("帮助文件中有两个只是大小写不同的文件名：" + file.name + "、" + name);
    }
    byKey_.emplace(key, project_.files.size());
    project_.files.push_back({name, path});
    return true;
  }
  bool Has(const std::string& name) const { return byKey_.count(LowerAscii(name)) > 0; }

 private:
  HelpProject& project_;
  std::map<std::string, size_t> byKey_;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The values of the src, href and background attributes of a page, in order. A hand
// scan: a page of hundreds of items is read in a blink, where a regular expression
// took a tenth of the whole compile.
std::vector<std::string> ReferencesIn(const std::string& page) {
  std::string lower = page;
  std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
  std::vector<std::string> found;
  for (size_t at = lower.find('='); at != std::string::npos; at = lower.find('=', at + 1)) {
    size_t end = at;
    while (end > 0 && IsSpace(lower[end - 1])) --end;
    size_t start = end;
    while (start > 0 && lower[start - 1] >= 'a' && lower[start - 1] <= 'z') --start;
    const std::string_view name = std::string_view(lower).substr(start, end - start);
    if (name != "src" && name != "href" && name != "background") continue;
    if (start > 0 && (std::isalnum(uint8_t(lower[start - 1])) || lower[start - 1] == '-' ||
                      lower[start - 1] == '_')) {
      continue;
    }
    size_t value = at + 1;
    while (value < page.size() && IsSpace(page[value])) ++value;
    const bool quoted = value < page.size() && (page[value] == '"' || page[value] == '\'');
    if (quoted) ++value;
    // A quoted value ends at its quote only ("Vase ß.jpg" holds a blank).
    size_t stop = value;
    if (quoted) {
      stop = page.find(page[value - 1], value);
      if (stop == std::string::npos) stop = page.size();
    } else {
      while (stop < page.size() && page[stop] != '>' && !IsSpace(page[stop])) ++stop;
    }
    // As a browser takes it: character references decoded ("&#223;" is "ß").
    if (stop > value) found.push_back(DecodeReferences(page.substr(value, stop - value)));
  }
  return found;
}

// Packs what the listed pages refer to beside them. Addresses with a scheme, absolute
// paths and ".." stay out: only what lies in or below a page's folder goes in.
void AddReferencedFiles(HelpProject& project, FileList& list) {
  for (size_t i = 0; i < project.files.size(); ++i) {
    const HelpProject::File page = project.files[i];
    if (!IsPage(page.name)) continue;
    std::string text;
    try {
      text = DecodePageBytes(ReadWholeFile(page.path));
    } catch (const UserError&) {
      continue;
    }
    project.files[i].text = text;
    for (std::string target : ReferencesIn(text)) {
      // The address without its query or anchor, then its %XX decoded ("a%23b.jpg" is
      // the file "a#b.jpg").
      if (const size_t query = target.find_first_of("?#"); query != std::string::npos) {
        target.resize(query);
      }
      target = PercentDecode(target);
      if (target.empty() || target.find(':') != std::string::npos || target[0] == '/' ||
          target.find("..") != std::string::npos || target.find('\\') != std::string::npos) {
        continue;
      }
      list.Add(FolderOf(page.name) + target, FolderOf(page.path) + target);
    }
  }
}

}  // namespace

uint32_t ProjectNumber(const std::string& text) {
  const std::string t(Trim(text));
  try {
    return t.empty() ? 0 : uint32_t(std::stoul(t, nullptr, 0));
  } catch (...) {
    return 0;
  }
}

std::vector<std::string> WindowFields(std::string_view text) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  int bracket = 0;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted && bracket == 0) {
      fields.emplace_back();
    } else {
      if (c == '[' && !quoted) ++bracket;
      if (c == ']' && !quoted) --bracket;
      fields.back() += c;
    }
  }
  return fields;
}

bool IsPage(const std::string& name) {
  const std::string extension = ToUpperAscii(ExtensionOf(name));
  return extension == ".HTM" || extension == ".HTML";
}

HelpProject ReadHelpProject(const std::string& path) {
  HelpProject project;
  project.folder = FolderOf(path);
  bool flat = false;
  std::vector<std::string> listed;
  std::string section;
  for (const std::string& line : ReadTextLines(path).lines) {
    const std::string trimmed(Trim(line));
    if (trimmed.empty() || trimmed[0] == ';') continue;
    if (trimmed.front() == '[') {
      section = ToUpperAscii(trimmed);
      continue;
    }
    const std::string key(Trim(KeyOfLine(trimmed)));
    const std::string value(Trim(ValueOfLine(trimmed)));
    if (section == "[OPTIONS]") {
      const std::string upper = ToUpperAscii(key);
      if (upper == "COMPILED FILE") project.compiledFile = value;
      if (upper == "DEFAULT TOPIC") project.defaultTopic = value;
      if (upper == "TITLE") project.title = value;
      if (upper == "LANGUAGE") project.languageId = ProjectNumber(value.substr(0, value.find(' ')));
      if (upper == "CONTENTS FILE") project.contentsFile = value;
      if (upper == "FULL-TEXT SEARCH") project.fullTextSearch = ToUpperAscii(value) == "YES";
      if (upper == "DEFAULT WINDOW") project.defaultWindow = value;
      if (upper == "FLAT") flat = ToUpperAscii(value) == "YES";
    } else if (section == "[WINDOWS]" && !key.empty()) {
      project.windows.push_back({key, WindowFields(value)});
    } else if (section == "[FILES]") {
      listed.push_back(trimmed);
    }
  }
  if (project.compiledFile.empty()) throw UserError("CHM工程文件没有指定输出文件：" + path);

  // Where a project's path is on disk, and its name inside the CHM (without "/").
  auto onDisk = [&](std::string file) {
    std::replace(file.begin(), file.end(), '\\', '/');
    return StartsWith(file, "/") ? file : project.folder + file;
  };
  auto inside = [&](const std::string& disk) {
    if (!flat && StartsWith(disk, project.folder)) return disk.substr(project.folder.size());
    return FileNameOf(disk);
  };
  project.compiledFile = onDisk(project.compiledFile);

  FileList list(project);
  if (!project.defaultTopic.empty()) {
    const std::string disk = onDisk(project.defaultTopic);
    project.defaultTopic = inside(disk);
    if (!list.Add("/" + project.defaultTopic, disk)) {
      throw UserError("找不到CHM文件的首页：" + disk);
    }
  }
  if (!project.contentsFile.empty()) {
    const std::string disk = onDisk(project.contentsFile);
    project.contentsFile = inside(disk);
    if (!list.Add("/" + project.contentsFile, disk)) {
      throw UserError("找不到CHM文件的目录：" + disk);
    }
  }
  for (const std::string& file : listed) {
    const std::string disk = onDisk(file);
    if (!list.Add("/" + inside(disk), disk)) project.missing.push_back(disk);
  }
  AddReferencedFiles(project, list);
  return project;
}

}  // namespace pagora::chm
