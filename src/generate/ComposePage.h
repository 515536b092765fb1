#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/CatalogPage.h"
#include "generate/Effects.h"
#include "generate/InquiryForm.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"
#include "generate/PictureDisplay.h"

namespace pagora {

struct Context;
class OutputFolder;
class TempFolder;

// A page made into HTML and about to be delivered: what the deliveries of the output
// layer need.
struct GeneratedPage {
  OutputMode mode = OutputMode::Zip;
  // The page's HTML, in the code page with CR LF lines, streamed into a file of a
  // working folder that lives as long as the page: a page of 100,000 items never is
  // in memory whole. Deliveries take it once (MoveHtmlTo) or read it where it is.
  std::shared_ptr<TempFolder> work;
  std::string htmlFile;
  CopyList copies;                 // pictures and sounds the page uses, with their output names
  PicturesShown pictures;          // how large the page shows each item picture
  std::string number;              // {Catalog编号}: names the output files
  std::string language;            // the language the run used ("中文" when it was made so)
  std::string pageDir;             // PAGEDIR, the book's folder, or the caller's private folder
  std::string baseFolder;          // given by a book's output, or empty
  std::string bookPageName;        // the name of the page's file in a book package
  bool privateFolder = false;      // pageDir is a temporary folder of the caller's
  OutputFolder* folder = nullptr;  // PAGEDIR as the user sees it, for its rule
  OutputNames* names = nullptr;    // the names of this output (shared by a book's pages)
};

// The files a page shows or plays: its items' pictures, its background and its music,
// as found where they are (paths a received page may not use are left out).
std::vector<std::string> FilesThePageReads(const CatalogPage& page, const std::string& appDir);

// The page as the output layer sees it after the settings check: head, item tables and
// foot, with the copies, but before any delivery (no folder is made, nothing written).
GeneratedPage ComposePage(const CatalogPage& page, Context& context, OutputMode mode,
                          const std::string& baseFolder, bool forceChinese, OutputNames& names,
                          InquiryForm inquiry = InquiryForm::None,
                          MusicPlayback music = MusicPlayback::Bgsound);

}  // namespace pagora
