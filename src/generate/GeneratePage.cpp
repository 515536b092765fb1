/*
 * Turns a checked catalog page into an output. ComposePage fills the template's head, one table
 * per item, the inquiry parts and the foot into an HTML file in a working folder. GeneratePage
 * works out the mode and the destination and hands that file to one delivery. Preview goes to a
 * fixed file under the program folder and is opened at once; HTML, ZIP and EXE are delivered here,
 * and the other modes go through the caller's OutputBranches. In PAGEDIR an OutputFolder claims
 * names and commits moves, while a book's pages and a caller's private folder are written to
 * directly.
 */
#include "generate/GeneratePage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipWriter.h"
#include "document/CompanyEntry.h"
#include "document/PagePaths.h"
#include "generate/CompanyInfo.h"
#include "generate/Effects.h"
#include "generate/HtmlText.h"
#include "generate/ItemRendering.h"
#include "generate/OutputFolder.h"
#include "generate/Placeholders.h"
#include "generate/Templates.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

constexpr const char* kTableStyle =
    "style=\"table-layout: fixed;WORD-BREAK: break-all; BORDER-COLLAPSE: collapse\" "
    "cellSpacing=0 cellPadding=0 width=\"90%\"";

// Hides the progress panel however the run ends.
class ProgressScope {
 public:
  // Holds the Ui by reference, so the scope must not outlive the Context that owns it.
  explicit ProgressScope(Ui& ui) : ui_(ui) {}
  ~ProgressScope() { ui_.HideProgress(); }
  // Positions are out of 100, the same scale ComposePage uses for its own steps.
  void Step(const std::string& caption, int position) { ui_.ShowProgress(caption, position, 100); }

 private:
  Ui& ui_;
};

// An empty setting gives 2, which TableAttributes turns into a border on {table2} only. A leading
// minus is parsed apart and then applied to the number, so "-1" gives -1.
int BorderMode(const CatalogPage& page) {
  const std::string value(Trim(page.GetSetting("{显示框线}")));
  if (value.empty()) return 2;
  const bool negative = value[0] == '-';
  const auto number = ParseDecimal(negative ? std::string_view(value).substr(1) : value);
  if (!number) throw UserError("“{显示框线}”的值“" + value + "”不是一个有效的整数。");
  return negative ? -*number : *number;
}

// The mask is 1, 2 or 4 for {table1} to {table3}. For example, mode 3 borders table1 (3&1=1) and
// table2 (3&2=2) but not table3 (3&4=0). Mode -1 has every bit set, so all three tables are
// bordered.
std::string TableAttributes(int borderMode, int mask, const std::string& colour) {
  std::string text = kTableStyle;
  if ((borderMode & mask) == mask) text += " border=1" + colour;
  return text;
}

// There are three cases: an unparsable or empty value gives the 28px default, 0 gives no style at
// all, and any other number sets that height.
std::string RowHeightStyle(const CatalogPage& page) {
  const auto height = ParseDecimal(Trim(page.GetSetting("{行高}")));
  if (!height) return "<style>tr{height:28px;}</style>";
  if (*height == 0) return {};
  return "<style>tr{height:" + std::to_string(*height) + "px;}</style>";
}

// Thirty upper-case hexadecimal digits of a new GUID.
std::string GuidDigits(IdSource& ids) {
  // Keeps whatever NewGuid returns minus its hyphens and braces, then cuts it to the first 30
  // characters.
  std::string digits;
  for (const char c : ids.NewGuid()) {
    if (c != '-' && c != '{' && c != '}') digits += c;
  }
  return digits.substr(0, 30);
}

std::string OutFolder(const CatalogPage& page, const std::string& appDir) {
  std::string out(page.GetSetting("{输出目录}"));
  // Only leading blanks and tabs are removed here; trailing ones stay in the path.
  out.erase(0, out.find_first_not_of(" \t"));
  // A received page's own output folder is a place the sender chose: its outputs go
  // to the default folder until the user chooses one.
  if (out.empty() || IsSendersOutputFolder(page.Path(), out, appDir)) out = appDir + "输出";
  // A relative setting such as "out/cat" is placed under the program folder: appDir +
  // LocalRelativePath("out/cat").
  if (!IsAbsoluteStoredPath(out)) out = appDir + LocalRelativePath(out);
  return out;
}

