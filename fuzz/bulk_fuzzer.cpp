// Arbitrary bytes as the answer to the bulk commands' questions (a numbering prefix
// with its counter, a factor, a name): parsing it and filling the items must never
// crash, and the page must keep one field a line.

#include "FuzzContext.h"
#include "base/UserError.h"
#include "document/CatalogPage.h"
#include "editor/BulkCommands.h"
#include "editor/ProductGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  fuzz::FuzzContext f("pagora-fuzz-bulk", data, size);
  f.ui.SetInput(std::string(fuzz::Bytes(data, size)));
  for (const BulkCommand command :
       {BulkCommand::NumberPrefix, BulkCommand::NamePrefix, BulkCommand::FixedPrice,
        BulkCommand::PriceFactor, BulkCommand::FixedWeight, BulkCommand::WeightFactor,
        BulkCommand::FixedName, BulkCommand::Unit, BulkCommand::Spec, BulkCommand::CopyValues}) {
    CatalogPage page;
    page.ReplaceText(CreateNewPageText(f.context.appDir, f.clock).lines);
    ProductGrid grid(page, f.context);
    grid.SetThumbnailsEnabled(false);
    for (int k = 1; k <= 3; ++k) {
      if (k > 1) grid.AppendItemRows();
      const auto [column, row] = ProductGrid::CellOfField(ItemField::Number, k);
      grid.SetCellText(column, row, "N" + std::to_string(k));
      grid.WriteCellToPage(column, row);
    }
    try {
      RunBulkCommand(grid, f.context, command);
    } catch (const UserError&) {
    }
    for (const std::string& line : page.Text()) {
      if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
