// The commands that make and change one page: new, get, set, field, items, import,
// repair.

#include <functional>
#include <iostream>
#include <map>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "cli/CliSupport.h"
#include "document/CatalogBook.h"
#include "document/NewPageNumber.h"
#include "document/PageRepair.h"
#include "editor/CellText.h"
#include "editor/EditorSession.h"
#include "editor/PackageFlows.h"
#include "editor/SaveFlows.h"

namespace pagora::cli {

int NewCommand(const std::vector<std::string>& args, Context& context, bool answerYes) {
  ExpectArgs(args, 2, 2);
  const std::string& path = args[1];
  if (std::filesystem::exists(path) && !answerYes) {
    context.ui.Warn("新建页面", "文件已经存在，未覆盖：" + path);
    return kExitFailed;
  }
  if (ToUpperAscii(ExtensionOf(path)) == ".PGS") {
    // A book, named after its file, with no entries yet (book-add adds them).
    BookSettings settings;
    settings.name = UpToFirstDot(FileNameOf(path));
    CatalogBook book;
    book.SetPath(AbsolutePath(path));
    book.ReplaceText(NewBookLines(settings));
    book.Save();
    return kExitOk;
  }
  Lines text = CreateNewPageText(context.appDir, context.clock).lines;
  PrepareNewPage(text, context.appDir, context.clock);
  CatalogPage page;
  page.ReplaceText(std::move(text));
  page.SaveText(path);
  return kExitOk;
}

int GetCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 3, 3);
  PageSession session(context);
  session.Open(args[1]);
  if (!FindKeyLine(session.page.Text(), args[2])) {
    context.ui.Warn("读取设置", "页面中没有这项设置：" + args[2]);
    return kExitFailed;
  }
  std::cout << session.page.GetSetting(args[2]) << "\n";
  return kExitOk;
}

int SetCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 4, 4);
  // A page holds one setting a line: a line break would split it in two.
  if (HasLineBreak(args[2]) || HasLineBreak(args[3]) || args[2].find('=') != std::string::npos) {
    throw UserError("设置“" + args[2] + "”的名称和值不能含有换行，名称不能含有“=”。");
  }
  // A page's settings are "{NAME}=value"; another line would be no setting to the page.
  if (args[2].size() < 3 || args[2].front() != '{' || args[2].back() != '}' || args[2][1] == '$') {
    throw UserError("设置的名称要写在大括号里，例如 {客户名称}：" + args[2]);
  }
  PageSession session(context);
  session.Open(args[1]);
  session.page.StoreSetting(args[2], args[3]);
  session.Save();
  return kExitOk;
}

namespace {

// Writes `value` into field `field` of item n of the open page and saves it with
// `save` (false when saving failed). The item may be one past the last.
int WriteField(CatalogPage& page, ProductGrid& grid, Context& context, int n, ItemField field,
               const std::string& value, bool answerYes, const std::string& path,
               const std::function<bool()>& save) {
  const int count = HasBlocks(page) ? grid.ItemCount() : 0;
  if (n > count + 1) {
    throw UserError("第" + std::to_string(n) + "个商品资料不存在（页面有" + std::to_string(count) +
                    "个），只能写入现有的商品或在末尾添加一个。");
  }
  if (n > grid.ItemCount()) grid.AppendItemRows();
  const auto cell = ProductGrid::CellOfField(field, n);
  const int column = cell.first, row = cell.second;
  auto write = [&] {
    grid.SetCellText(column, row, value);
    return grid.WriteCellToPage(column, row);
  };
  if (write()) return save() ? kExitOk : kExitFailed;
  // The writer found the page's structure changed and asked to repair it: the answer
  // is No unless --yes.
  if (!answerYes) {
    context.ui.Warn("写入商品资料",
                    "页面结构有误，没有写入。请先修复页面（repair），或加 --yes：" + path);
    return kExitFailed;
  }
  // The page was repaired: the value goes into the repaired page, which is saved.
  if (n <= grid.ItemCount() && write()) {
    if (!save()) return kExitFailed;
    context.ui.Inform("写入商品资料", "页面已经修复并保存，值已写入：" + path);
    return kExitOk;
  }
  save();
  context.ui.Warn("写入商品资料", "页面已经修复并保存，但值没有写入：" + path);
  return kExitFailed;
}

}  // namespace

