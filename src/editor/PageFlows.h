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
// Fills an empty page with the text of a new page; not yet saved, so modified. True when
// the text came from the defaults file.
bool CreateNewPage(CatalogPage& page, ProductGrid& grid, Context& context);
// The same for the session's page; a page made from the defaults file ticks
// "保存为默认设置", so that the settings dialog goes on keeping the defaults up to date.
void CreateNewSessionPage(EditorSession& session);

}  // namespace pagora
