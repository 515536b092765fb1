#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/UserError.h"
#include "platform/HtmlRenderer.h"

namespace pagora {

class Ui;
struct Context;

// The renderer of one picture export: loads an HTML file and captures it into JPEG
// pictures (quality 90) of the document's whole scroll width, either one picture of
// its whole height or pictures one page high, and binds paged pictures into a PDF.
class Thtm2jpg2 {
 public:
  Thtm2jpg2(HtmlRendererFactory& factory, Ui& ui);
  ~Thtm2jpg2();

  // One picture of the whole document (the split question above 24,000 pixels).
  void SnapshotSingle(const std::string& html, const std::string& jpg);
  // Pictures one page high (`pageHeight` of 100 or less: the desktop height minus 6),
  // named `jpg` + the document's title + ".jpg" + N + ".jpg".
  void SnapshotPaged(const std::string& html, const std::string& jpg, bool emptyList,
                     int pageHeight);
  // Captures the loaded document into `out` (one picture) or `out` + N + ".jpg".
  void CreateWBSnapshot(const std::string& out, int pageHeight);
  // The PDF of ImageFiles, which are deleted afterwards; nothing for an empty list.
  void BuildPdf(const std::string& pdf);

  // The pictures of the paged captures, in order.
  std::vector<std::string> ImageFiles;

  // The row step of a capture: page heights are a multiple of it.
  static constexpr int kRowStep = 64;
  // Taller single pictures are offered to be split.
  static constexpr int kSplitQuestionHeight = 24000;

 private:
  void Load(const std::string& html);

  HtmlRendererFactory& factory_;
  Ui& ui_;
  std::unique_ptr<HtmlRenderer> renderer_;
};

// Turns one HTML file into pictures or a PDF, made in a temporary folder and then put
// into `targetFolder` (the HTML's own folder when empty) beside whatever the user keeps
// there; returns the PDF or the (first) picture, or empty when nothing was made.
// `owner` is the page or web page the pictures are of (the output folder's record).
std::string ConvertHtmlToPictures(const std::string& html, bool oneImage, bool pdf,
                                  const std::string& targetFolder, const std::string& owner,
                                  Context& context);

// The pictures (or the PDF TITLE.pdf) of a book's generated HTML files, made in
// `outFolder`: `names` are below BOOKDIR/images/, `stems` name each one's pictures
// (empty names are skipped). An entry the renderer cannot capture (a .doc, a .pdf) is
// skipped. Returns the files made, in order.
std::vector<std::string> ExportBookImages(const std::vector<std::string>& names,
                                          const std::vector<std::string>& stems,
                                          const std::string& bookDir, const std::string& outFolder,
                                          const std::string& title, bool oneImage, bool pdf,
                                          Context& context);

// BOOKDIR + TITLE + ".pdf": the PDF of a book.
std::string BookPdfPath(const std::string& bookDir, const std::string& title);

// The renderer could not give a document to capture: that file is skipped in a book.
struct NotCapturable : UserError {
  using UserError::UserError;
};

// The renderer factory of the context, or a UserError saying there is none.
HtmlRendererFactory& RendererOf(Context& context);

}  // namespace pagora
