#include "output/PrintedPdf.h"

#include <hpdf.h>

#include <cstdio>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/UserError.h"
#include "platform/Ui.h"
#include "base/TempFolder.h"
#include "output/PictureExport.h"
#include "output/ScaledPictures.h"
#include "platform/Context.h"
#include "platform/HtmlRenderer.h"

namespace pagora {
namespace {

constexpr float kPointsPerMm = 72.0f / 25.4f;
constexpr float kA4Width = 210 * kPointsPerMm, kA4Height = 297 * kPointsPerMm;

void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  *static_cast<HPDF_STATUS*>(data) = error ? error : detail;
}

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    if (uint8_t(c) >= 0x80) return false;
  }
  return true;
}

// A PDF of `pages` A4 pages that hold only the footers, to be laid over the printed
// pages. Chinese text is set in the viewer's own Song face (no font is embedded).
void WriteFooters(const std::string& path, size_t pages, const std::string& left) {
  HPDF_STATUS failure = 0;
  HPDF_Doc pdf = HPDF_New(OnError, &failure);
  if (!pdf) throw UserError("无法建立PDF文件。");
  struct Free {
    HPDF_Doc pdf;
    ~Free() { HPDF_Free(pdf); }
  } free{pdf};
  HPDF_Font latin = HPDF_GetFont(pdf, "Helvetica", nullptr);
  HPDF_Font chinese = nullptr;
  if (!IsAscii(left)) {
    HPDF_UseCNSFonts(pdf);
    HPDF_UseCNSEncodings(pdf);
    chinese = HPDF_GetFont(pdf, "SimSun", "GBK-EUC-H");
  }
  const float y = kPrintFooterMarginMm * kPointsPerMm / 2 - 3;
  const float x = kPrintMarginMm * kPointsPerMm;
  for (size_t k = 1; k <= pages && !failure; ++k) {
    HPDF_Page page = HPDF_AddPage(pdf);
    if (!page) break;
    HPDF_Page_SetWidth(page, kA4Width);
    HPDF_Page_SetHeight(page, kA4Height);
    HPDF_Page_SetRGBFill(page, 0.35f, 0.40f, 0.46f);
    HPDF_Page_BeginText(page);
    // Latin letters and digits in Helvetica, the rest in the Song face: set in one face,
    // "HX-Q2027-018" would come out squeezed.
    float at = x;
    for (size_t i = 0; i < left.size();) {
      const bool ascii = uint8_t(left[i]) < 0x80;
      size_t end = i;
      while (end < left.size() && (uint8_t(left[end]) < 0x80) == ascii) ++end;
      const std::string run = ascii ? left.substr(i, end - i) : EncodeGb18030(left.substr(i, end - i));
      HPDF_Page_SetFontAndSize(page, ascii || !chinese ? latin : chinese, 8.5f);
      HPDF_Page_TextOut(page, at, y, run.c_str());
      at += HPDF_Page_TextWidth(page, run.c_str());
      i = end;
    }
    const std::string number = std::to_string(k) + " / " + std::to_string(pages);
    HPDF_Page_SetFontAndSize(page, latin, 8.5f);
    HPDF_Page_TextOut(page, kA4Width - x - HPDF_Page_TextWidth(page, number.c_str()), y, number.c_str());
    HPDF_Page_EndText(page);
  }
  if (!failure) HPDF_SaveToFile(pdf, path.c_str());
  if (failure) throw UserError("无法建立PDF文件的页脚（错误 " + std::to_string(failure) + "）。");
}

QPDFObjectHandle Stream(QPDF& pdf, const std::string& content) {
  return QPDFObjectHandle::newStream(&pdf, content);
}

// The footer page laid over the page, the page's own drawing kept apart in q ... Q.
void LayOver(QPDF& pdf, QPDFPageObjectHelper& page, QPDFObjectHandle footer) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  if (!resources.hasKey("/XObject")) resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
  int suffix = 0;
  const std::string name = resources.getUniqueResourceName("/PgFooter", suffix);
  resources.getKey("/XObject").replaceKey(name, footer);
  const std::string place = page.placeFormXObject(footer, name, page.getTrimBox().getArrayAsRectangle());
  page.addPageContents(Stream(pdf, "q\n"), true);
  page.addPageContents(Stream(pdf, "\nQ\nq\n" + place + "\nQ\n"), false);
}

