#include "editor/AppFlows.h"

#include <algorithm>
#include <filesystem>

#include "base/FolderLock.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "document/PagePaths.h"
#include "editor/BookOperations.h"
#include "editor/PackageFlows.h"
#include "editor/UnpackedPackages.h"
#include "editor/PageFlows.h"
#include "editor/SaveFlows.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {

bool ClosePage(EditorSession& session) {
  if (session.page.IsModified() &&
      !session.context.ui.AskYesNo(
          "关闭页面", "该Catalog页面还没保存，没有保存的信息将丢失，是否关闭当前页面？",
          MessageIcon::Warning)) {
    return false;
  }
  // A page never saved is in the page list only: it goes with the page.
  if (session.page.IsOpen() && session.page.Path().empty()) {
    std::vector<std::string>& list = session.pageList;
    if (list.size() > session.book.EntryCount() && list.back() == session.page.DisplayName()) {
      list.pop_back();
    }
  }
  session.ClearPage();
  return true;
}

bool CloseEverything(EditorSession& session) {
  if (!ClosePage(session)) return false;
  session.pageList.clear();
  session.panelCaption.clear();
  session.book.Clear();
  session.page.SetModified(false);
  session.savedFlag = true;
  return true;
}

bool NewPage(EditorSession& session) {
  if (session.page.IsOpen() && session.page.Path().empty() && session.page.IsModified())
    return false;
  if (!ClosePage(session)) return false;
  if (!session.book.HasBook()) OpenDefaultBook(session, false);
  CreateNewSessionPage(session);
  const std::string title = session.page.GetSetting("{Catalog名称}");
  for (int n = 1; n < 1000; ++n) {
    const std::string name = title + std::to_string(n) + ".pgt";
    if (std::find(session.pageList.begin(), session.pageList.end(), name) ==
        session.pageList.end()) {
      session.page.SetDisplayName(name);
      session.pageList.push_back(name);
      break;
    }
  }
  session.savedFlag = false;
  return true;
}

bool SavePageAs(EditorSession& session) {
  Context& context = session.context;
  // "确认覆盖" below is the one question about an existing file.
  const auto chosen = ChoosePageSaveFile(session, "另存为", false);
  if (!chosen) return false;
  std::string path = *chosen;
  if (ToUpperAscii(ExtensionOf(path)) != ".PGT") path += ".pgt";
  if (FileExists(path) &&
      !context.ui.AskYesNo("确认覆盖", "该页面文件已经存在，覆盖已存在的文件吗？（不推荐）",
                           MessageIcon::Information)) {
    return false;
  }
  session.page.SetPath(path);
  if (session.panelCaption.empty()) session.panelCaption = "页面文件 " + path;
  session.page.SaveText(path);
  AppendHistory(PageHistoryPath(context.appDir), path);
  session.page.SetModified(false);
  return true;
}

void OpenCommand(EditorSession& session, int filterIndex) {
  FileDialogRequest request;
  request.title = "打开";
  request.filter = kOpenFilters;
  request.filterIndex = filterIndex;
  const std::vector<std::string> chosen = session.context.ui.ChooseOpenFiles(request);
  if (chosen.empty()) return;
  const std::string& path = chosen.front();
  const std::string extension = ToUpperAscii(ExtensionOf(path));
  if (extension == ".PGS") {
    OpenBook(session, path, true);
  } else if (extension == ".PGT") {
    if (CloseEverything(session)) OpenSessionPage(session, path);
  } else if (extension == ".PGA") {
    if (CloseEverything(session)) OpenPackage(session, path);
  }
}

bool CloseQuery(EditorSession& session) {
  if (!session.page.IsModified()) return true;
  const Answer answer =
      session.context.ui.ShowMessage("确认存盘", "有资料修改后尚未保存，是否存盘？",
                                     MessageIcon::Warning, MessageButtons::YesNoCancel);
  if (answer == Answer::Cancel) return false;
  // A save that did not happen (the file name was not given, the package could not be
  // written back) keeps the window open rather than dropping the changes.
  return answer == Answer::No || SavePage(session);
}

void CleanUpOnClose(EditorSession& session) {
  Context& context = session.context;
  BusyCursor busy(context.ui);
  session.packageLock.Release();
  const std::string tmp = WorkingRoot(context.appDir);
  RemoveProgramWorkFolder(tmp);
  RemoveAbandonedWorkFolders(tmp);
  RemoveIdleUnpackedPackages(context.appDir);
  // The rest (the preview page, files of earlier versions) goes, but in folders that
  // a running program holds or that hold a package.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(tmp, error)) {
    const std::string path = entry.path().string();
    if (entry.is_regular_file(error)) {
      if (!IsPackageMarkName(entry.path().filename().string())) fs::remove(path, error);
      continue;
    }
    if (!entry.is_directory(error) || IsFolderLocked(path) || IsUnpackedPackageFolder(path) ||
        IsProgramWorkFolderName(entry.path().filename().string())) {
      continue;
    }
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      if (!fs::remove(it->path(), error)) break;  // a file in use: the rest stays for next time
    }
  }
}

StartOutcome DispatchArguments(EditorSession& session, const std::vector<std::string>& arguments) {
  Context& context = session.context;
  std::vector<std::string> entries;
  for (const std::string& argument : arguments) {
    for (std::string& line : SplitLines(argument)) entries.push_back(std::move(line));
  }
  if (entries.empty()) return StartOutcome::ShowStartDialog;
  if (!ClosePage(session)) return StartOutcome::Done;
  BusyCursor busy(context.ui);
  std::string page;
  std::vector<std::string> pictures;
  bool bookOpened = false;
  for (const std::string& entry : entries) {
    const std::string extension = ToUpperAscii(ExtensionOf(entry));
    if (extension == ".PGA") {
      OpenPackage(session, entry);
      return StartOutcome::Done;
    }
    if (extension == ".PGS") {
      OpenBook(session, entry, true);
      bookOpened = true;
      break;
    }
    if (extension == ".PGT") {
      page = entry;
      break;
    }
    if (IsPictureName(entry) || FolderExists(entry)) pictures.push_back(entry);
  }
  if (!page.empty()) {
    OpenSessionPage(session, page);
    return StartOutcome::Done;
  }
  // A book alone (from the file manager or the start dialog's history) is all there is
  // to open; pictures given before it make a new page of the book.
  if (bookOpened && pictures.empty()) return StartOutcome::Done;
  // Folders stand for their JPEG files, listed once here: a selection that holds no
  // picture at all says so, whether it was one folder, several, or files of other kinds.
  std::vector<std::string> files;
  for (const std::string& entry : pictures) {
    const std::string folder(Trim(entry));
    if (FolderExists(folder)) {
      for (std::string& file : ListFolderFiles(WithTrailingSlash(folder), kFolderPictureMask, false)) {
        files.push_back(std::move(file));
      }
    } else {
      files.push_back(entry);
    }
  }
  if (files.empty()) {
    context.ui.Inform("图片没找到",
                      "没有发现图片文件，系统右键支持jpg和png格式的图片。\r\n您可以同时选择多个文件夹，"
                      "注意，不会搜索子文件夹。");
    return StartOutcome::Quit;
  }
  NewPage(session);
  SessionBookAdder book(session);
  session.grid.ImportPaths(files, &book);
  return StartOutcome::Done;
}

}  // namespace pagora
