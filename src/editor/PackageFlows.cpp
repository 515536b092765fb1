#include "editor/PackageFlows.h"

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/FolderLock.h"
#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "document/PagePaths.h"
#include "editor/BookOperations.h"
#include "editor/GridItemNumbers.h"
#include "editor/PageFlows.h"
#include "editor/ReceivedDocumentCheck.h"
#include "editor/UnpackedPackages.h"
#include "output/GeneratePage.h"
#include "output/BookOutput.h"
#include "output/Package.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {

namespace {

bool Refuse(Ui& ui, const std::string& text) {
  ui.ShowMessage("出错", text, MessageIcon::Error, MessageButtons::Ok);
  return false;
}

}  // namespace

bool OpenPackage(EditorSession& session, const std::string& path) {
  Context& context = session.context;
  Ui& ui = context.ui;
  const std::string tmp = WithTrailingSlash(WorkingRoot(context.appDir));
  BusyCursor busy(ui);
  // Opening the package that is open here again unpacks it into the same folder.
  if (session.packagePath == path) session.packageLock.Release();
  const std::string destination = UnpackFolder(tmp, path);
  FolderLock lock(destination);
  // Edits that never reached the package are not thrown away unasked.
  const bool keepEdits =
      HoldsUnsavedEdits(destination, path) &&
      !ui.AskYesNo("打开pga文件",
                   "包“" + path + "”上次解开后修改过的内容还没有保存进包中。\n"
                   "是否放弃这些修改，重新解开这个包？\n选“否”打开修改过的内容。",
                   MessageIcon::Warning);
  // Whatever goes wrong below leaves nothing of a fresh unpacking behind.
  struct Cleanup {
    std::string folder;
    bool keep = false;
    ~Cleanup() {
      std::error_code ignored;
      if (keep) return;
      fs::remove_all(folder, ignored);
      fs::remove(PackageMarkOf(folder), ignored);
    }
  } cleanup{destination, keepEdits};
  int extracted = 2;
  if (!keepEdits) {
    std::error_code error;
    fs::remove_all(destination, error);
    fs::create_directories(destination, error);
    WriteTextLines(PackageMarkOf(destination), {path});
    lock.TryLock();
    try {
      extracted = ExtractZip(path, destination);
    } catch (const ArchiveWriteError& reason) {
      return Refuse(ui, std::string(reason.what()));  // the disk, not the package
    } catch (const UserError& reason) {
      return Refuse(ui, "不是有效的pga文件，读取出现错误。\n" + std::string(reason.what()));
    }
  }
  if (extracted < 2) return Refuse(ui, "不是有效的pga文件，读取出现错误。");
  if (!FileExists(destination + "index.dat")) {
    return Refuse(ui, "信息描述文件不存在，文件载入失败。");
  }
  const Lines index = ReadTextLines(destination + "index.dat").lines;
  const std::string name = ValueOfKey(index, "index");
  const bool book = ValueOfKey(index, "type") == "PGS";
  // The description names a file of the package itself, by its bare name: nothing
  // outside the unpacked folder can be opened (and saved over) through it.
  if (!IsSafeFolderName(name)) {
    return Refuse(ui, "信息描述文件所指的文件名“" + name + "”无效，文件载入失败。");
  }
  const std::string source = destination + name;
  const std::string extension = ToUpperAscii(ExtensionOf(name));
  if (!FileExists(source) || extension != (book ? ".PGS" : ".PGT")) {
    return Refuse(ui, "包文件中没有信息描述文件所指的" + std::string(book ? "目录册" : "页面") +
                          "文件“" + name + "”，文件载入失败。");
  }
  // Everything the package's page or book refers to lies in the package. (Kept edits
  // were checked when they were unpacked; what was added since is the user's own.)
  if (!keepEdits) {
    if (const std::string refusal = ForeignFileOfDocument(source, book, destination, context.appDir);
        !refusal.empty()) {
      return Refuse(ui, refusal);
    }
  }
  if (session.panelCaption.empty()) session.panelCaption = path;
  if (book) {
    if (!OpenBook(session, source, true)) return false;
  } else if (!OpenPage(session.page, session.grid, context, source)) {
    return Refuse(ui, "包文件中的页面“" + name + "”无法打开，文件载入失败。");
  }
  if (!keepEdits) WriteMark(destination, path, ReceivedOutputFolders(source, book, destination));
  cleanup.keep = true;
  lock.TryLock();
  session.packageLock = std::move(lock);
  session.fromPackage = true;
  session.packageHoldsBook = book;
  session.packagePath = path;
  return true;
}

bool WritePackageBack(EditorSession& session) {
  if (!session.fromPackage) return false;
  Context& context = session.context;
  BusyCursor busy(context.ui);
  const std::string document = session.packageHoldsBook ? session.book.Path() : session.page.Path();
  const std::string folder = ReceivedFolderOf(document, context.appDir);
  if (session.packageHoldsBook) {
    // The whole book is output as a package, which replaces the one it came from.
    BookOutputRequest request;
    request.kind = BookOutputKind::Package;
    request.packagePath = session.packagePath;
    request.currentLanguage = session.page.GetSetting("{输出语言}");
    const BookOutputResult result = OutputBook(session.book, request, context);
    if (result.path == session.packagePath && !folder.empty()) WriteMark(folder, session.packagePath);
    return false;
  }
  GridItemNumbers numbers(session.grid);
  PageGenerationRequest request;
  request.request = PageOutputRequest::Package;
  // Built in a folder of our own: the received page's output folder and number name
  // places on this computer that are none of the package's business.
  TempFolder work(WorkingRoot(context.appDir), "writeback");
  request.privateFolder = work.Path();
  const std::string made = GeneratePage(session.page, numbers, context, request);
  std::string reason;  // why, when the system says (a full disk is no write protection)
  std::string kept;
  if (!made.empty()) {
    try {
      ReplaceFileWithCopy(made, session.packagePath);  // a protected package is refused
      if (!folder.empty()) WriteMark(folder, session.packagePath);
      return true;
    } catch (const UserError& error) {
      reason = error.what();
    }
    kept = KeepUnsavedPackage(made, session.packagePath, context.appDir);
  }
  // Made nothing: the output stopped at a question (a background the page lacks, the
  // user said No), which is no write protection.
  context.ui.ShowMessage(
      "错误",
      made.empty() ? "pga文件没有更新：输出在检查页面设置时停止了。修改后的页面仍在解开的文件夹中，"
                     "下次打开这个包时可以选择保留。"
                   : WriteBackFailedMessage(reason, kept),
      MessageIcon::Error, MessageButtons::Ok);
  return false;
}

}  // namespace pagora
