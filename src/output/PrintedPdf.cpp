#include "output/PrintedPdf.h"

#include <cstdio>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/AtomicFile.h"
#include "base/Strings.h"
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
constexpr double kA4HeightMm = 297;

// The footers of `pages` pages as a web page the renderer prints: page k holds, at its
// top, `left` and "k / N". Printed by the same engine as the pages, the footer's text
// can be searched and its font is embedded (only the characters it uses), so it reads
// the same in every viewer.
std::string FooterPage(size_t pages, const std::string& left) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"
      "html,body{margin:0;padding:0}\n"
      // The shipped layouts' faces: Latin letters in a Latin face, Chinese in a Chinese one.
      "body{font:8.5pt/10pt \"Helvetica Neue\",Helvetica,Arial,\"PingFang SC\",\"Microsoft YaHei\","
      "\"Noto Sans CJK SC\",\"WenQuanYi Zen Hei\",sans-serif;"
      "color:#59667a}\n"
      "div{display:flex;justify-content:space-between;height:40mm;overflow:hidden;break-after:page}\n"
      "div:last-child{break-after:auto}\n"
      // A long name is cut short rather than running into the page number.
      "span:first-child{overflow:hidden;text-overflow:ellipsis;white-space:nowrap;margin-right:8mm}\n"
      "span:last-child{white-space:nowrap}\n"
      "</style></head><body>\n";
  const std::string escaped = XmlEscaped(left);
  for (size_t k = 1; k <= pages; ++k) {
    html += "<div><span>" + escaped + "</span><span>" + std::to_string(k) + " / " + std::to_string(pages) +
            "</span></div>\n";
  }
  return html + "</body></html>\n";
}

// Where the footer's line is moved from the top of its printed page to the middle of
// the bottom margin of the page it is laid over, in points.
constexpr double kFooterLineMm = 10 / kPointsPerMm;
constexpr double kFooterShift =
    (kPrintFooterMarginMm / 2 + kFooterLineMm / 2 - (kA4HeightMm - kPrintMarginMm)) * kPointsPerMm;

QPDFObjectHandle Stream(QPDF& pdf, const std::string& content) {
  return QPDFObjectHandle::newStream(&pdf, content);
}

// The footer page laid over the page, moved down into its bottom margin; the page's
// own drawing kept apart in q ... Q.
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
  page.addPageContents(Stream(pdf, "q\n"), true);
  page.addPageContents(
      Stream(pdf, "\nQ\nq 1 0 0 1 0 " + std::to_string(kFooterShift) + " cm " + name + " Do Q\n"), false);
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
                      const std::string& title, const std::string& target, Context& context) {
  if (parts.empty()) throw UserError("没有可以打印的页面。");
  TempFolder footerWork(WorkingRoot(context.appDir), "footer");
  const std::string footers = footerWork.Path() + "footer.pdf";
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
    WriteFileAtomically(footerWork.Path() + "footer.htm", FooterPage(pages.size(), footerLeft),
                        Durability::Replaceable);
    PrintHtmlToPdf(footerWork.Path() + "footer.htm", footers, context);
    QPDF overlay;
    overlay.processFile(footers.c_str());
    std::vector<QPDFPageObjectHelper> footerPages = QPDFPageDocumentHelper(overlay).getAllPages();
    if (footerPages.size() != pages.size()) {
      throw UserError("无法生成PDF文件的页脚（" + std::to_string(footerPages.size()) + " / " +
                      std::to_string(pages.size()) + " 页）。");
    }
    for (size_t i = 0; i < pages.size(); ++i) {
      LayOver(out, pages[i], out.copyForeignObject(footerPages[i].getFormXObjectForPage()));
    }
    if (parts.size() > 1) AddBookmarks(out, parts, firstPages);
    QPDFObjectHandle info = out.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    out.getTrailer().replaceKey("/Info", info);
    out.getRoot().replaceKey("/ViewerPreferences",
                             QPDFObjectHandle::parse("<< /DisplayDocTitle true >>"));
    QPDFWriter writer(out, temporary.c_str());
    writer.setStaticID(true);  // the same pages give the same file
    writer.write();
  } catch (const QPDFExc& error) {
    std::remove(temporary.c_str());
    throw UserError("无法生成PDF文件：" + std::string(error.what()));
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
  MoveFileIntoPlace(temporary, target);
}

}  // namespace pagora
