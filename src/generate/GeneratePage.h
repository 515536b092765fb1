#pragma once

#include <memory>
#include <string>

#include "document/CatalogPage.h"
#include "generate/InquiryForm.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"
#include "generate/SettingsCheck.h"

namespace pagora {

struct Context;
class OutputFolder;
class TempFolder;
class Ui;

// A page made into HTML and about to be delivered: what the branches of the output
// layer (MHT, CHM, package) need.
struct GeneratedPage {
  OutputMode mode = OutputMode::Zip;
  // The page's HTML, in the code page with CR LF lines, streamed into a file of a
  // working folder that lives as long as the page: a page of 100,000 items never is
  // in memory whole. Deliveries take it once (MoveHtmlTo) or read it where it is.
  std::shared_ptr<TempFolder> work;
  std::string htmlFile;
  CopyList copies;                 // pictures and sounds the page uses, with their output names
  std::string number;              // {Catalog编号}: names the output files
  std::string language;            // the language the run used ("中文" when it was made so)
  std::string pageDir;             // PAGEDIR, the book's folder, or the caller's private folder
  std::string baseFolder;          // given by a book's output, or empty
  std::string bookPageName;        // the name of the page's file in a book package
  bool privateFolder = false;      // pageDir is a temporary folder of the caller's
  OutputFolder* folder = nullptr;  // PAGEDIR as the user sees it, for its rule
  OutputNames* names = nullptr;    // the names of this output (shared by a book's pages)
};

// Moves the page's HTML file to `target` (its folder made when missing).
void MoveHtmlTo(const GeneratedPage& page, const std::string& target);

// Puts a file made in a temporary folder into PAGEDIR as `name` (or the next free name
// when the user keeps a file called so); returns its path.
std::string PutInPageDir(const GeneratedPage& page, const std::string& made,
                         const std::string& name);

// The deliveries written by the output layer. GeneratePage hands a page to it for the
// modes Mht, Chm, Package and PackageSource.
class OutputBranches {
 public:
  virtual ~OutputBranches() = default;
  // Returns the path of the produced file or folder, or empty when nothing was made.
  virtual std::string Deliver(const CatalogPage& page, GeneratedPage& generated,
                              Context& context) = 0;
};

struct PageGenerationRequest {
  PageOutputRequest request = PageOutputRequest::FromSettings;
  bool openFolder = false;  // show the page folder in the file browser afterwards
  // A book's working folder: the page goes to its images/ folder (its root for a book
  // package, as `bookPageName`), named by the book's `bookNames`; the book output
  // gathers the pictures itself.
  std::string baseFolder;
  OutputNames* bookNames = nullptr;
  std::string bookPageName;
  // A temporary folder of the caller's that receives the output instead of PAGEDIR
  // (pictures are linked beside an HTML page there); OUT is not consulted.
  std::string privateFolder;
  // The output is opened by a browser that runs its scripts; false where the HTML is
  // only drawn into pictures or a PDF (the inquiry form is then a note).
  bool scriptsRun = true;
};

// PAGEDIR of the page: OUT from the settings, or a folder the user chooses when it does
// not exist, and NUMBER.
std::string ResolvePageDir(const CatalogPage& page, Context& context);

// The progress of writing a ZIP archive, shown in the progress panel.
void ZipProgress(Ui& ui, int percent);

// Turns the page into one HTML document and delivers it. Returns the produced file,
// or empty when the settings check refused or nothing was made. `check` receives the
// settings check's answer (the line to show after a refusal).
std::string GeneratePage(const CatalogPage& page, ItemNumbers& numbers, Context& context,
                         const PageGenerationRequest& request, OutputBranches* branches = nullptr,
                         SettingsCheckResult* check = nullptr);

// The page as the output layer sees it after the settings check: head, item tables and
// foot, with the copies, but before any delivery (no folder is made, nothing written).
GeneratedPage ComposePage(const CatalogPage& page, Context& context, OutputMode mode,
                          const std::string& baseFolder, bool forceChinese, OutputNames& names,
                          InquiryForm inquiry = InquiryForm::None);

}  // namespace pagora
