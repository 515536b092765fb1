#include "editor/PackageFlows.h"

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipReader.h"
#include "editor/BookOperations.h"
#include "editor/GridItemNumbers.h"
#include "editor/PageFlows.h"
#include "generate/GeneratePage.h"
#include "output/BookOutput.h"
#include "output/PageOutputBranches.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {

namespace {

// The folder a package unpacks into: AppDir/tmp/ + its name up to the first dot. It is
// the program's own, emptied before each unpacking, so nothing of an earlier package
// (its page, its pictures) can be taken for this one's. Another package of the same
// name (every page package is called catalog.pga) gets its own folder, "NAME_2" and
// so on: the folder records which package it holds, so one customer's package never
// empties another's that is open.
constexpr const char* kPackageMark = ".pagora-package";

std::string UnpackFolder(const std::string& tmp, const std::string& package) {
  const std::string name = FileNameOf(package);
  std::string stem = name.substr(0, name.find('.'));
  if (stem.empty() || !IsSafeFolderName(stem)) stem = "package";
  for (int n = 1;; ++n) {
    const std::string folder = tmp + (n == 1 ? stem : stem + "_" + std::to_string(n)) + "/";
    if (!FolderExists(folder)) return folder;
    const std::string mark = folder + kPackageMark;
    if (!FileExists(mark) || ReadWholeFile(mark) == package) return folder;
  }
}

// True when `path` lies in `folder` (both made absolute, links and ".." resolved).
bool Inside(const std::string& path, const std::string& folder) {
  std::error_code error;
  const std::string resolved = fs::weakly_canonical(path, error).string();
  const std::string base = WithTrailingSlash(fs::weakly_canonical(folder, error).string());
  return !error && resolved.rfind(base, 0) == 0;
}

// The first file a received page refers to (a picture, the background, the music)
// that lies outside the package and AppDir's shipped files, or empty. Such a file
// would be packed when the package is written back: a sender's way to take a file of
// this computer's with the answer.
std::string ForeignFileOfPage(const std::string& page, const std::string& destination,
                              const std::string& appDir) {
  for (const std::string& line : ReadTextLines(page).lines) {
    for (const std::string_view key : {"{$IMG}=", "{背景图片}=", "{背景音乐}="}) {
      const size_t at = line.find(key);
      if (at == std::string::npos) continue;
      const std::string_view stored = std::string_view(line).substr(at + key.size());
      if (Trim(stored).empty()) continue;
      const std::string full = ResolveStoredPath(stored, FolderOf(page), appDir);
      if (!Inside(full, destination) && (!Inside(full, appDir) || Inside(full, appDir + "tmp/"))) {
        return std::string(stored);
      }
    }
  }
  return {};
}

bool Refuse(Ui& ui, const std::string& text) {
  ui.ShowMessage("出错", text, MessageIcon::Error, MessageButtons::Ok);
  return false;
}

}  // namespace

bool OpenPackage(EditorSession& session, const std::string& path) {
  Context& context = session.context;
  Ui& ui = context.ui;
  const std::string tmp = context.appDir + "tmp/";
  BusyCursor busy(ui);
  const std::string destination = UnpackFolder(tmp, path);
  std::error_code error;
  fs::remove_all(destination, error);
  fs::create_directories(destination, error);
  WriteFileAtomically(destination + kPackageMark, path, Durability::Replaceable);
  // Whatever goes wrong below leaves nothing of the package behind.
  struct Cleanup {
    std::string folder;
    bool keep = false;
    ~Cleanup() {
      std::error_code ignored;
      if (!keep) fs::remove_all(folder, ignored);
    }
  } cleanup{destination};
  int extracted = 0;
  try {
    extracted = ExtractZip(path, destination);
  } catch (const ArchiveWriteError& reason) {
    return Refuse(ui, std::string(reason.what()));  // the disk, not the package
  } catch (const UserError& reason) {
    return Refuse(ui, "不是有效的pga文件，读取出现错误。\n" + std::string(reason.what()));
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
  // Everything the package's page or book refers to lies in the package.
  std::vector<std::string> pages;
  if (book) {
    CatalogBook received;
    received.Load(source);
    for (size_t k = 0; k < received.EntryCount(); ++k) {
      const std::string entry = received.EntryPath(k);
      if (!Inside(entry, destination)) {
        return Refuse(ui,
                      "包中的目录册列出了包以外的文件“" + received.Entry(k) + "”，文件载入失败。");
      }
      if (ToUpperAscii(ExtensionOf(entry)) == ".PGT" && FileExists(entry)) pages.push_back(entry);
    }
  } else {
    pages.push_back(source);
  }
  for (const std::string& page : pages) {
    if (const std::string foreign = ForeignFileOfPage(page, destination, context.appDir);
        !foreign.empty()) {
      return Refuse(ui, "包中的页面“" + FileNameOf(page) + "”引用了包以外的文件“" + foreign +
                            "”，文件载入失败。");
    }
  }
  if (session.panelCaption.empty()) session.panelCaption = path;
  if (book) {
    if (!OpenBook(session, source, true)) return false;
  } else if (!OpenPage(session.page, session.grid, context, source)) {
    return Refuse(ui, "包文件中的页面“" + name + "”无法打开，文件载入失败。");
  }
  cleanup.keep = true;
  session.fromPackage = true;
  session.packageHoldsBook = book;
  session.packagePath = path;
  return true;
}

bool WritePackageBack(EditorSession& session) {
  if (!session.fromPackage) return false;
  BusyCursor busy(session.context.ui);
  if (session.packageHoldsBook) {
    // The whole book is output as a package, which replaces the one it came from.
    BookOutputRequest request;
    request.kind = BookOutputKind::Package;
    request.packagePath = session.packagePath;
    request.currentLanguage = session.page.GetSetting("{输出语言}");
    OutputBook(session.book, request, session.context);
    return false;
  }
  GridItemNumbers numbers(session.grid);
  PageOutputBranches branches;
  PageGenerationRequest request;
  request.request = PageOutputRequest::Package;
  // Built in a folder of our own: the received page's output folder and number name
  // places on this computer that are none of the package's business.
  TempFolder work(session.context.appDir + "tmp", "writeback");
  request.privateFolder = work.Path();
  const std::string made = GeneratePage(session.page, numbers, session.context, request, &branches);
  std::string reason;  // why, when the system says (a full disk is no write protection)
  if (!made.empty()) {
    try {
      ReplaceFileWithCopy(made, session.packagePath);
      return true;
    } catch (const UserError& error) {
      reason = error.what();
    }
  }
  session.context.ui.ShowMessage(
      "错误",
      "保存pga文件失败，可能一个pga文件处于写保护状态。" + (reason.empty() ? "" : "\n" + reason),
      MessageIcon::Error, MessageButtons::Ok);
  return false;
}

}  // namespace pagora
