#include "output/PictureExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/ImageCodecs.h"
#include "base/Paths.h"
#include "base/TempFolder.h"
#include "base/UserError.h"
#include "output/GeneratePage.h"
#include "output/OutputFolder.h"
#include "output/PdfBuilder.h"
#include "platform/Context.h"

namespace pagora {
namespace {

constexpr int kJpegQuality = 90;

// Paths written with doubled backslashes come back to single ones.
std::string SingleBackslashes(std::string path) {
  for (size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
  return path;
}

// A document title or a book name becomes part of a file name: characters that no file
// name may hold (a "/" would even lead into another folder) become "_".
std::string FileNameSafe(std::string text) {
  for (char& c : text) {
    if (c == '\0' || std::strchr("/\\:*?\"<>|", c)) c = '_';
  }
  return text;
}

// Document rows [top, bottom) into the picture, one renderer tile at a time.
void WriteRows(HtmlRenderer& renderer, JpegStreamWriter& picture, int top, int bottom) {
  std::vector<uint8_t> rgb;
  const int step = std::max(1, renderer.TileRows());
  for (int y = top; y < bottom; y += step) {
    const int rows = std::min(step, bottom - y);
    if (!renderer.DrawRows(y, rows, rgb)) throw UserError("网页不能绘制为图片。");
    picture.WriteRows(rgb.data(), rows);
  }
}

// One picture, or pictures one page high in a fresh list.
void Snapshot(Thtm2jpg2& renderer, const std::string& source, const std::string& jpg,
              bool oneImage) {
  if (oneImage) {
    renderer.SnapshotSingle(source, jpg);
  } else {
    renderer.SnapshotPaged(source, jpg, true, 0);
  }
}

}  // namespace

std::string BookPdfPath(const std::string& bookDir, const std::string& title) {
  return bookDir + FileNameSafe(title) + ".pdf";
}

HtmlRendererFactory& RendererOf(Context& context) {
  if (!context.renderers) throw UserError("没有可用的网页渲染组件，不能输出图片或PDF。");
  return *context.renderers;
}

Thtm2jpg2::Thtm2jpg2(HtmlRendererFactory& factory, Ui& ui)
    : factory_(factory), ui_(ui), renderer_(factory.Create()) {}

Thtm2jpg2::~Thtm2jpg2() = default;

void Thtm2jpg2::Load(const std::string& html) {
  if (!renderer_->Load(html, factory_.DesktopWidth() - 8)) {
    throw NotCapturable("网页文件“" + html + "”不能打开，没有生成图片。");
  }
}

void Thtm2jpg2::SnapshotSingle(const std::string& html, const std::string& jpg) {
  Load(html);
  CreateWBSnapshot(jpg, 0);
}

void Thtm2jpg2::SnapshotPaged(const std::string& html, const std::string& jpg, bool emptyList,
                              int pageHeight) {
  if (pageHeight <= 100) pageHeight = factory_.DesktopHeight() - 6;
  Load(html);
  if (emptyList) ImageFiles.clear();
  CreateWBSnapshot(jpg + FileNameSafe(renderer_->Title()) + ".jpg", pageHeight);
}

void Thtm2jpg2::CreateWBSnapshot(const std::string& out, int pageHeight) {
  const std::optional<DocumentGeometry> geometry = renderer_->Geometry();
  if (!geometry || geometry->scrollWidth <= 0 || geometry->scrollHeight <= 0) {
    throw NotCapturable("网页没有可以转换为图片的内容。");
  }
  const int width = geometry->scrollWidth;
  const int height = geometry->scrollHeight;
  int page = pageHeight;
  if (page <= 0) {
    page = height;
    if (height > kSplitQuestionHeight &&
        ui_.AskYesNo("警告",
                     "注意，当前创建的图片较大，可能打开图片时会比较慢，是否自动拆分为多个图片？",
                     MessageIcon::Warning)) {
      page = factory_.DesktopHeight() - 6;
    }
  }
  if (page == height) {
    if (height > kMaxJpegSide) {
      throw UserError("网页高 " + std::to_string(height) + " 像素，超过了JPEG图片最大的高度 " +
                      std::to_string(kMaxJpegSide) + " 像素，请选择自动拆分为多个图片。");
    }
    JpegStreamWriter picture(width, height, kJpegQuality);
    WriteRows(*renderer_, picture, 0, height);
    WriteFileAtomically(out, picture.Finish());
    // A paged capture of a document exactly one page high is this one picture, and a
    // PDF of it must still have its page.
    if (pageHeight > 0) ImageFiles.push_back(out);
    return;
  }
  page = std::max(kRowStep, page / kRowStep * kRowStep);
  for (int n = 1, top = 0; top < height; ++n, top += page) {
    JpegStreamWriter picture(width, page, kJpegQuality);
    WriteRows(*renderer_, picture, top, std::min(height, top + page));
    const std::string path = out + std::to_string(n) + ".jpg";
    WriteFileAtomically(path, picture.Finish());  // white below the end
    ImageFiles.push_back(path);
  }
}

void Thtm2jpg2::BuildPdf(const std::string& pdf) {
  pagora::BuildPdf(pdf, ImageFiles);
  ImageFiles.clear();
}

namespace {

// The pictures one capture made: the paged ones, or the single picture (unless the
// user chose to split it).
std::vector<std::string> CapturedFiles(const Thtm2jpg2& renderer, const std::string& jpg,
                                       bool oneImage) {
  if (!oneImage || !renderer.ImageFiles.empty()) return renderer.ImageFiles;
  if (FileExists(jpg)) return {jpg};
  return {};
}

}  // namespace

std::string ConvertHtmlToPictures(const std::string& html, bool oneImage, bool pdf,
                                  const std::string& targetFolder, const std::string& owner,
                                  Context& context) {
  Ui& ui = context.ui;
  if (pdf) oneImage = false;
  const std::string source = SingleBackslashes(html);
  ui.ShowProgress("正在创建htm2jpg模块……", 35, 100);
  Thtm2jpg2 renderer(RendererOf(context), ui);
  TempFolder work(WorkingRoot(context.appDir), "pictures");
  const std::string stem = UpToFirstDot(FileNameOf(source));
  const std::string jpg = work.Path() + stem + ".jpg";
  ui.ShowProgress("写入图片……", 60, 100);
  Snapshot(renderer, source, jpg, oneImage);
  std::vector<std::string> made = CapturedFiles(renderer, jpg, oneImage);
  if (pdf) {
    ui.ShowProgress("写入pdf格式……", 80, 100);
    const std::string pdfPath = work.Path() + stem + ".pdf";
    renderer.BuildPdf(pdfPath);
    made.clear();
    if (FileExists(pdfPath)) made.push_back(pdfPath);
  }
  // Into the target folder, beside what the user keeps there.
  // A new set of pictures of this page replaces the set made before (fewer pages now
  // leave no old ones behind); a PDF is one file.
  const std::string kind =
      pdf ? std::string(OutputFolder::kSingleFile) : (oneImage ? "jpg:" : "jpg-paged:") + stem;
  OutputFolder target(targetFolder.empty() ? FolderOf(source) : targetFolder, kind, owner, ui);
  std::string result;
  for (const std::string& file : made) {
    const std::string placed = target.Claim(FileNameOf(file));
    target.MoveIn(file, placed);
    if (result.empty()) result = target.Path() + placed;
  }
  target.Commit();
  ui.ShowProgress("完毕……", 100, 100);
  return result;
}

std::vector<std::string> ExportBookImages(const std::vector<std::string>& names,
                                          const std::vector<std::string>& stems,
                                          const std::string& bookDir, const std::string& outFolder,
                                          const std::string& title, bool oneImage, bool pdf,
                                          Context& context) {
  Ui& ui = context.ui;
  HtmlRendererFactory& factory = RendererOf(context);
  if (pdf) oneImage = false;
  std::vector<std::string> all;
  const size_t count = names.size();
  for (size_t i = 0; i < count; ++i) {
    // Halves go to the even neighbour, as the default rounding mode does.
    const int bar = 50 + int(std::nearbyint(double(i + 1) / double(count) * 50));
    ui.ShowProgress("创建htm2jpg模块……", bar, 100);
    if (names[i].empty()) continue;
    Thtm2jpg2 renderer(factory, ui);
    const std::string source = SingleBackslashes(bookDir + "images/" + names[i]);
    const std::string jpg = outFolder + stems[i] + ".jpg";
    ui.ShowProgress("写入图片……" + std::to_string(bar) + "%", bar, 100);
    try {
      Snapshot(renderer, source, jpg, oneImage);
    } catch (const NotCapturable&) {
      // Pictures of this entry that were begun are left in the temporary folder.
      continue;
    }
    const std::vector<std::string> made = CapturedFiles(renderer, jpg, oneImage);
    all.insert(all.end(), made.begin(), made.end());
  }
  if (!pdf || all.empty()) return all;
  ui.ShowProgress("写入PDF格式……", 100, 100);
  const std::string book = BookPdfPath(outFolder, title);
  BuildPdf(book, all);
  return {book};
}

}  // namespace pagora
