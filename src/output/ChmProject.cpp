/*
 * Builds, as lists of lines, the HTML Help project text for a single page or a whole book, and the
 * book's sitemap contents file. Each project starts with a fixed [OPTIONS] section and a
 * one-window [WINDOWS] section, then lists the caller's files under [FILES].
 */
#include "output/ChmProject.h"

#include "base/Strings.h"

namespace pagora {

Lines SinglePageChmProject(const std::string& folder, const std::string& number,
                           const std::string& language, const std::vector<std::string>& files) {
  // The language line is Chinese only when the trimmed value is exactly "中文"; any other value,
  // empty included, gives US English. The page number doubles as the window's caption.
  Lines lines = {
      "[OPTIONS]",
      "Binary Index=No",
      "Compatibility=1.1 or later",
      "Compiled file=" + folder + number + ".chm",
      "Default Window=WindowName",
      "Default topic=" + folder + "tmpfile.htm",
      "Display compile progress=No",
      "Flat=Yes",
      Trim(language) == "中文" ? "Language=0x804 中文(中国)" : "Language=0x409 英语(美国)",
      "",
      "[WINDOWS]",
      "WindowName=\"" + number + "\",,,,,,,,,,,0x2040,[0,0,1024,739],0x1020000,,,,,,0",
      "",
      "[FILES]",
  };
  // The files follow [FILES] unchanged and in the caller's order, with nothing after them.
  lines.insert(lines.end(), files.begin(), files.end());
  return lines;
}

Lines BookChmProject(const std::string& bookDir, const std::string& book, const std::string& title,
                     const std::string& defaultName, bool chinese,
                     const std::vector<std::string>& names) {
  // Here the language comes as a ready flag, not as a text to trim, and `defaultName` serves both
  // as the default topic and twice in the window line.
  Lines lines = {
      "[OPTIONS]",
      "Compatibility=1.1 or later",
      "Compiled file=" + bookDir + book + ".chm",
      "Contents file=Contents.hhc",
      "Default Window=WindowName",
      "Default topic=" + defaultName,
      "Display compile progress=Yes",
      "Full-text search=Yes",
      chinese ? "Language=0x804 中文(中国)" : "Language=0x409 英语(美国)",
      // The window has no caption of its own: the viewer shows this title instead of
      // an unnamed window.
      "Title=" + title,
      "",
      "[WINDOWS]",
      "WindowName=,\"Contents.hhc\",,\"" + defaultName + "\",\"" + defaultName +
          "\",,,,,0x23420,,0x307e,,,,,,,,0",
      "",
      "[FILES]",
  };
  lines.insert(lines.end(), names.begin(), names.end());
  // The empty line and the empty [INFOTYPES] section close the book project after its file names.
  lines.push_back("");
  lines.push_back("[INFOTYPES]");
  return lines;
}

Lines BookChmContents(const std::vector<ContentsEntry>& entries) {
  Lines lines = {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
                 "<HTML>",
                 "<HEAD>",
                 "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">",
                 "<!-- Sitemap 1.0 -->",
                 "</HEAD>",
                 "<BODY>",
                 "<OBJECT type=\"text/site properties\">",
                 "\t<param name=\"ImageType\" value=\"Folder\">",
                 "</OBJECT>",
                 "<UL>"};
  // Each entry becomes one sitemap item. Only the title is XML-escaped, so a quote or angle
  // bracket in it cannot end the attribute; `local` is written exactly as given.
  for (const ContentsEntry& entry : entries) {
    lines.push_back("\t<LI> <OBJECT type=\"text/sitemap\">");
    lines.push_back("\t\t<param name=\"Name\" value=\"" + XmlEscaped(entry.title) + "\">");
    lines.push_back("\t\t<param name=\"Local\" value=\"" + entry.local + "\">");
    lines.push_back("\t\t</OBJECT>");
  }
  lines.push_back("</UL>");
  lines.push_back("</BODY></HTML>");
  return lines;
}

}  // namespace pagora
