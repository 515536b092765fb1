#pragma once

#include <vector>

#include "output/xlsx/ExcelQuotation.h"

namespace pagora {

class CatalogBook;
struct Context;

// The sheets of a book's quotation: one for each page of the book, in book order,
// named after the page's file; the book's other files (documents, web pages) have
// none.
std::vector<QuotationSheet> BookQuotationSheets(const CatalogBook& book, Context& context);

}  // namespace pagora
