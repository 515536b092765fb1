#pragma once

#include <string>

#include "generate/ComposePage.h"

namespace pagora {

struct Context;
class Ui;

// Places a composed page as its mode asks: the HTML folder, ZIP, EXE, MHT, CHM,
// package, Excel quotation or printable PDF. Returns the path of the produced file or
// folder, or empty when nothing was made (a missing archiver, say). A new kind of page
// output is a delivery function here and a row of the table in PageDelivery.cpp.
std::string DeliverPage(const CatalogPage& page, GeneratedPage& generated, Context& context);

// The preview: the page in this program's working folder, opened in the browser.
std::string DeliverPreview(const GeneratedPage& page, Context& context);

// The pictures of a page into PAGEDIR/images/ (an HTML folder output), the user's own
// files there kept.
void CopyPictures(const GeneratedPage& page, Ui& ui);

// Moves the page's HTML file to `target` (its folder made when missing).
void MoveHtmlTo(const GeneratedPage& page, const std::string& target);

// Puts a file made in a temporary folder into PAGEDIR as `name` (or the next free name
// when the user keeps a file called so); returns its path.
std::string PutInPageDir(const GeneratedPage& page, const std::string& made,
                         const std::string& name);

}  // namespace pagora
