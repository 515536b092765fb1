#include "output/PageDelivery.h"

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/FileExistenceCache.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipWriter.h"
#include "document/ItemLoader.h"
#include "generate/InquiryForm.h"
#include "output/ChmProject.h"
#include "output/GeneratePage.h"
#include "output/MhtWriter.h"
#include "output/OutputFolder.h"
#include "output/Package.h"
#include "output/PictureExport.h"
#include "output/PrintedPdf.h"
#include "output/xlsx/ExcelQuotation.h"
#include "platform/ChmCompiler.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {

namespace {

void MakeFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw UserError("无法创建文件夹“" + folder + "”：" + SystemErrorText(error));
}

std::string DeliverZip(const CatalogPage&, GeneratedPage& page, Context& context) {
  TempFolder work(WorkingRoot(context.appDir), "zip");
  std::vector<ZipEntry> entries{{page.htmlFile, page.number + ".htm"}};
  for (const CopiedFile& file : ExistingCopies(page.copies)) {
    entries.push_back({file.source, "images/" + file.name});
  }
  const std::string zip = work.Path() + page.number + ".zip";
  WriteZip(zip, entries, [&](int percent) { ZipProgress(context.ui, percent); });
  return PutInPageDir(page, zip, page.number + ".zip");
}

std::string DeliverExe(const CatalogPage&, GeneratedPage& page, Context& context) {
  Shell& shell = context.shell;
  std::string rar = context.appDir + "rar";
  if (!FileExists(rar)) rar = shell.FindProgram("rar");
  if (rar.empty()) {
    context.ui.Warn(
        "自解压文件",
        "没有找到RAR压缩程序（rar），无法生成自解压文件（EXE）。请安装rar，或改用其他输出方式。");
    return {};
  }
  // The archiver deletes what it packs (-df): it packs copies in a folder of our own.
  TempFolder work(WorkingRoot(context.appDir), "exe");
  const std::string content = work.Path() + "content/";
  MoveHtmlTo(page, content + "catalog2.htm");
  for (const CopiedFile& file : ExistingCopies(page.copies)) {
    const std::string target = content + "images/" + file.name;
    std::error_code error;
    fs::create_directories(content + "images", error);
    fs::copy_file(file.source, target, error);
    if (error) throw UserError("无法复制文件“" + file.source + "”：" + SystemErrorText(error));
  }
  const std::string exe = work.Path() + page.number + ".exe";
  const int status = shell.RunProgram(rar,
                                      {"a", "-z" + context.appDir + "rarsfx.s", "-sfx", "-r", "-df",
                                       "-k", "-s", "-ep1", "-cfg-", exe, content + "*"},
                                      FolderOf(rar));
  if (status != 0 || !FileExists(exe)) {
    context.ui.ShowMessage(
        "自解压文件", "RAR压缩程序没有生成自解压文件（退出代码 " + std::to_string(status) + "）。",
        MessageIcon::Error, MessageButtons::Ok);
    return {};
  }
  return PutInPageDir(page, exe, page.number + ".exe");
}

std::string DeliverHtml(const CatalogPage&, GeneratedPage& page, Context& context) {
  if (!page.baseFolder.empty()) {
    // A page of a book: its pictures are gathered by the book output.
    const std::string path =
        WithTrailingSlash(page.baseFolder) + "images/" + context.ids.NewGuid() + ".htm";
    MoveHtmlTo(page, path);
    return path;
  }
  if (page.privateFolder) {
    for (const CopiedFile& file : ExistingCopies(page.copies)) {
      LinkOrCopyFile(file.source, page.pageDir + "images/" + file.name);
    }
    MoveHtmlTo(page, page.pageDir + page.number + ".htm");
    return page.pageDir + page.number + ".htm";
  }
  const std::string name = page.folder->Claim(page.number + ".htm");
  page.folder->MoveIn(page.htmlFile, name);
  page.folder->Commit();
  return page.pageDir + name;
}

// Shows each line of the compiler in the progress panel; the compile is the last
// tenth of a page's output.
TChmCompiler::Progress ChmProgress(Ui& ui) {
  return [&ui](const std::string& line, int percent) { ui.ShowProgress(line, 90 + percent / 10, 100); };
}

