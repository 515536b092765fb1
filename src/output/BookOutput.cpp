#include "output/BookOutput.h"

#include <optional>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "document/PagePaths.h"
#include "output/OutputFolder.h"
#include "output/OutputKinds.h"
#include "output/PictureExport.h"
#include "output/book/BookDeliveries.h"
#include "output/book/BookStaging.h"
#include "output/xlsx/BookQuotation.h"
#include "output/xlsx/ExcelQuotation.h"
#include "platform/Context.h"

namespace pagora {
namespace {

// What a book output replaces of its earlier runs in BOOKDIR: the HTML folder, or the
// set of pictures of one kind; archives and PDFs are single files.
std::string DestinationKind(BookOutputKind kind) {
  switch (kind) {
    case BookOutputKind::Html:
    case BookOutputKind::Preview:
      return "book-html";
    case BookOutputKind::JpgSingle:
      return "book-jpg";
    case BookOutputKind::JpgPaged:
      return "book-jpg-paged";
    default:
      return OutputFolder::kSingleFile;
  }
}

// The quotation as a spreadsheet is made from the pages themselves, not from their
// generated HTML.
BookOutputResult OutputBookQuotation(const CatalogBook& book, const BookPlace& place, Context& context) {
  Ui& ui = context.ui;
  OutputFolder destination(place.bookDir, OutputFolder::kSingleFile, book.Path(), ui);
  TempFolder work(WorkingRoot(context.appDir), "xlsx");
  const std::string made = work.Path() + place.bookName + ".xlsx";
  const std::vector<QuotationSheet> sheets = BookQuotationSheets(book, context);
  if (sheets.empty()) {
    bool anyExists = false;
    for (size_t k = 0; k < book.EntryCount(); ++k) anyExists = anyExists || FileExists(book.EntryPath(k));
    ui.ShowMessage("错误", anyExists ? "目录册中没有产品页面，没有生成Excel报价单。" : kNothingExists,
                   MessageIcon::Error, MessageButtons::Ok);
    return {};
  }
  WriteExcelQuotation(made, sheets,
                      [&ui](const std::string& line, int percent) { ui.ShowProgress(line, percent, 100); });
  return {true, PutInFolder(destination, made, place.bookName + ".xlsx")};
}

// BOOKDIR (OUT/BOOK/) and the navigation's language.
BookPlace PlaceOf(const CatalogBook& book, const BookOutputRequest& request,
                                 const std::string& appDir) {
  BookPlace place;
  const std::string language(Trim(request.currentLanguage));
  place.chinese = language == "中文" || language.empty();
  // The navigation is written in the code page in both languages.
  place.charset = place.chinese ? "gb2312" : "gbk";
  place.bookName = UpToFirstDot(FileNameOf(book.Path()));
  std::string out = book.GetSetting("Catalog_Output");
  // A received book's own output folder is a place the sender chose.
  if (Trim(out).empty() || !FolderExists(out) || IsSendersOutputFolder(book.Path(), out, appDir)) {
    out = appDir + "输出";
  }
  place.bookDir = WithTrailingSlash(out) + place.bookName + "/";
  place.title = book.Name();
  return place;
}

}  // namespace

BookOutputResult OutputBook(const CatalogBook& book, const BookOutputRequest& request,
                            Context& context) {
  Ui& ui = context.ui;
  if (BookKindNeedsRenderer(request.kind)) RendererOf(context);  // before anything is generated
  if (request.currentPageModified &&
      !ui.AskYesNo("注意", "注意：在输出目录册时，没有保存的内容不会被输出，是否继续？",
                   MessageIcon::Warning)) {
    return {};
  }
  if (book.Path().empty()) {
    ui.ShowMessage("错误", "当前目录册路径为空，输出不能完成。", MessageIcon::Error,
                   MessageButtons::Ok);
    return {};
  }
  const BookPlace place = PlaceOf(book, request, context.appDir);

  BusyCursor busy(ui);
  struct HideProgress {
    Ui& ui;
    ~HideProgress() { ui.HideProgress(); }
  } hide{ui};
  const size_t count = book.EntryCount();
  if (count == 0) {
    ui.ShowMessage("错误", "目录册中还没有文件，没有可以输出的内容。", MessageIcon::Error, MessageButtons::Ok);
    return {};
  }
  ui.ShowProgress("总计：" + std::to_string(count) + " 个文件，正在处理第：1 个", 0, 100);
  const OutputFolderMade made(place.bookDir);
  BookOutputResult result;
  if (request.kind == BookOutputKind::Xlsx) {
    result = OutputBookQuotation(book, place, context);
    if (result.done && request.openFolder) context.shell.OpenPath(place.bookDir);
    return result;
  }

  // The book is made whole in a working folder of its own; BOOKDIR, where the user may
  // keep the book's pages and pictures, only receives the finished result. A failure
  // leaves BOOKDIR as it was.
  OutputFolder destination(place.bookDir, DestinationKind(request.kind), book.Path(), ui);
  std::optional<StagedBook> staged = StageBook(book, request, place, destination, context);
  if (!staged) return result;
  result.path = DeliverBook(book, request, place, *staged, destination, context);
  result.done = true;
  ReportMissingFiles(staged->files, ui);
  if (request.openFolder) context.shell.OpenPath(place.bookDir);
  return result;
}

}  // namespace pagora
