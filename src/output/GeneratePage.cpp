#include "output/GeneratePage.h"

#include <filesystem>
#include <optional>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/UserError.h"
#include "document/PagePaths.h"
#include "generate/ComposePage.h"
#include "output/OutputFolder.h"
#include "output/MusicAudio.h"
#include "output/PageDelivery.h"
#include "output/WebPictures.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// Hides the progress panel however the run ends.
class ProgressScope {
 public:
  explicit ProgressScope(Ui& ui) : ui_(ui) {}
  ~ProgressScope() { ui_.HideProgress(); }
  void Step(const std::string& caption, int position) { ui_.ShowProgress(caption, position, 100); }

 private:
  Ui& ui_;
};

uintmax_t FileSizeOr0(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

std::string OutFolder(const CatalogPage& page, const std::string& appDir) {
  std::string out(page.GetSetting("{输出目录}"));
  out.erase(0, out.find_first_not_of(" \t"));
  // A received page's own output folder is a place the sender chose: its outputs go
  // to the default folder until the user chooses one.
  if (out.empty() || IsSendersOutputFolder(page.Path(), out, appDir)) out = appDir + "输出";
  if (!IsAbsoluteStoredPath(out)) out = appDir + LocalRelativePath(out);
  return out;
}

}  // namespace

std::string ResolvePageDir(const CatalogPage& page, Context& context) {
  std::string out = WithTrailingSlash(OutFolder(page, context.appDir));
  if (!FolderExists(out)) {
    const auto chosen = context.ui.ChooseFolder("输出路径无效，请重新选择：");
    out = WithTrailingSlash(chosen ? *chosen : context.appDir + "输出");
  }
  return out + page.GetSetting("{Catalog编号}") + "/";
}

void ZipProgress(Ui& ui, int percent) {
  ui.ShowProgress("文件打包中... " + std::to_string(percent) + "%", 50 + percent / 2, 100);
}

std::string GeneratePage(const CatalogPage& page, ItemNumbers& numbers, Context& context,
                         const PageGenerationRequest& request, SettingsCheckResult* check) {
  Ui& ui = context.ui;
  const SettingsCheckResult checked = CheckPageSettings(page, numbers, context);
  if (check) *check = checked;
  if (!checked.accepted) return {};
  const OutputMode mode = ModeOfRequest(request.request, page.GetSetting("{输出方式}"));
  const InquiryForm inquiry = InquiryFormOf(context.inquiryForm, mode, request.scriptsRun);
  // The number names the output's folder and files; a package written back into a
  // folder of the caller's is "catalog.pga" whatever the received page's number is.
  const bool numberNamesFiles = request.privateFolder.empty() || mode != OutputMode::Package;
  if (numberNamesFiles && !IsSafeFolderName(page.GetSetting("{Catalog编号}"))) {
    ui.ShowMessage("错误", "无效的catalog编号，输出终止。", MessageIcon::Warning,
                   MessageButtons::Ok);
    return {};
  }

  ProgressScope progress(ui);
  if (mode == OutputMode::Preview) {
    OutputNames names;
    GeneratedPage generated =
        ComposePage(page, context, mode, request.baseFolder, checked.forceChinese, names, inquiry);
    progress.Step("启动预览***", 95);
    return DeliverPreview(generated, context);
  }

  // Where the output goes. A page of a book goes to the book's working folder, and a
  // caller's private folder is used as it is; otherwise PAGEDIR, which may hold the
  // user's own files (the page itself, its pictures) that the output must keep.
  const bool inBook = !request.baseFolder.empty();
  std::string pageDir;
  std::optional<OutputFolder> folder;
  std::optional<OutputFolderMade> made;
  if (inBook) {
    pageDir = WithTrailingSlash(request.baseFolder);
  } else if (!request.privateFolder.empty()) {
    pageDir = WithTrailingSlash(request.privateFolder);
  } else {
    pageDir = ResolvePageDir(page, context);
    made.emplace(pageDir);
    const char* kind = mode == OutputMode::Html            ? "page-html"
                       : mode == OutputMode::PackageSource ? "page-source"
                                                           : OutputFolder::kSingleFile;
    folder.emplace(pageDir, kind, page.Path(), ui);
  }
  // The folder outputs put the pictures beside the user's files: a name the user's own
  // file has is not given to a different picture, and a file the page shows from there
  // is never replaced.
  const bool folderOutput =
      folder && (mode == OutputMode::Html || mode == OutputMode::PackageSource);
  if (folderOutput) folder->KeepFilesItReads(FilesThePageReads(page, context.appDir));
  const bool sized = context.pictureSizing != PictureSizing::Original && ModeCarriesSizedPictures(mode);
  OutputNames ownNames(
      folderOutput ? OutputNames::Refusal([&](const std::string& name, const std::string& source) {
        return folder->Refuses("images/" + name, source, sized);
      })
                   : OutputNames::Refusal());
  if (mode == OutputMode::Chm) ownNames.Reserve("tmpfile.htm");
  OutputNames& names = request.bookNames ? *request.bookNames : ownNames;
  const bool browserMusic = request.musicInBrowser && (mode == OutputMode::Zip || mode == OutputMode::Mht ||
                                                       mode == OutputMode::Exe || mode == OutputMode::Html);
  GeneratedPage generated = ComposePage(page, context, mode, request.baseFolder, checked.forceChinese, names,
                                        inquiry, browserMusic ? PrepareBrowserMusic(page, context)
                                                              : MusicPlayback::Bgsound);
  generated.pageDir = pageDir;
  generated.bookPageName = request.bookPageName;
  generated.privateFolder = !request.privateFolder.empty();
  generated.folder = folder ? &*folder : nullptr;
  generated.names = &names;
  if (inBook) {
    if (request.bookPictures) NoteAllShown(*request.bookPictures, generated.pictures);
  } else {
    RenderMusicCopies(generated.copies, context.appDir, ui);
    if (sized) {
      SizePictures(generated.copies, generated.pictures, context.pictureSizing,
                   FileSizeOr0(generated.htmlFile), context.appDir, ui);
    }
  }
  if (folder && mode == OutputMode::Html) CopyPictures(generated, ui);
  progress.Step("后期处理***", 90);
  const std::string result = DeliverPage(page, generated, context);
  // A book's pages are reported by the book, once for all of them.
  if (!inBook && !result.empty()) ReportMissingFiles(generated.copies, ui);
  if (request.openFolder && !result.empty()) context.shell.OpenPath(generated.pageDir);
  return result;
}

}  // namespace pagora
