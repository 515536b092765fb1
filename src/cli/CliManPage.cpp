#include "cli/CliManPage.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/Strings.h"
#include "cli/CliCommands.h"

namespace pagora {
namespace {

// Where the usage's descriptions start.
constexpr size_t kDescriptionColumn = 32;

// Text as roff prints it: a backslash and a minus as themselves, characters beyond
// ASCII ({Catalog编号}) by their code, whatever the formatter's input encoding, and no
// line read as a request.
std::string Roff(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const uint32_t c = NextCodePoint(text, at);
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += char(c);
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "\\[u%04X]", unsigned(c));
      out += code;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// One entry of the usage: its synopsis and what it does.
struct UsageEntry {
  std::string synopsis;
  std::string description;
};

// The entries of a usage text: an entry's synopsis starts a line two blanks in (and
// goes on, further in, on the next when it is long); its description stands from the
// description column on.
std::vector<UsageEntry> UsageEntries(std::string_view help) {
  std::vector<UsageEntry> entries;
  for (const std::string& line : SplitLines(help)) {
    if (Trim(line).empty()) continue;
    const std::string_view text = line;
    const std::string_view head = text.substr(0, kDescriptionColumn);
    const bool described = text.size() > kDescriptionColumn && head.substr(kDescriptionColumn - 2) == "  ";
    const std::string synopsis(Trim(described ? head : text));
    const std::string description(described ? Trim(text.substr(kDescriptionColumn)) : "");
    const bool startsEntry = text.compare(0, 2, "  ") == 0 && text.size() > 2 && text[2] != ' ';
    if (startsEntry || entries.empty()) {
      entries.push_back({synopsis, description});
      continue;
    }
    UsageEntry& entry = entries.back();
    if (!synopsis.empty()) entry.synopsis += " " + synopsis;
    if (!description.empty()) entry.description += (entry.description.empty() ? "" : " ") + description;
  }
  return entries;
}

// A tagged paragraph: the synopsis's first word bold, its arguments as written.
std::string TaggedParagraphs(std::string_view help) {
  std::string out;
  for (const UsageEntry& entry : UsageEntries(help)) {
    const size_t space = entry.synopsis.find(' ');
    out += ".TP\n\\fB" + Roff(entry.synopsis.substr(0, space)) + "\\fR";
    if (space != std::string::npos) out += Roff(entry.synopsis.substr(space));
    out += "\n" + Roff(entry.description) + "\n";
  }
  return out;
}

}  // namespace

std::string CliManPage(const std::string& version) {
  std::string page = ".TH PAGORA\\-CLI 1 \"\" \"pagora\\-cli " + Roff(version) + "\" \"User Commands\"\n";
  page +=
      ".SH NAME\n"
      "pagora\\-cli \\- quotation catalogs from product pictures, from the command line\n"
      ".SH SYNOPSIS\n"
      ".B pagora\\-cli\n"
      "[\\fB\\-\\-appdir\\fR \\fIDIR\\fR] [\\fB\\-\\-yes\\fR] [\\fB\\-\\-inquiry\\fR] "
      "[\\fB\\-\\-pictures\\fR \\fISIZE\\fR] \\fICOMMAND\\fR "
      "[\\fIARGS\\fR...]\n"
      ".br\n"
      ".B pagora\\-cli\n"
      "\\fB\\-\\-version\\fR | \\fB\\-\\-help\\fR | \\fB\\-\\-man\\fR\n"
      ".SH DESCRIPTION\n"
      "\\fBpagora\\-cli\\fR works on the same pages (.pgt), books (.pgs) and packages (.pga) as "
      "the window program \\fBpagora\\fR(1): it creates and edits pages, imports pictures and "
      "price lists, and outputs catalogs as HTML, ZIP, MHT, CHM, packages, pictures, PDF and "
      "Excel quotations, for scripts and batch work.\n"
      ".SH OPTIONS\n";
  for (const CliOption& option : CliOptions()) page += TaggedParagraphs(option.help);
  page += ".SH COMMANDS\n";
  for (const CliCommand& command : CliCommands()) page += TaggedParagraphs(command.help);
  page +=
      ".SH EXIT STATUS\n"
      "Messages are printed to standard error as \"[caption] text\"; questions are answered No "
      "unless \\fB\\-\\-yes\\fR is given.\n"
      ".TP\n.B 0\nthe command was done\n"
      ".TP\n.B 1\nthe command failed or produced nothing\n"
      ".TP\n.B 2\nthe command line was not understood\n"
      ".SH SEE ALSO\n"
      ".BR pagora (1)\n";
  return page;
}

}  // namespace pagora
