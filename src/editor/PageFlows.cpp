/*
 * Opens a page file or makes a new page into a page and its grid, each flow clearing the page and
 * resetting the grid before loading. The session forms wrap these and then set session state: the
 * panel caption, the package binding and the save-as-default flag.
 */
#include "editor/PageFlows.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "document/NewPageNumber.h"
#include "platform/Context.h"

namespace pagora {

bool OpenPage(CatalogPage& page, ProductGrid& grid, Context& context, const std::string& path) {
  page.Clear();
  grid.ResetGrid();
  // The extension is compared in upper case, so any letter case passes; on false the page stays
  // cleared and the grid holds one empty item.
  if (ToUpperAscii(ExtensionOf(path)) != ".PGT" || !FileExists(path)) return false;
  BusyCursor busy(context.ui);
  // A nonzero result is the line reported below as holding undecodable bytes.
  const int badLine = page.LoadText(path);
  page.SetPath(path);
  page.SetDisplayName(FileNameOf(path));
  page.SetModified(false);
  if (page.ReadAsUtf8()) {
    context.ui.Warn("打开页面", "页面文件“" + path + "”是UTF-8编码的，已按UTF-8读取；保存时写成页面文件的编码。");
  }
  if (badLine != 0) {
    context.ui.Warn("打开页面", UndecodableTextMessage(path, badLine) +
                                    "无法识别的字节显示为方框，保存时原样保留。");
  }
  // This comes after the text is loaded because the grid reads its items from the page text.
  grid.FillGridFromPage();
  return true;
}

bool OpenSessionPage(EditorSession& session, const std::string& path) {
  if (!OpenPage(session.page, session.grid, session.context, path)) return false;
  if (session.panelCaption.empty()) session.panelCaption = "页面文件：" + path;
  session.fromPackage = false;
  // The page now comes from a plain file, so the lock on the package is released.
  session.packageLock.Release();
  return true;
}

bool CreateNewPage(CatalogPage& page, ProductGrid& grid, Context& context) {
  page.Clear();
  grid.ResetGrid();
  NewPageText text = CreateNewPageText(context.appDir, context.clock);
  PrepareNewPage(text.lines, context.appDir, context.clock);
  page.ReplaceText(std::move(text.lines));
  page.SetModified(true);
  // The caller learns whether the defaults file supplied the text, and the session variant acts on
  // it.
  return text.fromDefaultsFile;
}

void CreateNewSessionPage(EditorSession& session) {
  if (CreateNewPage(session.page, session.grid, session.context)) session.saveAsDefault = true;
}

}  // namespace pagora