int ItemBlockCount(const CatalogPage& page) {
  int count = 0;
  // Adds one for each line whose block number is positive, so the count is the number of item
  // headers, not the number of text lines.
  for (const std::string& line : page.Text()) count += BlockNumberOfHeader(line) > 0;
  return count;
}

void WriteLines(TextFileWriter& html, const std::string& text) {
  for (const std::string& line : SplitLines(text)) html.Line(line);
}

void MakeFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw UserError("无法创建文件夹“" + folder + "”：" + SystemErrorText(error));
}

}  // namespace

namespace {

// The pictures of a page in PAGEDIR/images/, the user's own files there kept.
void CopyPictures(const GeneratedPage& page, Ui& ui) {
  // Called only when the page has an OutputFolder, because it goes through page.folder. Each file
  // lands under images/ with the name OutputNames gave it.
  const CopyList copies = ExistingCopies(page.copies);
  for (size_t i = 0; i < copies.size(); ++i) {
    ui.ShowProgress("正在复制：" + copies[i].name, 90, 100);
    page.folder->Copy(copies[i].source, "images/" + copies[i].name);
  }
}

std::string DeliverZip(const GeneratedPage& page, Context& context) {
  // The zip is built in a working folder of its own and only then moved into PAGEDIR by
  // PutInPageDir.
  TempFolder work(WorkingRoot(context.appDir), "zip");
  // The HTML goes into the archive from where it already is, renamed to the page number. Pictures
  // go under images/, which matches the paths the page was composed with.
  std::vector<ZipEntry> entries{{page.htmlFile, page.number + ".htm"}};
  for (const CopiedFile& file : ExistingCopies(page.copies)) {
    entries.push_back({file.source, "images/" + file.name});
  }
  const std::string zip = work.Path() + page.number + ".zip";
  // Packing fills the second half of the progress bar; see ZipProgress.
  WriteZip(zip, entries, [&](int percent) { ZipProgress(context.ui, percent); });
  return PutInPageDir(page, zip, page.number + ".zip");
}

std::string DeliverExe(const GeneratedPage& page, Context& context) {
  Shell& shell = context.shell;
  // A rar beside the program is preferred over one found by the shell's search.
  std::string rar = context.appDir + "rar";
  if (!FileExists(rar)) rar = shell.FindProgram("rar");
  if (rar.empty()) {
    context.ui.Warn(
        "自解压文件",
        "没有找到RAR压缩程序（rar），无法生成自解压文件（EXE）。请安装rar，或改用其他输出方式。");
    // An empty result tells GeneratePage that nothing was delivered, so no missing-file report is
    // made and no folder is opened.
    return {};
  }
  // The archiver deletes what it packs (-df): it packs copies in a folder of our own.
  TempFolder work(WorkingRoot(context.appDir), "exe");
  const std::string content = work.Path() + "content/";
  // Takes the HTML out of the working folder. After this the page's htmlFile no longer exists, so
  // this delivery must be the only one for the page.
  MoveHtmlTo(page, content + "catalog2.htm");
  for (const CopiedFile& file : ExistingCopies(page.copies)) {
    const std::string target = content + "images/" + file.name;
    std::error_code error;
    fs::create_directories(content + "images", error);
    fs::copy_file(file.source, target, error);
    if (error) throw UserError("无法复制文件“" + file.source + "”：" + SystemErrorText(error));
  }
  const std::string exe = work.Path() + page.number + ".exe";
  const int status = shell.RunProgram(rar,
                                      {"a", "-z" + context.appDir + "rarsfx.s", "-sfx", "-r", "-df",
                                       "-k", "-s", "-ep1", "-cfg-", exe, content + "*"},
                                      FolderOf(rar));
  // Success needs both a zero exit status and the file actually existing.
  if (status != 0 || !FileExists(exe)) {
    context.ui.ShowMessage(
        "自解压文件", "RAR压缩程序没有生成自解压文件（退出代码 " + std::to_string(status) + "）。",
        MessageIcon::Error, MessageButtons::Ok);
    return {};
  }
  return PutInPageDir(page, exe, page.number + ".exe");
}

std::string DeliverHtml(const GeneratedPage& page, Context& context) {
  // A page of a book gets a GUID name under images/ of the book's folder, and its path is returned
  // so the book can link to it.
  if (!page.baseFolder.empty()) {
    // A page of a book: its pictures are gathered by the book output.
    const std::string path =
        WithTrailingSlash(page.baseFolder) + "images/" + context.ids.NewGuid() + ".htm";
    MoveHtmlTo(page, path);
    return path;
  }
  // A private folder is written directly with no name claiming. Its pictures are linked or copied
  // here, because CopyPictures runs only for PAGEDIR.
  if (page.privateFolder) {
    for (const CopiedFile& file : ExistingCopies(page.copies)) {
      LinkOrCopyFile(file.source, page.pageDir + "images/" + file.name);
    }
    MoveHtmlTo(page, page.pageDir + page.number + ".htm");
    return page.pageDir + page.number + ".htm";
  }
  // Claim may return a name other than NUMBER.htm when that name is not free for this output. The
  // returned path uses the claimed name.
  const std::string name = page.folder->Claim(page.number + ".htm");
  page.folder->MoveIn(page.htmlFile, name);
  // Commit follows the move so the folder's change is recorded only after the file is in place.
  page.folder->Commit();
  return page.pageDir + name;
}

}  // namespace

