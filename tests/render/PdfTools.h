#pragma once

// What the PDF tools of poppler-utils read of a PDF, for the render tests.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace pagora {

// What `program` prints to standard output.
inline std::string Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return process.readAllStandardOutput().toStdString();
}

// The text of each page of a PDF, as pdftotext gives it (pages end with form feeds).
inline std::vector<std::string> PdfPages(const std::string& text) {
  std::vector<std::string> pages;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    if (end > start + 1) pages.push_back(text.substr(start, end - start));
  }
  return pages;
}

// The lines of a table of `pdfimages -list` or `pdffonts` (after its two heading lines).
inline std::vector<std::string> PdfTableLines(const std::string& list) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (int skip = 0; skip < 2 && start != std::string::npos; ++skip) {
    start = list.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  while (start != std::string::npos && start < list.size()) {
    const size_t end = list.find('\n', start);
    lines.push_back(list.substr(start, end - start));
    start = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

}  // namespace pagora