// Bookmarks of the parts, each opening its first page.
void AddBookmarks(QPDF& pdf, const std::vector<PrintedPart>& parts,
                  const std::vector<QPDFObjectHandle>& firstPages) {
  QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
  std::vector<QPDFObjectHandle> items;
  for (size_t i = 0; i < parts.size(); ++i) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(parts[i].title));
    item.replaceKey("/Parent", outlines);
    item.replaceKey("/Dest", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                 firstPages[i], QPDFObjectHandle::newName("/Fit")}));
    if (!items.empty()) {
      item.replaceKey("/Prev", items.back());
      items.back().replaceKey("/Next", item);
    }
    items.push_back(item);
  }
  outlines.replaceKey("/First", items.front());
  outlines.replaceKey("/Last", items.back());
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
  pdf.getRoot().replaceKey("/Outlines", outlines);
  pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

}  // namespace

void WritePrintPictures(const CopyList& pictures, const std::string& folder, Ui& ui) {
  // 800 pixels are 300 dots an inch over 68 mm, more than any layout gives a picture.
  constexpr int kPrintPictureSide = 800;
  std::vector<std::string> paths;
  for (const CopiedFile& file : pictures) paths.push_back(file.source);
  const std::vector<ScaledPicture> scaled =
      ScalePictures(paths, kPrintPictureSide, kPrintPictureSide, [&](size_t done) {
        ui.ShowProgress("正在缩小图片：" + std::to_string(done) + "/" + std::to_string(paths.size()), 90, 100);
      });
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string target = folder + pictures[i].name;
    if (scaled[i].jpeg.empty()) {
      LinkOrCopyFile(pictures[i].source, target);
    } else {
      WriteFileAtomically(target, scaled[i].jpeg, Durability::Replaceable);
    }
  }
}

void PrintHtmlToPdf(const std::string& html, const std::string& pdf, Context& context) {
  // The width of an A4 page inside its margins at the screen's 96 dots an inch: the
  // page is laid out as it will be printed.
  constexpr int kPrintWidth = int((210 - 2 * kPrintMarginMm) / 25.4 * 96);
  std::unique_ptr<HtmlRenderer> renderer = RendererOf(context).Create();
  if (!renderer->Load(html, kPrintWidth)) throw UserError("无法载入页面，没有生成PDF：" + html);
  if (!renderer->PrintPdf(pdf)) throw UserError("打印为PDF失败：" + html);
}

void FinishPrintedPdf(const std::vector<PrintedPart>& parts, const std::string& footerLeft,
                      const std::string& target) {
  if (parts.empty()) throw UserError("没有可以打印的页面。");
  const std::string footers = MakeTemporaryBeside(target + ".footer");
  const std::string temporary = MakeTemporaryBeside(target);
  try {
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper outPages(out);
    std::vector<std::unique_ptr<QPDF>> sources;  // their pages are copied when written
    std::vector<QPDFObjectHandle> firstPages;
    for (const PrintedPart& part : parts) {
      auto source = std::make_unique<QPDF>();
      source->processFile(part.pdf.c_str());
      bool first = true;
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages()) {
        outPages.addPage(page, false);
        if (first) firstPages.push_back(outPages.getAllPages().back().getObjectHandle());
        first = false;
      }
      if (first) throw UserError("打印的页面是空的：" + part.title);
      sources.push_back(std::move(source));
    }
    std::vector<QPDFPageObjectHelper> pages = outPages.getAllPages();
    WriteFooters(footers, pages.size(), footerLeft);
    QPDF overlay;
    overlay.processFile(footers.c_str());
    std::vector<QPDFPageObjectHelper> footerPages = QPDFPageDocumentHelper(overlay).getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
      LayOver(out, pages[i], out.copyForeignObject(footerPages[i].getFormXObjectForPage()));
    }
    if (parts.size() > 1) AddBookmarks(out, parts, firstPages);
    QPDFWriter writer(out, temporary.c_str());
    writer.setStaticID(true);  // the same pages give the same file
    writer.write();
  } catch (const QPDFExc& error) {
    std::remove(footers.c_str());
    std::remove(temporary.c_str());
    throw UserError("无法生成PDF文件：" + std::string(error.what()));
  } catch (...) {
    std::remove(footers.c_str());
    std::remove(temporary.c_str());
    throw;
  }
  std::remove(footers.c_str());
  MoveFileIntoPlace(temporary, target);
}

}  // namespace pagora