void MoveHtmlTo(const GeneratedPage& page, const std::string& target) {
  // The target folder may not exist yet (tmp/ for preview, content/ for EXE), so it is made before
  // the move.
  MakeFolder(FolderOf(target));
  MoveFileIntoPlace(page.htmlFile, target);
}

std::string PutInPageDir(const GeneratedPage& page, const std::string& made,
                         const std::string& name) {
  // With no OutputFolder (a book or a private folder), the file is moved unless it was already
  // made at its final path.
  if (!page.folder) {
    if (made != page.pageDir + name) MoveFileIntoPlace(made, page.pageDir + name);
    return page.pageDir + name;
  }
  const std::string claimed = page.folder->Claim(name);
  page.folder->MoveIn(made, claimed);
  page.folder->Commit();
  return page.pageDir + claimed;
}

std::string ResolvePageDir(const CatalogPage& page, Context& context) {
  std::string out = WithTrailingSlash(OutFolder(page, context.appDir));
  // An output folder that does not exist is asked for again. A cancelled choice falls back to
  // appDir + "输出".
  if (!FolderExists(out)) {
    const auto chosen = context.ui.ChooseFolder("输出路径无效，请重新选择：");
    out = WithTrailingSlash(chosen ? *chosen : context.appDir + "输出");
  }
  // For example, "D:/out/" with number A12 gives "D:/out/A12/".
  return out + page.GetSetting("{Catalog编号}") + "/";
}

void ZipProgress(Ui& ui, int percent) {
  // Maps 0 to 100 percent onto 50 to 100. For example, 37% gives 50 + 18 = 68.
  ui.ShowProgress("文件打包中... " + std::to_string(percent) + "%", 50 + percent / 2, 100);
}

