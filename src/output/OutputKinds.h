#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "generate/OutputRequest.h"
#include "output/BookOutput.h"

namespace pagora {

// A page drawn by the web renderer instead of delivered as HTML.
enum class PagePicture { None, OneImage, Paged, Pdf };

// Every output the program makes, by the name the command line gives it: how a page
// is made so, how a book is, whether the renderer draws it, and how the menus call it.
// In the order of the right-click menus; the output menu lists the drawn kinds last.
struct OutputKind {
  const char* name;                        // "html", "jpg-paged", "pdf-print" …
  std::optional<PageOutputRequest> page;   // a page delivered so
  PagePicture pagePicture = PagePicture::None;  // or drawn so
  std::optional<BookOutputKind> book;      // a book made so
  bool renderer = false;                   // drawn by the web renderer (pictures, PDFs)
  // The captions of the window's output menus (null where a menu has no entry): the
  // output menu's page and book submenus, and the right-click menu's.
  const char* pageMenu = nullptr;
  const char* bookMenu = nullptr;
  const char* pagePopup = nullptr;
  const char* bookPopup = nullptr;
};

const std::vector<OutputKind>& OutputKinds();
// The kind called `name`, or null.
const OutputKind* OutputKindNamed(std::string_view name);
// Whether a book of this kind is drawn by the web renderer.
bool BookKindNeedsRenderer(BookOutputKind kind);

}  // namespace pagora
