/*
 * Works on the session's book and its page list together. The page list holds the file names of
 * the book's entries in the same order, followed by at most the name of the open unsaved page.
 * Each change to the entries is saved to the book file at once, and the list is rebuilt or edited
 * to match. OpenBook also leaves any package mode and releases its lock.
 */
#include "editor/BookOperations.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "editor/PageFlows.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// One file from the program's open dialog, starting on the filter at `filterIndex`.
std::optional<std::string> ChooseOneFile(Ui& ui, const char* title, int filterIndex) {
  FileDialogRequest request;
  request.title = title;
  request.filter = kOpenFilters;
  request.filterIndex = filterIndex;
  const std::vector<std::string> chosen = ui.ChooseOpenFiles(request);
  // A cancelled dialog gives no file; when several are chosen, only the first counts.
  if (chosen.empty()) return std::nullopt;
  return chosen.front();
}

void AddAsFirstEntry(EditorSession& session, const std::string& path) {
  // Inserting at 0 in both places keeps page-list entry k and book entry k naming the same page.
  session.pageList.insert(session.pageList.begin(), FileNameOf(path));
  session.book.InsertEntry(0, session.book.EntryFor(path));
}

}  // namespace

std::optional<size_t> PageToOpen(const CatalogBook& book) {
  const size_t count = book.EntryCount();
  if (count == 0) return std::nullopt;
  // A single entry opens whatever Catalog_Lost_name says. With several entries, for example
  // Catalog_Lost_name "b.pgt" and entries named a.pgt and B.PGT, entry 1 opens; when nothing
  // matches, the first entry opens.
  if (count == 1) return 0;
  const std::string lost = book.GetSetting("Catalog_Lost_name");
  for (size_t k = 0; k < count; ++k) {
    if (EqualsIgnoreCase(FileNameOf(book.Entry(k)), lost)) return k;
  }
  return 0;
}

void FillPageList(EditorSession& session) {
  // The rebuild comes from the book alone, so it drops the unsaved page's name; callers that keep
  // that page add the name back.
  session.pageList.clear();
  for (size_t k = 0; k < session.book.EntryCount(); ++k) {
    session.pageList.push_back(FileNameOf(session.book.Entry(k)));
  }
}

bool OpenBook(EditorSession& session, const std::string& path, bool openPage) {
  Ui& ui = session.context.ui;
  if (session.page.IsModified()) {
    if (!ui.AskYesNo("是否强制关闭",
                     "当前的页面没有关闭，不能载入新的目录册，是否强制关闭当前页面？",
                     MessageIcon::Warning)) {
      return false;
    }
    session.ClearPage();
  }
  session.panelCaption = path;
  session.book.Load(path);
  FillPageList(session);
  // A book without entries opens no page.
  if (const auto k = PageToOpen(session.book); k && openPage) {
    OpenPage(session.page, session.grid, session.context, session.book.EntryPath(*k));
  }
  session.fromPackage = false;
  session.packageLock.Release();
  session.pendingNewBook.clear();
  return true;
}

bool OpenDefaultBook(EditorSession& session, bool openPage) {
  return OpenBook(session, EnsureDefaultBook(session.context.appDir), openPage);
}

bool IsDefaultPage(const EditorSession& session, size_t k) {
  return k < session.pageList.size() && session.pageList[k] == session.book.DefaultPage();
}

void SetDefaultPage(EditorSession& session, size_t k, bool ticked) {
  if (!session.book.HasBook() || k >= session.pageList.size()) return;
  // Unticking stores "nil" rather than removing the setting.
  session.book.StoreSetting("catalog_index_name", ticked ? session.pageList[k] : "nil");
  session.book.Save();
}

bool MovePageListEntry(EditorSession& session, size_t from, size_t to) {
  const size_t entries = session.book.EntryCount();
  // An unsaved page is the list's last entry and in no book line: it does not move.
  if (from >= entries || to >= entries || from == to) return false;
  session.book.MoveEntry(from, to);
  session.book.Save();
  FillPageList(session);
  // The rebuild lost the unsaved page's name, so it is put back at the end.
  if (session.pageList.size() < entries + 1 && session.page.IsOpen() &&
      session.page.Path().empty()) {
    session.pageList.push_back(session.page.DisplayName());
  }
  return true;
}

void RemoveSelectedPage(EditorSession& session, size_t k) {
  if (k >= session.pageList.size()) return;
  // The unsaved page is the list's entry after the book's; any other entry selected
  // while it is open is a page of the book, and only that one goes.
  const bool unsavedEntry = k >= session.book.EntryCount() && session.page.IsOpen() &&
                            session.page.Path().empty();
  if (unsavedEntry) {
    // An unsaved page is removed from the list only.
    session.pageList.erase(session.pageList.begin() + static_cast<std::ptrdiff_t>(k));
    session.ClearPage();
    return;
  }
  if (!session.context.ui.AskYesNo("确认文件删除", "是否从目录册内删除：" + session.pageList[k],
                                   MessageIcon::Warning)) {
    return;
  }
  // Worked out before RemoveEntry shifts the entries, while EntryPath(k) still names the chosen
  // page.
  const bool current =
      k < session.book.EntryCount() && session.book.EntryPath(k) == session.page.Path();
  // An entry past the book's entries that is not the unsaved page is only dropped from the list.
  if (k < session.book.EntryCount()) {
    session.book.RemoveEntry(k);
    session.book.Save();
  }
  if (current) session.ClearPage();
  session.pageList.erase(session.pageList.begin() + static_cast<std::ptrdiff_t>(k));
}

void ImportFileIntoBook(EditorSession& session) {
  Ui& ui = session.context.ui;
  if (!session.book.HasBook()) {
    ui.Warn("错误", "您没有打开目录册，不能导入文件。外部文件只能导入到目录册内。");
    return;
  }
  // Filter 5 in kOpenFilters is the web files.
  if (const auto chosen = ChooseOneFile(ui, "导入文件到目录册", 5))
    AddAsFirstEntry(session, *chosen);
  session.book.Save();
}

void SessionBookAdder::AddFileToBook(const std::string& path) {
  if (session_.book.Name().empty()) {
    session_.context.ui.Warn("添加文件", "当前没有打开目录册，不能添加文件。");
    return;
  }
  AddAsFirstEntry(session_, path);
  session_.book.Save();
}

void AddCurrentPageToOtherBook(EditorSession& session) {
  Ui& ui = session.context.ui;
  if (session.page.Path().empty()) {
    ui.Warn("请先保存", "当前页面没有保存，不能被其他目录册引用。");
    return;
  }
  const auto chosen = ChooseOneFile(ui, "添加到其他目录册", 2);
  if (!chosen) return;
  // The paths are compared as text. Only the other book file is loaded, appended to and saved, so
  // the session's book and page list stay as they are.
  if (*chosen == session.book.Path()) {
    ui.Warn("错误", "不能重复添加到当前目录册。");
    return;
  }
  CatalogBook other;
  other.Load(*chosen);
  other.AppendEntry(other.EntryFor(session.page.Path()));
  other.Save();
  ui.Inform("成功", "添加成功。");
}

}  // namespace pagora
