#pragma once

#include <string>
#include <vector>

#include "generate/OutputNames.h"

namespace pagora {

class Ui;
struct Context;

// The name a printed PDF has after its page's or book's name: "HX-Q2027-018(可打印).pdf",
// beside the picture PDF.
inline constexpr const char* kPrintedPdfSuffix = "(可打印).pdf";

// The pictures of a page to be printed, made small enough for print beside it in
// `folder` under their names in the page (a photo of 3000 x 2000 would go into the PDF
// whole). A picture that cannot be scaled goes as it is.
void WritePrintPictures(const CopyList& pictures, const std::string& folder, Ui& ui);

// Prints the HTML file with the context's renderer into `pdf` (A4, the browser's print
// layout). Throws UserError when the page cannot be loaded or printed.
void PrintHtmlToPdf(const std::string& html, const std::string& pdf, Context& context);

// A page printed by the browser (text that can be searched and copied), and the title
// its bookmark has in a book.
struct PrintedPart {
  std::string title;
  std::string pdf;
};

// Joins the printed parts into `target`: every page gets a footer with `footerLeft`
// (the catalog number) at the left and "k / N" at the right, printed by the context's
// renderer; a book of several parts gets a bookmark for each, on its first page. The
// document is titled `title` (what a viewer shows in its window). Written beside the
// target and renamed into place. Throws UserError.
void FinishPrintedPdf(const std::vector<PrintedPart>& parts, const std::string& footerLeft,
                      const std::string& title, const std::string& target, Context& context);

}  // namespace pagora
