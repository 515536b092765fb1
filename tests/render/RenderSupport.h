#pragma once

// What the render tests share: the shipped templates for a test's AppDir, a picture of
// one colour, and what the PDF tools of poppler-utils read of a PDF.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Image.h"
#include "base/ImageCodecs.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "output/GeneratePage.h"
#include "support/TestFiles.h"

namespace pagora {

// The shipped templates (beside the test program) copied into `appDir`.
inline void CopyShippedTemplates(const std::string& appDir) {
  const std::filesystem::path shipped(QCoreApplication::applicationDirPath().toStdString());
  std::filesystem::copy(shipped / "html", std::filesystem::path(appDir) / "html",
                        std::filesystem::copy_options::recursive);
  for (const char* file : {"control_new.htm", "middle_1.gif", "middle_bg.gif"}) {
    std::filesystem::copy(shipped / file, std::filesystem::path(appDir) / file);
  }
}

// A JPEG of one colour, of a colour no shipped layout uses, to be found in pictures.
inline void WriteSolidJpeg(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  RgbImage image = RgbImage::Blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Row(y) + x * 3;
      p[0] = r, p[1] = g, p[2] = b;
    }
  }
  test::WriteBytes(path, EncodeJpeg(image, 95));
}

// The open page output as `kind` (PAGEDIR as its settings say); the result's path.
inline std::string OutputPage(EditorSession& session, PageOutputRequest kind) {
  GridItemNumbers numbers(session.grid);
  PageGenerationRequest request;
  request.request = kind;
  return GeneratePage(session.page, numbers, session.context, request);
}

// How many pixels of `image` lie near the colour (r, g, b), within what JPEG keeps.
inline int CountNear(const RgbImage& image, int r, int g, int b) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width; ++x, p += 3) {
      count += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    }
  }
  return count;
}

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