// Everything is made in a folder of our own; only the finished file reaches PAGEDIR.
std::string DeliverChm(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  TempFolder work(WorkingRoot(context.appDir), "chm");
  MoveHtmlTo(generated, work.Path() + "tmpfile.htm");
  std::vector<std::string> files;
  for (const CopiedFile& file : ExistingCopies(generated.copies)) {
    LinkOrCopyFile(file.source, work.Path() + file.name);  // under its name in the CHM
    files.push_back(work.Path() + file.name);
  }
  const std::string project = work.Path() + "tmpchm.hhp";
  // Marked in the language the run used (Chinese when the user let an invalid one be).
  WriteTextLines(project, SinglePageChmProject(work.Path(), generated.number, generated.language, files));
  try {
    ChmCompilerOf(context).Compile(project, ChmProgress(context.ui));
  } catch (const UserError& error) {
    // The compiler read the pictures through their links in our work folder; the
    // clerk knows them where they are.
    std::string message = error.what();
    for (const CopiedFile& file : generated.copies) {
      message = ReplaceAll(message, work.Path() + file.name, file.source);
    }
    throw UserError(message);
  }
  return PutInPageDir(generated, work.Path() + generated.number + ".chm",
                      generated.number + ".chm");
}

std::string DeliverPackage(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  // The portable page is written where it is needed: beside a book's other pages, or
  // in a folder of our own to be packed or put in PAGEDIR.
  if (!generated.baseFolder.empty()) {
    // A page of a book package: the book output packs the whole book later.
    const std::string path = WithTrailingSlash(generated.baseFolder) + generated.bookPageName;
    WritePortablePageSource(page, context.appDir, *generated.names, path);
    return path;
  }
  TempFolder work(WorkingRoot(context.appDir), "pga");
  const std::string content = work.Path() + "content/";
  std::filesystem::create_directories(content);
  WritePortablePageSource(page, context.appDir, *generated.names, content + "catalog.pgt");
  const CopyList pictures =
      FilesToPack(ExistingCopies(generated.names->Files()), page.Path(), context.appDir);
  if (generated.mode == OutputMode::PackageSource) {
    // The unpacked package: the page and its pictures in PAGEDIR, beside the user's
    // files. The page is what was made, so it is the result.
    if (!generated.folder) {
      for (const CopiedFile& file : pictures) {
        LinkOrCopyFile(file.source, generated.pageDir + "images/" + file.name);
      }
      MoveFileIntoPlace(content + "catalog.pgt", generated.pageDir + "catalog.pgt");
      return generated.pageDir + "catalog.pgt";
    }
    for (const CopiedFile& file : pictures) {
      generated.folder->Copy(file.source, "images/" + file.name);
    }
    const std::string name = generated.folder->Claim("catalog.pgt");
    generated.folder->MoveIn(content + "catalog.pgt", name);
    generated.folder->Commit();
    return generated.pageDir + name;
  }
  const std::string package = work.Path() + "catalog.pga";
  PackPackage(content, "catalog.pgt", false, pictures, package, context.ui);
  return PutInPageDir(generated, package, "catalog.pga");
}

std::string DeliverMht(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  TempFolder work(WorkingRoot(context.appDir), "mht");
  MhtRequest request;
  request.htmlPath = generated.htmlFile;
  request.files = ExistingCopies(generated.copies);
  request.outputPath = work.Path() + generated.number + ".htm.mht";
  request.number = page.GetSetting("{Catalog编号}");
  request.chinese = page.GetSetting("{输出语言}") == "中文";
  return PutInPageDir(generated, WriteMht(request, context.ui), generated.number + ".htm.mht");
}

// The quotation as a spreadsheet, from the page's items; the generated HTML is not
// needed.
std::string DeliverXlsx(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  TempFolder work(WorkingRoot(context.appDir), "xlsx");
  std::vector<ProductItem> items;
  FileExistenceCache files;
  LoadItems(page, items, context.appDir, context.ui, files);
  const std::string name = page.DisplayName().empty() ? generated.number
                                                      : UpToFirstDot(page.DisplayName());
  const std::string made = work.Path() + generated.number + ".xlsx";
  QuotationSheet sheet = QuotationSheetOfPage(page, std::move(items), context.appDir, name);
  if (context.inquiryForm) sheet.note = InquiryNoteText(sheet.english);
  WriteExcelQuotation(made, {std::move(sheet)},
                      [&context](const std::string& line, int percent) {
                        context.ui.ShowProgress(line, 90 + percent / 10, 100);
                      });
  return PutInPageDir(generated, made, generated.number + ".xlsx");
}