GeneratedPage ComposePage(const CatalogPage& page, Context& context, OutputMode mode,
                          const std::string& baseFolder, bool forceChinese, OutputNames& names,
                          InquiryForm inquiry) {
  Ui& ui = context.ui;
  const std::string& appDir = context.appDir;
  GeneratedPage generated;
  generated.mode = mode;
  generated.baseFolder = baseFolder;
  // A CHM and a printed PDF hold their pictures beside the page, under bare names.
  const PathStyle style{mode == OutputMode::Preview,
                        mode == OutputMode::Chm || mode == OutputMode::PrintPdf || !baseFolder.empty()};

  // 1. Template.
  ui.ShowProgress("建立模板***", 10, 100);
  // A forced run uses Chinese whatever {输出语言} says, and chinese below follows from that.
  const std::string language =
      forceChinese ? "中文" : std::string(Trim(page.GetSetting("{输出语言}")));
  const std::string templateName(Trim(page.GetSetting("{输出风格}")));
  HeadFoot headFoot = BuildHeadFoot(appDir, templateName, language);
  const bool chinese = language == "中文";
  // A stored blank (an empty value is kept as " ") means the default colour too.
  const std::string colourSetting(Trim(page.GetSetting("{框线颜色}")));
  // A non-empty setting is used as written after the " borderColor=" prefix.
  const std::string colour = " borderColor=" + (colourSetting.empty() ? "#000000" : colourSetting);
  const int borderMode = BorderMode(page);

  // 2. Placeholder values; earlier definitions win.
  PlaceholderValues values;
  // These two files are read before anything is defined. Under the earlier-wins rule, their
  // entries take precedence over the date, time, GUID, company and table values defined after
  // them.
  if (FileExists(appDir + kCustomDefinitionsFile)) {
    values.AddAll(ReadTextLines(appDir + kCustomDefinitionsFile).lines);
  }
  if (FileExists(appDir + "html/自定义名称.txt")) {
    values.AddAll(ReadTextLines(appDir + "html/自定义名称.txt").lines);
  }
  values.Define("{当前日期}", context.clock.ShortDate());
  values.Define("{当前时间}", context.clock.LongTime());
  values.Define("{GUID}", GuidDigits(context.ids));
  ui.ShowProgress("载入公司信息***", 15, 100);
  // The firm's details are text, as the page's settings below.
  for (const std::string& line : CompanyPlaceholderLines(appDir, chinese)) {
    // Lines without a key are skipped.
    if (!KeyOfLine(line).empty()) values.Define(KeyOfLine(line), FieldHtml(ValueOfLine(line), FieldMarkup::Plain));
  }
  // Called before the items are rendered, so the background and music join the copies ahead of
  // every item picture.
  const EffectValues effects =
      BuildEffectValues(page, appDir, style, PageFiles{names, generated.copies});
  values.Define("{head}", effects.head);
  values.Define("{body}", effects.bodyAttribute);
  values.Define("{table1}", TableAttributes(borderMode, 1, colour));
  values.Define("{table2}", TableAttributes(borderMode, 2, colour));
  values.Define("{table3}", TableAttributes(borderMode, 4, colour));
  values.Define("{style}", RowHeightStyle(page));
  // Placeholders not found among the values fall back to the page's own settings. Only {Catalog说明}
  // is rendered as description markup; every other setting is plain text.
  const PlaceholderFallback settings = [&](std::string_view name) {
    return FieldHtml(page.GetSetting(name),
                     name == "{Catalog说明}" ? FieldMarkup::Description : FieldMarkup::Plain);
  };

  // 3, 4. Head and foot.
  ui.ShowProgress("创建页首文件***", 20, 100);
  // The music tag and the effect's body snippet are appended after filling, so their text is never
  // searched for placeholders.
  std::string head = TidyTitle(DropEmptyOptionalParts(
      DeclareCodePageCharset(FillPlaceholders(std::move(headFoot.head), values, settings))));
  head += effects.musicTag + effects.bodySnippet;
  ui.ShowProgress("创建页脚文件***", 25, 100);
  const std::string foot =
      DropEmptyOptionalParts(FillPlaceholders(std::move(headFoot.foot), values, settings));

  // 5. Output environment.
  ui.ShowProgress("创建输出环境***", 30, 100);
  generated.number = page.GetSetting("{Catalog编号}");
  generated.language = language;

  // 6. One table per item, from one skeleton, each written out as it is made.
  const int count = ItemBlockCount(page);
  // Held by shared_ptr so the working folder, and the HTML file in it, lives as long as any copy
  // of the GeneratedPage.
  generated.work = std::make_shared<TempFolder>(WorkingRoot(appDir), "page");
  generated.htmlFile = generated.work->Path() + "page.htm";
  TextFileWriter html(generated.htmlFile, true);
  WriteLines(html, head);
  if (count > 0) {
    const ItemTable table = BuildItemTable(appDir, templateName, language);
    ItemRenderer renderer(page, appDir, style, table, PageFiles{names, generated.copies});
    int shown = -1;
    for (int i = 1; i <= count; ++i) {
      // Progress runs from 30 to 80. With 200 items, item 1 gives 30 and item 3 gives 31. The
      // check below redraws only when the position changes, so even a very large page redraws
      // about 51 times plus once at the last item.
      const int position = 30 + int(std::lround(50.0 * i / count));
      if (position != shown || i == count) {
        ui.ShowProgress("编译资料 " + std::to_string(i) + "/" + std::to_string(count), position,
                        100);
        shown = position;
      }
      // Every item is filled from the same skeleton. Placeholders missing from the values are
      // asked of the renderer for item i.
      std::string item = DropEmptyOptionalParts(FillPlaceholders(
          table.skeleton, values,
          [&](std::string_view name) { return renderer.RenderItemPlaceholder(i, name); }));
      if (inquiry == InquiryForm::Form) {
        const InquiryItem fields{renderer.FieldValue(i, "{$PID}"), renderer.FieldValue(i, "{$PNAME}"),
                                 renderer.FieldValue(i, "{$PPRICE}"), renderer.FieldValue(i, "{$PUNIT}"),
                                 renderer.FieldValue(i, "{$PWEIGHT}")};
        // Only the full form marks each item table with that item's id, name, price, unit and
        // weight.
        item = MarkItemTable(std::move(item), InquiryItemMarks(fields, page));
      }
      html.Line(item);
    }
  }
  // The inquiry form after the items, whatever the template's head and foot hold.
  if (inquiry != InquiryForm::None) {
    // Written after the last item and before the foot.
    WriteLines(html, InquiryPagePart(page, inquiry));
    if (inquiry == InquiryForm::Form) {
      WriteLines(html, InquiryFileTags(appDir, style, PageFiles{names, generated.copies}));
    }
  }
  // 7. Compose.
  ui.ShowProgress("合成目标文件***", 85, 100);
  // The foot is written last, and Finish completes the file before the page is handed on.
  WriteLines(html, WithInquiryNote(foot, page, inquiry));
  html.Finish();
  return generated;
}

