/*
 * Builds the viewer's system files of a compiled help archive from a HelpProject in one pass.
 * Windows come first: each is a fixed 0xC4-byte record whose texts go into a #STRINGS table that
 * the page titles share. Each page file then gets a #TOPICS entry, a #URLTBL entry and a #URLSTR
 * name. Its text is read for its title and, with full-text search on, fed to the index. #SYSTEM is
 * assembled after the pages because its full-text flag depends on whether the index holds
 * anything.
 */
#include "output/chm/SystemFiles.h"

#include <map>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/AtomicFile.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "output/chm/ChmBytes.h"
#include "output/chm/FullTextIndex.h"
#include "output/chm/PageText.h"

namespace pagora::chm {
namespace {

// Texts of the viewer's files are in the code page, as the project file has them.
std::string Ansi(std::string_view utf8) { return EncodeGb18030(utf8); }

// Appends the NUL that ends every text written to #STRINGS, #URLSTR and the string records of
// #SYSTEM.
std::string Zero(std::string text) {
  text += '\0';
  return text;
}

// #STRINGS: NUL-terminated strings; offset 0 is the empty one.
class Strings {
 public:
  // The table starts with one NUL so that offset 0 reads as the empty string; Add returns 0 for
  // empty text without storing it.
  Strings() : bytes_(1, '\0') {}
  uint32_t Add(const std::string& text) {
    if (text.empty()) return 0;
    const auto known = offsets_.find(text);
    // A text added twice shares one offset: "Main" first lands at offset 1, leaving "\0Main\0",
    // and the next new text starts at 6.
    if (known != offsets_.end()) return known->second;
    const auto offset = uint32_t(bytes_.size());
    bytes_ += Zero(text);
    offsets_.emplace(text, offset);
    return offset;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::map<std::string, uint32_t> offsets_;
};

// A #SYSTEM record is a 16-bit code, a 16-bit data length, then the data itself.
std::string SystemRecord(uint16_t code, const std::string& data) {
  std::string record;
  PutU16(record, code);
  PutU16(record, uint16_t(data.size()));
  return record + data;
}

// The file name without what ExtensionOf returns for it, with ASCII letters lowered; it goes into
// #SYSTEM record 6.
std::string StemLower(const std::string& path) {
  const std::string name = FileNameOf(path);
  std::string stem = name.substr(0, name.size() - ExtensionOf(name).size());
  std::transform(stem.begin(), stem.end(), stem.begin(), ToLowerAscii);
  return stem;
}

}  // namespace

std::vector<ArchiveFile> SystemFiles(const HelpProject& project,
                                     const std::function<void(const std::string&)>& page) {
  Strings strings;
  // #WINDOWS: each window's definition, its texts in #STRINGS.
  std::string windows;
  // #WINDOWS opens with the window count and the size of every entry; the resize below keeps each
  // entry exactly that size.
  PutU32(windows, uint32_t(project.windows.size()));
  PutU32(windows, 0xC4);
  for (const HelpProject::Window& window : project.windows) {
    // A window that lists fewer fields gets empty ones, which Strings turns into offset 0.
    auto field = [&](size_t i) { return i < window.fields.size() ? window.fields[i] : std::string(); };
    std::string entry;
    // Flag bits for the values that are set: 0x10 for a position, and 0x2, 0x4, 0x8, 0x20 and
    // 0x100 for the numbers below when they are nonzero.
    uint32_t valid = 0;
    const uint32_t properties = ProjectNumber(field(9));
    const uint32_t navWidth = ProjectNumber(field(10));
    const uint32_t buttons = ProjectNumber(field(11));
    int32_t rect[4] = {0, 0, 0, 0};
    if (const std::string position = field(12); !position.empty()) {
      // The position's first and last characters are dropped before splitting; at most four
      // numbers are taken.
      const auto parts = WindowFields(position.substr(1, position.size() - 2));
      for (size_t i = 0; i < 4 && i < parts.size(); ++i) rect[i] = int32_t(ProjectNumber(parts[i]));
      valid |= 0x10;
    }
    const uint32_t style = ProjectNumber(field(13));
    const uint32_t exStyle = ProjectNumber(field(14));
    if (properties) valid |= 0x2;
    if (style) valid |= 0x4;
    if (exStyle) valid |= 0x8;
    if (navWidth) valid |= 0x20;
    if (buttons) valid |= 0x100;
    PutU32(entry, 0xC4);
    PutU32(entry, 0);  // ANSI strings
    PutU32(entry, strings.Add(Ansi(window.name)));
    PutU32(entry, valid);
    PutU32(entry, properties);
    PutU32(entry, strings.Add(Ansi(field(0))));  // caption
    PutU32(entry, style);
    PutU32(entry, exStyle);
    for (const int32_t value : rect) PutU32(entry, uint32_t(value));
    PutU32(entry, ProjectNumber(field(15)));  // show state
    for (int i = 0; i < 6; ++i) PutU32(entry, 0);  // window handles and information types
    PutU32(entry, navWidth);
    for (int i = 0; i < 4; ++i) PutU32(entry, 0);  // the topic pane's rectangle
    PutU32(entry, strings.Add(Ansi(field(1))));  // contents file
    PutU32(entry, strings.Add(Ansi(field(2))));  // index file
    PutU32(entry, strings.Add(Ansi(field(3))));  // default file
    PutU32(entry, strings.Add(Ansi(field(4))));  // home file
    PutU32(entry, buttons);
    PutU32(entry, ProjectNumber(field(16)));  // navigation pane closed
    PutU32(entry, ProjectNumber(field(17)));  // default pane
    PutU32(entry, ProjectNumber(field(18)));  // pane position
    PutU32(entry, ProjectNumber(field(19)));  // notification id
    entry.append(20, '\0');            // tab order
    PutU32(entry, 0);                  // history entries
    PutU32(entry, strings.Add(Ansi(field(5))));  // jump 1 text
    PutU32(entry, strings.Add(Ansi(field(7))));  // jump 2 text
    PutU32(entry, strings.Add(Ansi(field(6))));  // jump 1 address
    PutU32(entry, strings.Add(Ansi(field(8))));  // jump 2 address
    for (int i = 0; i < 4; ++i) PutU32(entry, 0);  // smallest size
    PutU32(entry, 0);  // information types
    PutU32(entry, 0);  // custom tabs
    // Pads the entry with zeros to the 0xC4 bytes the header states.
    entry.resize(0xC4, '\0');
    windows += entry;
  }

  // #TOPICS, #URLTBL, #URLSTR: every page, for the search's results and titles.
  std::string topics, urlTable, urlStrings(1, '\0');
  FullTextIndex index;
  // Topic numbers count pages only, in the project's file order, so a topic's number is its place
  // in #TOPICS.
  uint32_t topic = 0;
  for (const HelpProject::File& file : project.files) {
    if (!IsPage(file.name)) continue;
    // #URLTBL comes in blocks of 4096 bytes: 341 entries and 4 bytes of padding.
    if (urlTable.size() % 4096 == 4092) urlTable.append(4, '\0');
    // Taken after the padding: after 341 entries of 12 bytes the size is 4092, padding makes it
    // 4096, and the 342nd entry starts there.
    const uint32_t urlOffset = uint32_t(urlTable.size());
    if (page) page(file.name.substr(1));
    // Text held in the file entry is taken as already decoded; otherwise the file is read and
    // decoded by its charset.
    const PageText text =
        file.text.empty() ? ReadPageText(ReadWholeFile(file.path)) : PageTextOf(file.text);
    const std::string title = Ansi(text.title);
    if (project.fullTextSearch) index.AddTopic(topic, text);
    PutU32(topics, 0);
    // A page without a title gets 0xFFFFFFFF instead of a #STRINGS offset.
    PutU32(topics, title.empty() ? 0xFFFFFFFF : strings.Add(title));
    PutU32(topics, urlOffset);
    PutU16(topics, 6);
    PutU16(topics, 0);
    PutU32(urlTable, topic);  // a number of its own for each
    PutU32(urlTable, topic);
    // Points at the page's #URLSTR record: two zero words, then the NUL-terminated name. The
    // leading NUL of #URLSTR puts the first record at offset 1.
    PutU32(urlTable, uint32_t(urlStrings.size()));
    PutU32(urlStrings, 0);
    PutU32(urlStrings, 0);
    urlStrings += Zero(Ansi(file.name.substr(1)));
    ++topic;
  }

  // The same 4096 bytes go into #IDXHDR and into #SYSTEM record 13.
  std::string idxhdr = "T#SM";
  PutU32(idxhdr, 0);
  PutU32(idxhdr, 1);
  idxhdr.resize(4096, '\0');

  // #SYSTEM, in the order the compiler of the format writes its records.
  std::string system;
  PutU32(system, 3);  // version; the records follow
  system += SystemRecord(10, std::string(4, '\0'));
  system += SystemRecord(9, Zero("HHA Version 4.74.8702"));
  std::string lcid;
  PutU32(lcid, project.languageId);
  // 1 when the language id's low 10 bits are 4; for example, 0x0804 & 0x3FF is 4.
  PutU32(lcid, (project.languageId & 0x3FF) == 0x04 ? 1 : 0);  // double-byte text
  // Read after the page loop, so this record reflects every page added to the index.
  PutU32(lcid, index.Empty() ? 0 : 1);  // full-text search
  PutU32(lcid, 0);
  PutU32(lcid, 0);
  PutU64(lcid, 0);
  PutU32(lcid, 0);
  PutU32(lcid, 0);
  system += SystemRecord(4, lcid);
  if (!project.defaultTopic.empty()) system += SystemRecord(2, Zero(Ansi(project.defaultTopic)));
  if (!project.title.empty()) system += SystemRecord(3, Zero(Ansi(project.title)));
  system += SystemRecord(6, Zero(Ansi(StemLower(project.compiledFile))));
  if (!project.defaultWindow.empty()) system += SystemRecord(5, Zero(Ansi(project.defaultWindow)));
  if (!project.contentsFile.empty()) {
    system += SystemRecord(0, Zero(Ansi(project.contentsFile)));
  }
  system += SystemRecord(12, std::string(4, '\0'));
  system += SystemRecord(13, idxhdr);

  std::vector<ArchiveFile> files;
  files.push_back(FileFromBytes("/#SYSTEM", system, 0));
  files.push_back(FileFromBytes("/#ITBITS", {}, 0));
  files.push_back(FileFromBytes("/#WINDOWS", windows, 1));
  files.push_back(FileFromBytes("/#STRINGS", strings.Bytes(), 1));
  files.push_back(FileFromBytes("/#TOPICS", topics, 1));
  files.push_back(FileFromBytes("/#URLTBL", urlTable, 1));
  files.push_back(FileFromBytes("/#URLSTR", urlStrings, 1));
  files.push_back(FileFromBytes("/#IDXHDR", idxhdr, 1));
  // $FIftiMain is added only when the index is not empty.
  if (!index.Empty()) files.push_back(FileFromBytes("/$FIftiMain", index.Build(project.languageId), 1));
  return files;
}

}  // namespace pagora::chm
