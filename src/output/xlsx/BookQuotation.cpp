/*
 * Builds one quotation sheet for each catalog page file (extension .PGT in any letter case) of a
 * book, in entry order, skipping other extensions and missing files. Each page is loaded from its
 * text and given its path. Its items are loaded through one FileExistenceCache shared by the whole
 * book. The page becomes a sheet named after its file name up to the first dot, with the inquiry
 * note added when the context asks for an inquiry form.
 */
#include "output/xlsx/BookQuotation.h"

#include "base/FileExistenceCache.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "document/CatalogBook.h"
#include "document/CatalogPage.h"
#include "document/ItemLoader.h"
#include "generate/InquiryForm.h"
#include "platform/Context.h"

namespace pagora {

std::vector<QuotationSheet> BookQuotationSheets(const CatalogBook& book, Context& context) {
  std::vector<QuotationSheet> sheets;
  FileExistenceCache files;
  for (size_t k = 0; k < book.EntryCount(); ++k) {
    const std::string entry = book.EntryPath(k);
    if (ToUpperAscii(ExtensionOf(entry)) != ".PGT" || !FileExists(entry)) continue;
    CatalogPage page;
    page.LoadText(entry);
    page.SetPath(entry);
    std::vector<ProductItem> items;
    LoadItems(page, items, context.appDir, context.ui, files);
    sheets.push_back(QuotationSheetOfPage(page, std::move(items), context.appDir,
                                          UpToFirstDot(FileNameOf(entry))));
    if (context.inquiryForm) sheets.back().note = InquiryNoteText(sheets.back().english);
  }
  return sheets;
}

}  // namespace pagora