int FieldCommand(const std::vector<std::string>& args, Context& outer, bool answerYes) {
  ExpectArgs(args, 5, 5);
  HeldRepairMessage held(outer);
  Context& context = held.GetContext();
  const auto n = ParseDecimal(args[2]);
  if (!n || *n < 1) throw UsageError("item number must be 1 or more");
  const ItemField field = ParseField(args[3]);
  if (field == ItemField::Picture && HasLineBreak(args[4])) {
    throw UserError("图片路径不能含有换行：" + args[4]);
  }
  // Line breaks of a text are kept as "<br>", as the window's editors keep them.
  const std::string value = field == ItemField::Picture ? args[4] : CellTextFromClipboard(args[4]);
  if (ToUpperAscii(ExtensionOf(args[1])) == ".PGA") {
    // A received page package: edited as the window edits it, and written back.
    if (!FileExists(args[1])) throw UserError("包文件不存在：" + args[1]);
    EditorSession session(context);
    session.grid.SetThumbnailsEnabled(false);
    if (!OpenPackage(session, AbsolutePath(args[1]))) return kExitFailed;
    if (session.packageHoldsBook) {
      throw UserError("这是目录册的包文件，请先解包（unpack），再写入其中的页面：" + args[1]);
    }
    return WriteField(session.page, session.grid, context, *n, field, value, answerYes, args[1],
                      [&] {
                        if (!SavePage(session)) return false;
                        held.Release();
                        return true;
                      });
  }
  PageSession session(context);
  session.Open(args[1]);
  return WriteField(session.page, session.grid, context, *n, field, value, answerYes, args[1], [&] {
    session.Save();
    held.Release();
    return true;
  });
}

int ItemsCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 2, 2);
  PageSession session(context);
  session.Open(args[1]);
  if (!HasBlocks(session.page)) {
    context.ui.Inform("商品资料", "页面中没有商品资料：" + args[1]);
    return kExitFailed;
  }
  // Written a megabyte at a time: a page may hold a hundred thousand items, and a
  // listing of them all at once would be another copy of the page in memory.
  std::string listing;
  constexpr size_t kPiece = 1 << 20;
  listing.reserve(kPiece + 4096);
  for (int k = 1; k <= session.grid.ItemCount(); ++k) {
    const ProductItem& item = session.grid.Item(k);
    listing += std::to_string(k);
    listing += '\t';
    listing += item.picture;
    for (const FieldText& field : item.fields) {
      listing += '\t';
      listing += field.value;
    }
    listing += '\n';
    if (listing.size() >= kPiece) {
      std::cout.write(listing.data(), std::streamsize(listing.size()));
      listing.clear();
    }
  }
  std::cout.write(listing.data(), std::streamsize(listing.size()));
  return kExitOk;
}

int ImportCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 3, size_t(-1));
  PageSession session(context);
  session.Open(args[1]);
  std::vector<std::string> paths;
  for (size_t i = 2; i < args.size(); ++i) {
    paths.push_back(AbsolutePath(args[i]));
    if (!std::filesystem::exists(paths.back())) throw UserError("文件不存在：" + args[i]);
  }
  const size_t before = session.page.Text().size();
  NoBook book(context.ui);
  session.grid.ImportPaths(paths, &book);
  if (session.page.Text().size() == before) {
    context.ui.Inform("导入", "没有导入任何图片（支持jpg、png、gif、bmp文件和含有jpg或png文件的文件夹）。");
    return kExitFailed;
  }
  session.Save();
  return kExitOk;
}

int RepairCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 2, 2);
  HeldRepairMessage held(context);
  PageSession session(held.GetContext());
  session.Open(args[1]);
  RepairPageCommand(session.page, held.GetContext(), session.grid.Reloader());
  session.Save();
  held.Release();
  return kExitOk;
}

}  // namespace pagora::cli
