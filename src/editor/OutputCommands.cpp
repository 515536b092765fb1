#include "editor/OutputCommands.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "editor/GridCommands.h"
#include "editor/GridItemNumbers.h"
#include "output/GeneratePage.h"
#include "output/PictureExport.h"
#include "platform/Context.h"

namespace pagora {
namespace {

std::string Generate(EditorSession& session, PageOutputRequest request, bool openFolder) {
  return GenerateGridPage(session.page, session.grid, session.context, request, openFolder);
}

bool HasExtension(const std::string& path, const char* upperExtension) {
  return ToUpperAscii(ExtensionOf(path)) == upperExtension;
}

}  // namespace

std::string GenerateGridPage(const CatalogPage& page, ProductGrid& grid, Context& context,
                             PageOutputRequest request, bool openFolder) {
  GridItemNumbers numbers(grid);
  PageGenerationRequest generation;
  generation.request = request;
  generation.openFolder = openFolder;
  return GeneratePage(page, numbers, context, generation);
}

bool PageCheck(EditorSession& session, size_t lines) {
  return session.page.Text().size() >= lines || AskToCreatePage(session);
}

std::string OutputPageCommand(EditorSession& session, PageOutputRequest request,
                              size_t checkLines) {
  if (checkLines > 0 && !PageCheck(session, checkLines)) return {};
  return Generate(session, request, true);
}

void PreviewPageCommand(EditorSession& session) {
  if (session.page.DisplayName().empty()) {
    session.context.ui.ShowMessage("错误", "当前没有打开页面，不能预览。", MessageIcon::Warning,
                                   MessageButtons::Ok);
    return;
  }
  Generate(session, PageOutputRequest::Preview, false);
}

std::string ExportPageImages(EditorSession& session,
                             const std::optional<std::string>& selectedEntry, bool oneImage,
                             bool pdf) {
  Ui& ui = session.context.ui;
  ui.ShowProgress("正在创建htm文件……", 10, 100);
  std::string source;
  if (!selectedEntry ||
      (HasExtension(*selectedEntry, ".PGT") && *selectedEntry == session.page.DisplayName())) {
    if (session.page.Text().size() < 2) {
      PageCheck(session, 2);
      return {};
    }
    // The page is generated into a folder of our own and drawn from there; only the
    // pictures or the PDF reach PAGEDIR, beside the user's files.
    TempFolder work(WorkingRoot(session.context.appDir), "page");
    GridItemNumbers numbers(session.grid);
    PageGenerationRequest generation;
    generation.request = PageOutputRequest::Html;
    generation.privateFolder = work.Path();
    generation.scriptsRun = false;  // drawn into pictures or a PDF
    source = GeneratePage(session.page, numbers, session.context, generation);
    if (source.empty()) return {};
    return ConvertHtmlToPictures(source, oneImage, pdf,
                                 ResolvePageDir(session.page, session.context), session.page.Path(),
                                 session.context);
  } else if (HasExtension(*selectedEntry, ".PGT")) {
    ui.ShowMessage(
        "错误",
        "您选择了文件：" + *selectedEntry +
            " 但没有保存或者打开，只能转换已经打开的pgt文件为图片或PDF文件，htm文件则只需"
            "选中即可转换。",
        MessageIcon::Information, MessageButtons::Ok);
    return {};
  } else if (HasExtension(*selectedEntry, ".HTM")) {
    for (size_t k = 0; k < session.book.EntryCount() && k < session.pageList.size(); ++k) {
      if (session.pageList[k] == *selectedEntry) source = session.book.EntryPath(k);
    }
  } else {
    ui.ShowMessage("错误", "不能转换除pgt,htm文件外的其他文件到图片或PDF。",
                   MessageIcon::Information, MessageButtons::Ok);
    return {};
  }
  if (source.empty()) return {};
  return ConvertHtmlToPictures(source, oneImage, pdf, "", source, session.context);
}

std::string PagePicturesCommand(EditorSession& session,
                                const std::optional<std::string>& selectedEntry, bool oneImage,
                                bool pdf) {
  Ui& ui = session.context.ui;
  struct Hide {
    Ui& ui;
    ~Hide() { ui.HideProgress(); }
  } hide{ui};
  const std::string result = ExportPageImages(session, selectedEntry, oneImage, pdf);
  if (result.empty()) {
    ui.ShowMessage("错误", "转换失败。", MessageIcon::Information, MessageButtons::Ok);
    return {};
  }
  session.context.shell.OpenPath(FolderOf(result));
  return result;
}

void MailCommand(EditorSession& session) {
  if (!PageCheck(session, 2)) return;
  const std::string result = Generate(session, PageOutputRequest::FromSettings, true);
  if (!result.empty()) DeliverByMail(session.context, result);
}

void DeliverByMail(Context& context, const std::string& result) {
  Ui& ui = context.ui;
  // A web page or an unpacked package is a folder of files, not one attachment.
  const std::string extension = ToUpperAscii(ExtensionOf(result));
  if (extension == ".HTM") {
    ui.ShowMessage("不支持的操作", "不能email多文件html格式的，请选择zip，chm，pga等格式。",
                   MessageIcon::Information, MessageButtons::Ok);
    return;
  }
  // The settings' package kind leaves the page and its pictures unpacked (choosing pga
  // again would not help); paged pictures are a folder of files.
  constexpr const char* kMailable = "可以email的格式：ZIP、CHM、MHT、EXE、PDF，以及输出菜单中的“PGA Catalog包文件”。";
  if (extension == ".PGT") {
    ui.ShowMessage("不支持的操作",
                   std::string("页面设置的输出方式“PGA(Catalog包文件)”生成的是页面文件和图片文件夹，不能作为一个附件"
                               "发送。") + kMailable,
                   MessageIcon::Information, MessageButtons::Ok);
    return;
  }
  if (!FileExists(result)) {
    ui.ShowMessage("不支持的操作", "输出的是多个文件（" + result + "），不能作为一个附件发送。" + kMailable,
                   MessageIcon::Information, MessageButtons::Ok);
    return;
  }
  if (!context.shell.ComposeMail(result)) {
    ui.ShowMessage("邮件", "没有找到邮件程序，请把这个文件作为附件发送：\r\n" + result,
                   MessageIcon::Information, MessageButtons::Ok);
  }
}

void FtpCommand(EditorSession& session) {
  const std::optional<std::string> server = session.context.ui.InputBox(
      "请输入ftp服务器域名或ip。", "输入ftp服务器域名或ip如 ftp.example.com    ", "");
  if (!server || Trim(*server).empty()) return;
  Generate(session, PageOutputRequest::FromSettings, true);
  session.context.shell.OpenPath("ftp://" + std::string(Trim(*server)));
}

}  // namespace pagora
