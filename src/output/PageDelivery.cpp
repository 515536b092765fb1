#include "output/PageOutputBranches.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/AtomicFile.h"
#include "base/FileExistenceCache.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "document/ItemLoader.h"
#include "generate/InquiryForm.h"
#include "generate/OutputFolder.h"
#include "output/ChmProject.h"
#include "output/MhtWriter.h"
#include "output/Package.h"
#include "output/PictureExport.h"
#include "output/PrintedPdf.h"
#include "output/xlsx/ExcelQuotation.h"
#include "platform/ChmCompiler.h"
#include "platform/Context.h"

namespace pagora {

namespace {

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

}  // namespace

std::string PageOutputBranches::Deliver(const CatalogPage& page, GeneratedPage& generated,
                                        Context& context) {
  if (generated.mode == OutputMode::Chm) return DeliverChm(page, generated, context);
  if (generated.mode == OutputMode::Xlsx) return DeliverXlsx(page, generated, context);
  if (generated.mode == OutputMode::PrintPdf) return DeliverPrintPdf(page, generated, context);
  if (generated.mode == OutputMode::Package || generated.mode == OutputMode::PackageSource) {
    return DeliverPackage(page, generated, context);
  }
  return DeliverMht(page, generated, context);
}

}  // namespace pagora
