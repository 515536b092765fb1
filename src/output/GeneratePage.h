#pragma once

#include <string>

#include "document/CatalogPage.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"
#include "generate/SettingsCheck.h"

namespace pagora {

struct Context;
class Ui;

struct PageGenerationRequest {
  PageOutputRequest request = PageOutputRequest::FromSettings;
  bool openFolder = false;  // show the page folder in the file browser afterwards
  // A book's working folder: the page goes to its images/ folder (its root for a book
  // package, as `bookPageName`), named by the book's `bookNames`; the book output
  // gathers the pictures itself.
  std::string baseFolder;
  OutputNames* bookNames = nullptr;
  std::string bookPageName;
  // A book's record of how large its pages show their pictures (the book sizes them).
  PicturesShown* bookPictures = nullptr;
  // A temporary folder of the caller's that receives the output instead of PAGEDIR
  // (pictures are linked beside an HTML page there); OUT is not consulted.
  std::string privateFolder;
  // The output is opened by a browser that runs its scripts; false where the HTML is
  // only drawn into pictures or a PDF (the inquiry form is then a note).
  bool scriptsRun = true;
  // The background music is played by a browser (as audio); false where the Windows
  // help viewer reads the page (a CHM book), which plays the MIDI itself, and where
  // the page is drawn into pictures or a PDF, which show no player.
  bool musicInBrowser = true;
};

// PAGEDIR of the page: OUT from the settings, or a folder the user chooses when it does
// not exist, and NUMBER.
std::string ResolvePageDir(const CatalogPage& page, Context& context);

// The progress of writing a ZIP archive, shown in the progress panel.
void ZipProgress(Ui& ui, int percent);

// Turns the page into one HTML document (ComposePage) and delivers it as the request
// or the page's settings say (PageDelivery). Returns the produced file, or empty when
// the settings check refused or nothing was made. `check` receives the settings
// check's answer (the line to show after a refusal).
std::string GeneratePage(const CatalogPage& page, ItemNumbers& numbers, Context& context,
                         const PageGenerationRequest& request, SettingsCheckResult* check = nullptr);

}  // namespace pagora
