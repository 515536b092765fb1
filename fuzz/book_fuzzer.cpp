// Arbitrary bytes as a book file and as the defaults of new books: reading them, the
// entries and their paths, the output folder, must never crash.

#include "FuzzContext.h"
#include "base/UserError.h"
#include "document/CatalogBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  fuzz::FuzzContext f("pagora-fuzz-book", data, size);
  const std::string_view bytes = fuzz::Bytes(data, size);
  try {
    CatalogBook book;
    book.Load(f.Write("books/b.pgs", bytes));
    for (size_t k = 0; k < book.EntryCount(); ++k) {
      book.EntryPath(k);
      book.Entry(k);
    }
    book.Name();
    book.DefaultPage();
    book.GetSetting("Catalog_Output");
    if (book.EntryCount() > 1) book.MoveEntry(0, book.EntryCount() - 1);
  } catch (const UserError&) {
  }
  f.Write("app/cts_default.dat", bytes);
  try {
    ReadBookDefaults(f.context.appDir);
  } catch (const UserError&) {
  }
  return 0;
}
