#pragma once

#include <string>
#include <vector>

#include "document/CatalogPage.h"
#include "document/ProductItem.h"

namespace pagora {

class FileExistenceCache;
class Ui;

// Rebuilds the item list from the page text, with progress. `items` is updated in
// place (it holds at least one item, as the grid does); the result lists the 0-based
// indexes of the items whose resolved picture changed, the only ones whose
// thumbnails need decoding. `files` answers which pictures exist.
std::vector<size_t> LoadItems(const CatalogPage& page, std::vector<ProductItem>& items,
                              const std::string& appDir, Ui& ui, FileExistenceCache& files);

// The page's lines from `first` on were replaced line for line (`before` by what the
// page holds now), as an undo of a fill does: the items take the new values of their
// text fields, and true is returned. False, with `items` untouched, when a replaced
// line is more than a value (a block header, a picture, a setting, a field of another
// kind than before): then the whole page is to be loaded again.
bool LoadChangedValues(const CatalogPage& page, size_t first, const Lines& before,
                       std::vector<ProductItem>& items);

}  // namespace pagora