// The page as the browser prints it: A4, text kept as text, the catalog number and the
// page numbers in the footer.
std::string DeliverPrintPdf(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  TempFolder work(WorkingRoot(context.appDir), "print");
  MoveHtmlTo(generated, work.Path() + "page.htm");
  WritePrintPictures(ExistingCopies(generated.copies), work.Path(), context.ui);
  context.ui.ShowProgress("正在打印为PDF***", 95, 100);
  const std::string printed = work.Path() + "printed.pdf";
  PrintHtmlToPdf(work.Path() + "page.htm", printed, context);
  const std::string made = work.Path() + generated.number + ".pdf";
  const std::string title(Trim(page.GetSetting("{Catalog名称}")));
  FinishPrintedPdf({{title, printed}}, generated.number, title.empty() ? generated.number : title, made, context);
  return PutInPageDir(generated, made, generated.number + kPrintedPdfSuffix);
}

// The delivery of each mode; the preview is delivered before any folder is chosen.
using Delivery = std::string (*)(const CatalogPage&, GeneratedPage&, Context&);
struct ModeDelivery {
  OutputMode mode;
  Delivery deliver;
};
constexpr ModeDelivery kDeliveries[] = {
    {OutputMode::Html, DeliverHtml},         {OutputMode::Zip, DeliverZip},
    {OutputMode::Exe, DeliverExe},           {OutputMode::Mht, DeliverMht},
    {OutputMode::Chm, DeliverChm},           {OutputMode::Package, DeliverPackage},
    {OutputMode::PackageSource, DeliverPackage}, {OutputMode::Xlsx, DeliverXlsx},
    {OutputMode::PrintPdf, DeliverPrintPdf},
};

}  // namespace

std::string DeliverPage(const CatalogPage& page, GeneratedPage& generated, Context& context) {
  for (const ModeDelivery& delivery : kDeliveries) {
    if (delivery.mode == generated.mode) return delivery.deliver(page, generated, context);
  }
  throw UserError("这种输出方式不能交付页面。");
}

std::string DeliverPreview(const GeneratedPage& page, Context& context) {
  // In this program's own working folder: a second window's preview never replaces it.
  const std::string preview = ProgramWorkFolder(WorkingRoot(context.appDir)) + "tmpfile.htm";
  MoveHtmlTo(page, preview);
  if (!context.shell.OpenPath(preview)) {
    context.ui.ShowMessage("预览", "无法打开浏览器显示预览页面。页面已生成，可以用浏览器打开它：\r\n" + preview,
                           MessageIcon::Warning, MessageButtons::Ok);
  }
  return preview;
}

// The pictures of a page in PAGEDIR/images/, the user's own files there kept.
void CopyPictures(const GeneratedPage& page, Ui& ui) {
  const CopyList copies = ExistingCopies(page.copies);
  for (size_t i = 0; i < copies.size(); ++i) {
    ui.ShowProgress("正在复制：" + copies[i].name, 90, 100);
    page.folder->Copy(copies[i].source, "images/" + copies[i].name);
  }
}

void MoveHtmlTo(const GeneratedPage& page, const std::string& target) {
  MakeFolder(FolderOf(target));
  MoveFileIntoPlace(page.htmlFile, target);
}

std::string PutInPageDir(const GeneratedPage& page, const std::string& made,
                         const std::string& name) {
  if (!page.folder) {
    if (made != page.pageDir + name) MoveFileIntoPlace(made, page.pageDir + name);
    return page.pageDir + name;
  }
  const std::string claimed = page.folder->Claim(name);
  page.folder->MoveIn(made, claimed);
  page.folder->Commit();
  return page.pageDir + claimed;
}

}  // namespace pagora
