#include "output/OutputKinds.h"

namespace pagora {

const std::vector<OutputKind>& OutputKinds() {
  using P = PageOutputRequest;
  using B = BookOutputKind;
  static const std::vector<OutputKind> kinds = {
      {"settings", P::FromSettings, PagePicture::None, std::nullopt},
      {"html", P::Html, PagePicture::None, B::Html},
      {"zip", P::Zip, PagePicture::None, B::Zip},
      {"exe", P::Exe, PagePicture::None, std::nullopt},
      {"mht", P::Mht, PagePicture::None, B::Mht},
      {"chm", P::Chm, PagePicture::None, B::Chm},
      {"pga", P::Package, PagePicture::None, B::Package},
      {"preview", P::Preview, PagePicture::None, B::Preview},
      {"xlsx", P::Xlsx, PagePicture::None, B::Xlsx},
      {"pdf-print", P::PrintPdf, PagePicture::None, B::PrintPdf},
      {"jpg", std::nullopt, PagePicture::OneImage, B::JpgSingle},
      {"jpg-paged", std::nullopt, PagePicture::Paged, B::JpgPaged},
      {"pdf", std::nullopt, PagePicture::Pdf, B::Pdf},
  };
  return kinds;
}

const OutputKind* OutputKindNamed(std::string_view name) {
  for (const OutputKind& kind : OutputKinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

}  // namespace pagora
