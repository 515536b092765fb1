#include "editor/TemplatePreview.h"

#include "base/TempFolder.h"

#include <filesystem>
#include <system_error>

#include "base/Paths.h"
#include "base/UserError.h"
#include "document/CatalogPage.h"
#include "editor/GridItemNumbers.h"
#include "editor/ProductGrid.h"
#include "editor/TemplateDocument.h"
#include "output/GeneratePage.h"
#include "generate/Templates.h"
#include "platform/Context.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPreviewTemplate = "模板预览";

// template-preview/ in this program's working folder (a second window has its own):
// the template folders copied (they are small), every other entry of AppDir linked,
// and a working root of its own for the generated page.
std::string MakePreviewAppDir(const std::string& appDir) {
  const fs::path root = fs::path(ProgramWorkFolder(WorkingRoot(appDir))) / "template-preview";
  std::error_code error;
  fs::remove_all(root, error);  // our own folder of an earlier preview: links, copies
  fs::create_directories(WorkingRoot(WithTrailingSlash(root.string())), error);
  if (error) throw UserError("无法建立预览文件夹：" + root.string());
  for (const auto& entry : fs::directory_iterator(appDir, error)) {
    const std::string name = entry.path().filename().string();
    if (name == WorkingRoot("")) continue;  // the working folders stay out
    if (name == "html") {
      fs::copy(entry.path(), root / "html", fs::copy_options::recursive, error);
    } else {
      fs::create_symlink(entry.path(), root / name, error);
    }
    if (error) throw UserError("无法建立预览文件夹：" + root.string());
  }
  return WithTrailingSlash(root.string());
}

// A page of the sample pictures shipped in AppDir/help/sample/, with values.
void FillSamplePage(CatalogPage& page, ProductGrid& grid, Context& context) {
  page.ReplaceText(CreateNewPageText(context.appDir, context.clock).lines);
  page.StoreSetting("{Catalog名称}", "模板预览");
  grid.ResetGrid();
  std::vector<std::string> pictures =
      ListFolderFiles(context.appDir + "help/sample", "*.jpg", false);
  grid.ImportPaths(pictures, nullptr);
  static const char* const kNames[] = {"陶瓷茶杯", "玻璃花瓶", "不锈钢保温瓶", "竹编收纳盒",
                                       "台灯", "皮球"};
  for (int k = 1; k <= grid.ItemCount(); ++k) {
    const int r = ProductGrid::FirstRowOfItem(k);
    const std::pair<std::pair<int, int>, std::string> values[] = {
        {{3, r}, "S-" + std::to_string(100 + k)},
        {{5, r}, kNames[(k - 1) % 6]},
        {{3, r + 1}, std::to_string(10 + 2 * k) + ".50"},
        {{5, r + 1}, "个"},
        {{3, r + 3}, "样品描述：材质、尺寸与包装。"}};
    for (const auto& [cell, value] : values) {
      grid.SetCellText(cell.first, cell.second, value);
      grid.WriteCellToPage(cell.first, cell.second);
    }
  }
}

}  // namespace

std::string PreviewTemplate(const TemplateDocument& document, const CatalogPage* page,
                            Context& context) {
  const std::string previewDir = MakePreviewAppDir(context.appDir);
  // The editor works on the Chinese templates; the English folder gets the same one,
  // so a page in English shows it too.
  SaveTemplateDocument(document, previewDir + "html/" + kPreviewTemplate + ".mob");
  if (FolderExists(previewDir + "html/英文")) {
    SaveTemplateDocument(document, previewDir + "html/英文/" + kPreviewTemplate + ".mob");
  }
  Context preview{context.ui, context.clock, context.ids, previewDir, context.shell,
                  context.renderers};
  CatalogPage copy;
  ProductGrid grid(copy, preview);
  grid.SetThumbnailsEnabled(false);
  if (page && page->Text().size() > 4) {
    copy = *page;  // a copy: the open page itself stays as it is
    grid.FillGridFromPage();
  } else {
    FillSamplePage(copy, grid, context);
  }
  copy.StoreSetting("{输出风格}", kPreviewTemplate);
  GridItemNumbers numbers(grid);
  PageGenerationRequest request;
  request.request = PageOutputRequest::Preview;
  return GeneratePage(copy, numbers, preview, request);
}

}  // namespace pagora
