/*
 * Renders one item's placeholders from the page's text, where an item is a header line followed by
 * "key=value" lines and a value may be "label!:text". ItemRenderer is built once per item table:
 * it parses the picture area once and keeps only the text of the description area.
 * RenderItemPlaceholder maps each placeholder to a field key and returns the field as HTML through
 * FieldHtml, or the picture as an img tag. Each picture's path is resolved through
 * PagePathResolver, the file is registered in PageFiles, and its size comes from the area's
 * numbers.
 */
#include "generate/ItemRendering.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/ImageCodecs.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "document/PagePaths.h"
#include "generate/HtmlText.h"

namespace pagora {
namespace {

// Placeholder (without the "$" of the label form) to field key.
const std::map<std::string_view, std::string_view>& FieldKeys() {
  // The keys are placeholders without the "$" of the label form. RenderItemPlaceholder erases that
  // "$" before the lookup.
  static const std::map<std::string_view, std::string_view> keys = {
      {"{编号}", "{$PID}"},   {"{名称}", "{$PNAME}"},   {"{单价}", "{$PPRICE}"},
      {"{单位}", "{$PUNIT}"}, {"{重量}", "{$PWEIGHT}"}, {"{规格}", "{$PSERIAL}"},
      {"{描述}", "{$PNOTE}"}};
  return keys;
}

}  // namespace

std::string ResolvePicturePath(const CatalogPage& page, const std::string& appDir,
                               std::string_view stored) {
  // Builds a resolver for each call; ItemRenderer keeps its own in paths_.
  return ResolvePicturePath(PagePathResolver(page, appDir), page, stored);
}

std::string ResolvePicturePath(const PagePathResolver& paths, const CatalogPage& page,
                               std::string_view stored) {
  std::string full = paths.Resolve(stored);
  // A blank stored path gives an empty result without error. A non-blank one that Resolve cannot
  // map throws a UserError naming the page's file.
  if (full.empty() && !Trim(stored).empty()) {
    throw UserError("收到的页面“" + FileNameOf(page.Path()) + "”引用了包以外的文件“" +
                    std::string(stored) + "”，不能使用。");
  }
  return full;
}

ItemRenderer::ItemRenderer(const CatalogPage& page, std::string appDir, PathStyle style,
                           const ItemTable& table, PageFiles files, PictureShown styled)
    : page_(page),
      paths_(page, appDir),
      appDir_(std::move(appDir)),
      style_(style),
      picture_(ParseAreaSpec(table.pictureArea)),
      descriptionText_(ParseAreaSpec(table.descriptionArea).text),
      files_(files),
      styled_(styled) {}

std::string ItemRenderer::RenderItemPlaceholder(int n, std::string_view name) {
  // The ordinal needs no block. Every other placeholder is empty when item n has no header.
  if (name == "{序号}") return std::to_string(n);
  const auto header = page_.FindBlockHeader(n);
  if (!header) return {};
  if (name == "{PP描述}") {
    // When the description area names no other placeholder, the description field is used.
    // Otherwise that text is looked up instead, so area text "{PP图片}" puts the picture there.
    if (descriptionText_.empty() || descriptionText_ == "{PP描述}") {
      return FieldPart(*header, "{$PNOTE}", false);
    }
    name = descriptionText_;  // the placeholder that fills the description area
  }
  if (name == "{PP图片}") return PictureHtml(*header);
  // "{$名称}" becomes "{名称}" and then "{$PNAME}" with label set, which gives the part before "!:".
  // An unknown name is used as the key as written.
  const bool label = name.size() > 1 && name[1] == '$';
  std::string plain(name);
  if (label) plain.erase(1, 1);
  const auto known = FieldKeys().find(plain);
  return FieldPart(*header, known != FieldKeys().end() ? known->second : name, label);
}

std::optional<std::string_view> ItemRenderer::FieldLine(size_t header, std::string_view key) const {
  const Lines& text = page_.Text();
  // Takes the first line after the header that starts with the key.
  for (size_t i = header + 1; i < text.size(); ++i) {
    if (!StartsWith(text[i], key)) continue;
    std::string_view field = std::string_view(text[i]).substr(key.size());
    // Skips the one character after the key, taking a whole UTF-8 sequence.
    if (!field.empty()) field.remove_prefix(Utf8SequenceLength(field[0]));  // the "="
    return field;
  }
  return std::nullopt;
}

std::string ItemRenderer::FieldValue(int n, std::string_view key) const {
  const auto header = page_.FindBlockHeader(n);
  const auto field = header ? FieldLine(*header, key) : std::nullopt;
  if (!field) return {};
  const size_t separator = field->find("!:");
  // The raw text after "!:", or the whole field, without HTML escaping.
  return std::string(separator == std::string_view::npos ? *field : field->substr(separator + 2));
}

std::string ItemRenderer::FieldPart(size_t header, std::string_view key, bool label) const {
  const auto field = FieldLine(header, key);
  if (!field) return {};
  const size_t separator = field->find("!:");
  // "Colour!:Red" gives the label "Colour" and the value "Red". A field without "!:" has no label,
  // so its label form is empty.
  if (label) {
    return separator == std::string_view::npos ? "" : FieldHtml(field->substr(0, separator), FieldMarkup::Plain);
  }
  // A description is HTML; the other fields are text.
  return FieldHtml(separator == std::string_view::npos ? *field : field->substr(separator + 2),
                   key == "{$PNOTE}" ? FieldMarkup::Description : FieldMarkup::Plain);
}

// Without an explicit width or height, a picture larger than the area's limits gets the
// width that fits them; the browser keeps its proportions.
std::string ItemRenderer::LimitedWidth(const std::string& full) const {
  const uint32_t widthLimit = picture_[3], heightLimit = picture_[4];
  // An explicit width or height (indices 1 and 2) wins. With no limits (indices 3 and 4), no width
  // is added.
  if (picture_[1] > 0 || picture_[2] > 0 || (widthLimit == 0 && heightLimit == 0)) return {};
  const auto size = ReadPictureSize(full);
  // An unreadable or zero size adds no width.
  if (!size || size->width <= 0 || size->height <= 0) return {};
  double scale = 1.0;
  // For 1200×800 with limits 600 and 600, the scale is min(0.5, 0.75) = 0.5, so width=600. For
  // 400×300 the scale stays 1 and nothing is added.
  if (widthLimit > 0 && uint32_t(size->width) > widthLimit)
    scale = double(widthLimit) / size->width;
  if (heightLimit > 0 && uint32_t(size->height) > heightLimit) {
    scale = std::min(scale, double(heightLimit) / size->height);
  }
  if (scale >= 1.0) return {};
  return " width=" + std::to_string(std::max(1L, std::lround(size->width * scale)));
}

PictureShown ItemRenderer::ShownBox() const {
  PictureShown box;
  // Explicit sizes win over the limits. Each is capped at 65536 so it fits in an int.
  if (picture_[1] > 0 || picture_[2] > 0) {
    box.width = int(std::min<uint32_t>(picture_[1], 1 << 16));
    box.height = int(std::min<uint32_t>(picture_[2], 1 << 16));
  } else {
    box.width = int(std::min<uint32_t>(picture_[3], 1 << 16));
    box.height = int(std::min<uint32_t>(picture_[4], 1 << 16));
  }
  // The stylesheet's max-width and max-height hold whatever the attributes say.
  box.width = TighterBound(box.width, styled_.width);
  box.height = TighterBound(box.height, styled_.height);
  box.linked = picture_.text == kPictureItselfLink;
  return box;
}

std::string ItemRenderer::PictureHtml(size_t header) {
  const Lines& text = page_.Text();
  // A header on the last line has no picture.
  if (header + 1 >= text.size()) return {};
  // The picture is the line after the header, when it is the picture's line: the text
  // of another field is never taken for a path.
  const std::string_view line = text[header + 1];
  const std::string_view key = "{$IMG}=";
  // Only the line right after the header counts.
  if (!StartsWith(line, key)) return {};
  const std::string_view path = line.substr(key.size());
  if (path.empty()) return {};
  const std::string full = ResolvePicturePath(paths_, page_, path);
  // Use registers the file among the copies and returns its output name. The shown box is recorded
  // only when shown-picture tracking is on.
  const std::string name = files_.Use(full);
  if (files_.shown) NoteShown(*files_.shown, full, ShownBox());

  const std::string source = SourceOf(full, name, style_);
  std::string html = "<img src=\"" + source + "\" border=0";
  if (picture_[1] > 0) html += " width=" + std::to_string(picture_[1]);
  if (picture_[2] > 0) html += " height=" + std::to_string(picture_[2]);
  html += LimitedWidth(full);
  // Index 9 picks the float: 0 is left, 2 is right, and any other value adds no float.
  if (picture_[9] == 0) html += " style=\"float:left;\"";
  if (picture_[9] == 2) html += " style=\"float:right;\"";
  html += ">";
  if (!picture_.text.empty()) {
    // Index 10 equal to 0 opens the link in a new window.
    const std::string target = picture_[10] == 0 ? " target=\"_blank\"" : "";
    // "{PP图片}" links the picture to itself, for a look at it large.
    const std::string& link = picture_.text == kPictureItselfLink ? source : picture_.text;
    html = "<a href=\"" + link + "\"" + target + ">" + html + "</a>";
  }
  return html;
}

}  // namespace pagora
