// Arbitrary bytes as the small files of AppDir that a colleague may hand over or an
// editor may have spoilt: the company details, custom placeholders, the two histories
// and the defaults of new pages. Reading them must never crash.

#include "FuzzContext.h"
#include "base/UserError.h"
#include "document/CatalogPage.h"
#include "editor/StartDialog.h"
#include "generate/CompanyInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  fuzz::FuzzContext f("pagora-fuzz-text", data, size);
  const std::string_view bytes = fuzz::Bytes(data, size);
  for (const char* name : {"app/cols1.dat", "app/cols2.dat", "app/cols3.dat", "app/cts_history.txt",
                           "app/history.txt", "app/defaultset.txt"}) {
    f.Write(name, bytes);
  }
  try {
    ReadCompanyInfo(f.context.appDir);
    CompanyPlaceholderLines(f.context.appDir, true);
    CompanyPlaceholderLines(f.context.appDir, false);
    CreateNewPageText(f.context.appDir, f.clock);
    StartDialog start(f.context);
    start.Show();
    for (size_t k = 0; k < start.Books().size() && k < 4; ++k) start.OpenEntry(k);
    start.RemoveMissingEntries();
  } catch (const UserError&) {
  }
  return 0;
}