std::string GeneratePage(const CatalogPage& page, ItemNumbers& numbers, Context& context,
                         const PageGenerationRequest& request, OutputBranches* branches,
                         SettingsCheckResult* check) {
  Ui& ui = context.ui;
  // The check result is passed back even when the page is rejected, so the caller can see why.
  const SettingsCheckResult checked = CheckPageSettings(page, numbers, context);
  if (check) *check = checked;
  if (!checked.accepted) return {};
  const OutputMode mode = ModeOfRequest(request.request, page.GetSetting("{输出方式}"));
  const InquiryForm inquiry = InquiryFormOf(context.inquiryForm, mode, request.scriptsRun);
  // The number names the output's folder and files; a package written back into a
  // folder of the caller's is "catalog.pga" whatever the received page's number is.
  const bool numberNamesFiles = request.privateFolder.empty() || mode != OutputMode::Package;
  if (numberNamesFiles && !IsSafeFolderName(page.GetSetting("{Catalog编号}"))) {
    ui.ShowMessage("错误", "无效的catalog编号，输出终止。", MessageIcon::Warning,
                   MessageButtons::Ok);
    return {};
  }

  ProgressScope progress(ui);
  if (mode == OutputMode::Preview) {
    // Preview uses a fresh OutputNames, with no refusal rule and no sharing with a book.
    OutputNames names;
    GeneratedPage generated =
        ComposePage(page, context, mode, request.baseFolder, checked.forceChinese, names, inquiry);
    MakeFolder(WorkingRoot(context.appDir));
    // Every preview goes to this same file, replacing the one before it.
    const std::string preview = context.appDir + "tmp/tmpfile.htm";
    MoveHtmlTo(generated, preview);
    progress.Step("启动预览***", 95);
    if (!context.shell.OpenPath(preview)) {
      ui.ShowMessage("预览", "无法打开浏览器显示预览页面。页面已生成，可以用浏览器打开它：\r\n" + preview,
                     MessageIcon::Warning, MessageButtons::Ok);
    }
    // The path is returned even when no browser could be opened, because the page was still made.
    return preview;
  }

  // Where the output goes. A page of a book goes to the book's working folder, and a
  // caller's private folder is used as it is; otherwise PAGEDIR, which may hold the
  // user's own files (the page itself, its pictures) that the output must keep.
  const bool inBook = !request.baseFolder.empty();
  std::string pageDir;
  std::optional<OutputFolder> folder;
  std::optional<OutputFolderMade> made;
  if (inBook) {
    pageDir = WithTrailingSlash(request.baseFolder);
  } else if (!request.privateFolder.empty()) {
    pageDir = WithTrailingSlash(request.privateFolder);
  } else {
    pageDir = ResolvePageDir(page, context);
    made.emplace(pageDir);
    const char* kind = mode == OutputMode::Html            ? "page-html"
                       : mode == OutputMode::PackageSource ? "page-source"
                                                           : OutputFolder::kSingleFile;
    folder.emplace(pageDir, kind, page.Path(), ui);
  }
  // The folder outputs put the pictures beside the user's files: a name the user's own
  // file has is not given to a different picture.
  const bool folderOutput =
      folder && (mode == OutputMode::Html || mode == OutputMode::PackageSource);
  // Only the folder outputs (HTML, PackageSource) refuse picture names under images/ that the
  // OutputFolder refuses for that source.
  OutputNames ownNames(
      folderOutput ? OutputNames::Refusal([&](const std::string& name, const std::string& source) {
        return folder->Refuses("images/" + name, source);
      })
                   : OutputNames::Refusal());
  // No picture may take the name tmpfile.htm in a CHM.
  if (mode == OutputMode::Chm) ownNames.Reserve("tmpfile.htm");
  // A book's pages share the book's names, so pictures are named once across the whole book.
  OutputNames& names = request.bookNames ? *request.bookNames : ownNames;
  GeneratedPage generated =
      ComposePage(page, context, mode, request.baseFolder, checked.forceChinese, names, inquiry);
  generated.pageDir = pageDir;
  generated.bookPageName = request.bookPageName;
  generated.privateFolder = !request.privateFolder.empty();
  // This points into the local optional, so the GeneratedPage's folder is valid only until
  // GeneratePage returns.
  generated.folder = folder ? &*folder : nullptr;
  generated.names = &names;
  // HTML into PAGEDIR copies its pictures before delivery. A book page and a private folder are
  // handled in DeliverHtml instead.
  if (folder && mode == OutputMode::Html) CopyPictures(generated, ui);
  progress.Step("后期处理***", 90);

  std::string result;
  switch (mode) {
    case OutputMode::Html:
      result = DeliverHtml(generated, context);
      break;
    case OutputMode::Zip:
      result = DeliverZip(generated, context);
      break;
    case OutputMode::Exe:
      result = DeliverExe(generated, context);
      break;
    case OutputMode::Mht:
    case OutputMode::Chm:
    case OutputMode::Package:
    case OutputMode::PackageSource:
    case OutputMode::Xlsx:
    case OutputMode::PrintPdf:
      // Without branches, these modes fail with a message that names the modes available here.
      if (!branches) {
        throw UserError(
            "这个版本还不能生成这种输出（MHT、CHM 或 Catalog包），请选择 HTML 或 ZIP。");
      }
      result = branches->Deliver(page, generated, context);
      break;
    // Preview returned earlier; this case only completes the switch.
    case OutputMode::Preview:
      break;
  }
  // A book's pages are reported by the book, once for all of them.
  if (!inBook && !result.empty()) ReportMissingFiles(generated.copies, ui);
  if (request.openFolder && !result.empty()) context.shell.OpenPath(generated.pageDir);
  return result;
}

}  // namespace pagora
