/*
 * Holds the single table of output kinds and answers two lookups on it: the kind with a given
 * command-line name, and whether a book kind is drawn by the renderer. Both lookups walk the table
 * in order and return at the first match.
 */
#include "output/OutputKinds.h"

namespace pagora {

const std::vector<OutputKind>& OutputKinds() {
  using P = PageOutputRequest;
  using B = BookOutputKind;
  // Built once, on the first call, and never changed afterwards, so pointers returned by
  // OutputKindNamed stay valid. The short entries (settings, exe, preview) leave renderer false
  // and every menu caption null.
  static const std::vector<OutputKind> kinds = {
      {"settings", P::FromSettings, PagePicture::None, std::nullopt},
      {"chm", P::Chm, PagePicture::None, B::Chm, false, "CHM （帮助文件类型）", "CHM （帮助文件类型）",
       "CHM 帮助文件格式（推荐）", "CHM 帮助文件格式"},
      {"mht", P::Mht, PagePicture::None, B::Mht, false, "MHT （单个网页档案）", "MHT （单个网页文件）",
       "MHT 单个网页文件", "MHT 单个网页文件"},
      {"html", P::Html, PagePicture::None, B::Html, false, "HTML （网页文件类型）", "HTML（网页文件类型）",
       "HTML 网页格式", "HTML 网页文件"},
      {"jpg", std::nullopt, PagePicture::OneImage, B::JpgSingle, true, "JPG 整页面转为一图片", "JPG 整页面转为一图片",
       "JPG 整页面转为一图片", "JPG 整页面转为一图片"},
      {"jpg-paged", std::nullopt, PagePicture::Paged, B::JpgPaged, true, "JPG 自动分页多个图片",
       "JPG 自动分页为多个图片", "JPG 自动分页为多个图片", "JPG 自动分页多图片"},
      {"pdf", std::nullopt, PagePicture::Pdf, B::Pdf, true, "PDF 输出为pdf 格式", "PDF 输出pdf 格式",
       "PDF 输出为pdf 格式", "PDF 输出为 pdf 格式"},
      {"zip", P::Zip, PagePicture::None, B::Zip, false, "ZIP （压缩文件类型）", "ZIP （压缩文件类型）",
       "ZIP 压缩文件格式", "ZIP 压缩包格式"},
      {"pga", P::Package, PagePicture::None, B::Package, false, "PGA Catalog 包文件", "PGA Catalog 包文件",
       "PGA Catalog包文件", "PGA Catalog包文件"},
      {"xlsx", P::Xlsx, PagePicture::None, B::Xlsx, false, "Excel报价单(.xlsx)", "Excel报价单(.xlsx)",
       "Excel报价单(.xlsx)", "Excel报价单(.xlsx)"},
      {"pdf-print", P::PrintPdf, PagePicture::None, B::PrintPdf, true, "PDF(可打印)", "PDF(可打印)", "PDF(可打印)",
       "PDF(可打印)"},
      {"exe", P::Exe, PagePicture::None, std::nullopt},
      {"preview", P::Preview, PagePicture::None, B::Preview},
  };
  return kinds;
}

bool BookKindNeedsRenderer(BookOutputKind book) {
  for (const OutputKind& kind : OutputKinds()) {
    // Entries without a book kind never match. Each book kind appears in only one entry, so
    // JpgPaged gives true and Zip gives false.
    if (kind.book == book) return kind.renderer;
  }
  // A book kind missing from the table counts as not drawn.
  return false;
}

const OutputKind* OutputKindNamed(std::string_view name) {
  for (const OutputKind& kind : OutputKinds()) {
    // The match is exact and case-sensitive, so "JPG" finds nothing and returns null.
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

}  // namespace pagora
