#include "editor/PackageFlows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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
#include "generate/GeneratePage.h"
#include "output/BookOutput.h"
#include "output/Package.h"
#include "output/PageOutputBranches.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {

namespace {

// The folder a package unpacks into: AppDir/tmp/ + its name up to the first dot. It is
// the program's own, emptied before each unpacking, so nothing of an earlier package
// (its page, its pictures) can be taken for this one's. Another package of the same
// name (every page package is called catalog.pga) gets its own folder, "NAME_2" and
// so on: the folder's mark records which package it holds, so one customer's package
// never empties another's that is open.
std::string UnpackFolder(const std::string& tmp, const std::string& package) {
  const std::string name = FileNameOf(package);
  std::string stem = name.substr(0, name.find('.'));
  if (stem.empty() || !IsSafeFolderName(stem)) stem = "package";
  for (int n = 1;; ++n) {
    const std::string folder = tmp + (n == 1 ? stem : stem + "_" + std::to_string(n)) + "/";
    if (!FolderExists(folder)) return folder;
    if (IsFolderLocked(folder)) continue;  // open in another window: never emptied
    const std::string mark = folder + kReceivedMark;
    if (!FileExists(mark)) return folder;
    const Lines lines = ReadTextLines(mark).lines;
    if (lines.empty() || lines.front() == package) return folder;
  }
}

// What the unpacked folder holds, as one text: every file's name, size and time. The
// mark keeps it from the last unpacking or write-back, so an edit that never reached
// the package (a write-back that failed, a page saved elsewhere) is told apart from a
// folder that is merely left over.
std::string FolderState(const std::string& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().filename() == kReceivedMark) continue;
    struct stat st {};
    if (stat(it->path().c_str(), &st) != 0) continue;
    entries.push_back(it->path().string().substr(folder.size()) + "|" + std::to_string(st.st_size) +
                      "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                      std::to_string(st.st_mtim.tv_nsec));
  }
  std::sort(entries.begin(), entries.end());
  uint64_t hash = 1469598103934665603ull;  // FNV-1a: a fingerprint, not a secret
  for (const std::string& entry : entries) {
    for (const unsigned char c : entry + "\n") hash = (hash ^ c) * 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void WriteMark(const std::string& folder, const std::string& package) {
  WriteTextLines(folder + kReceivedMark, {package, "state=" + FolderState(folder)});
}

// True when the folder holds edits of `package` made after its last unpacking or
// write-back.
bool HoldsUnsavedEdits(const std::string& folder, const std::string& package) {
  const std::string mark = folder + kReceivedMark;
  if (!FileExists(mark)) return false;
  // A mark without its state is an unpacking that never finished: nothing to keep.
  const Lines lines = ReadTextLines(mark).lines;
  const std::string state = ValueOfKey(lines, "state");
  return !lines.empty() && lines.front() == package && !state.empty() &&
         state != FolderState(folder);
}

// The first file a received page refers to (a picture, the background, the music)
// that lies outside its package, or empty. Such a file would be packed when the
// package is written back and copied into every output: a sender's way to take a
// file of this computer's with the answer.
std::string ForeignFileOfPage(const std::string& page, const std::string& destination,
                              const std::string& appDir) {
  for (const std::string& line : ReadTextLines(page).lines) {
    for (const std::string_view key : {"{$IMG}=", "{背景图片}=", "{背景音乐}="}) {
      const size_t at = line.find(key);
      if (at == std::string::npos) continue;
      const std::string_view stored = std::string_view(line).substr(at + key.size());
      if (!ReceivedPathStaysInside(stored, FolderOf(page), destination, appDir)) {
        return std::string(stored);
      }
    }
  }
  return {};
}

// Why a received page or book may not be opened, or empty: the book lists a file
// outside the package, or one of its pages refers to one.
std::string ForeignFileOfDocument(const std::string& source, bool book,
                                  const std::string& destination, const std::string& appDir) {
  std::vector<std::string> pages;
  if (book) {
    CatalogBook received;
    received.Load(source);
    for (size_t k = 0; k < received.EntryCount(); ++k) {
      const std::string entry = received.EntryPath(k);
      if (!LiesInFolderOnDisk(entry, destination)) {
        return "包中的目录册列出了包以外的文件“" + received.Entry(k) + "”，文件载入失败。";
      }
      if (ToUpperAscii(ExtensionOf(entry)) == ".PGT" && FileExists(entry)) pages.push_back(entry);
    }
  } else {
    pages.push_back(source);
  }
  for (const std::string& page : pages) {
    if (const std::string foreign = ForeignFileOfPage(page, destination, appDir); !foreign.empty()) {
      return "包中的页面“" + FileNameOf(page) + "”引用了包以外的文件“" + foreign + "”，文件载入失败。";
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
      if (!keep) fs::remove_all(folder, ignored);
    }
  } cleanup{destination, keepEdits};
  int extracted = 2;
  if (!keepEdits) {
    std::error_code error;
    fs::remove_all(destination, error);
    fs::create_directories(destination, error);
    WriteTextLines(destination + kReceivedMark, {path});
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
  if (!keepEdits) WriteMark(destination, path);
  cleanup.keep = true;
  lock.TryLock();
  session.packageLock = std::move(lock);
  session.fromPackage = true;
  session.packageHoldsBook = book;
  session.packagePath = path;
  return true;
}

void RemoveIdleUnpackedPackages(const std::string& appDir) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(appDir + "tmp", error)) {
    const std::string folder = WithTrailingSlash(entry.path().string());
    const std::string mark = folder + kReceivedMark;
    if (!entry.is_directory(error) || !FileExists(mark)) continue;
    FolderLock lock(folder);
    if (!lock.TryLock() || lock.Nested()) continue;  // open in a window
    const Lines lines = ReadTextLines(mark).lines;
    if (!lines.empty() && HoldsUnsavedEdits(folder, lines.front())) continue;
    fs::remove_all(folder, error);
  }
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
  PageOutputBranches branches;
  PageGenerationRequest request;
  request.request = PageOutputRequest::Package;
  // Built in a folder of our own: the received page's output folder and number name
  // places on this computer that are none of the package's business.
  TempFolder work(context.appDir + "tmp", "writeback");
  request.privateFolder = work.Path();
  const std::string made = GeneratePage(session.page, numbers, context, request, &branches);
  std::string reason;  // why, when the system says (a full disk is no write protection)
  std::string kept;
  if (!made.empty()) {
    try {
      ReplacePackage(made, session.packagePath);
      if (!folder.empty()) WriteMark(folder, session.packagePath);
      return true;
    } catch (const UserError& error) {
      reason = error.what();
    }
    kept = KeepUnsavedPackage(made, session.packagePath, context.appDir);
  }
  context.ui.ShowMessage("错误", WriteBackFailedMessage(reason, kept), MessageIcon::Error,
                         MessageButtons::Ok);
  return false;
}

}  // namespace pagora
