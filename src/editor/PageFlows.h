#pragma once

#include <string>

#include "document/CatalogPage.h"
#include "editor/EditorSession.h"
#include "editor/ProductGrid.h"

namespace pagora {

struct Context;

// Opens the page file at `path` into `page` and fills the grid: the page is cleared
// first, the text loaded (bytes outside the code page are kept as they are and the
// user is told the file and line), the items loaded. Returns false, with the page
// cleared, when the path is not a ".pgt" file that exists.
bool OpenPage(CatalogPage& page, ProductGrid& grid, Context& context, const std::string& path);

// Opens a page into the session as the window does: OpenPage, then the panel caption
// "页面文件：" + path when it is empty; the page is no longer bound to a package.
bool OpenSessionPage(EditorSession& session, const std::string& path);
// Fills an empty page with the text of a new page; not yet saved, so modified.
void CreateNewPage(CatalogPage& page, ProductGrid& grid, Context& context);

}  // namespace pagora
