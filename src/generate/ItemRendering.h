#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/CatalogPage.h"
#include "document/PagePaths.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"
#include "generate/PictureDisplay.h"
#include "generate/Templates.h"

namespace pagora {

// A stored picture or sound path made absolute, as PagePathResolver finds it. A path
// by which a received page reaches out of its package is refused (UserError naming it).
std::string ResolvePicturePath(const PagePathResolver& paths, const CatalogPage& page,
                               std::string_view stored);
std::string ResolvePicturePath(const CatalogPage& page, const std::string& appDir,
                               std::string_view stored);

// Answers the placeholders of an item table from the item's block of the page text.
class ItemRenderer {
 public:
  // `styled`: the bounds the page's stylesheets put on item pictures.
  ItemRenderer(const CatalogPage& page, std::string appDir, PathStyle style, const ItemTable& table,
               PageFiles files, PictureShown styled = {});

  // "{序号}", "{PP图片}", "{PP描述}", a field's value ("{编号}") or label ("{$编号}"),
  // or a raw field key; empty for anything the block does not hold.
  std::string RenderItemPlaceholder(int n, std::string_view name);
  // The value of field `key` ("{$PID}") of item `n` as the page holds it; empty when the
  // block lacks it.
  std::string FieldValue(int n, std::string_view key) const;

 private:
  std::string PictureHtml(size_t header);
  std::string LimitedWidth(const std::string& full) const;
  // The box the page shows the picture in: the area's size or limits within the
  // stylesheet's bounds.
  PictureShown ShownBox() const;
  std::string FieldPart(size_t header, std::string_view key, bool label) const;
  // What follows the "=" of the first line after the header that starts with `key`.
  std::optional<std::string_view> FieldLine(size_t header, std::string_view key) const;

  const CatalogPage& page_;
  PagePathResolver paths_;
  std::string appDir_;
  PathStyle style_;
  AreaSpec picture_;
  std::string descriptionText_;
  PageFiles files_;
  PictureShown styled_;
};

}  // namespace pagora
