#include "output/BookOutput.h"

#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipWriter.h"
#include "document/CatalogPage.h"
#include "document/PagePaths.h"
#include "generate/GeneratePage.h"
#include "generate/HtmlText.h"
#include "generate/OutputFolder.h"
#include "generate/PageFileNumbers.h"
#include "output/ChmProject.h"
#include "output/chm/PageText.h"
#include "output/CompanionFolders.h"
#include "output/MhtWriter.h"
#include "output/Package.h"
#include "output/PageOutputBranches.h"
#include "output/PictureExport.h"
#include "output/PrintedPdf.h"
#include "output/xlsx/BookQuotation.h"
#include "platform/ChmCompiler.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

bool IsPage(const std::string& path) {
  return ToUpperAscii(ExtensionOf(path)) == ".PGT";
}

// Said when none of the book's files exists: an empty catalog would only look like a
// success.
constexpr const char* kNothingExists = "目录册中的文件都不存在，没有可以输出的内容。";

// The navigation files every kind of book output carries in images/.
constexpr const char* kSharedFiles[] = {"control_new.htm", "middle_1.gif", "middle_bg.gif"};

Lines NavigationPage(const std::string& charset, const std::string& title, const Lines& links) {
  Lines lines = {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
                 "<html>",
                 "<head>",
                 "<META http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">",
                 "<TITLE>" + XmlEscaped(ShownText(title, FieldMarkup::Plain)) + "</TITLE>",
                 "<meta http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">",
                 "</head>",
                 "<body>",
                 "<p>" + FieldHtml(title, FieldMarkup::Plain) + "</p>"};
  lines.insert(lines.end(), links.begin(), links.end());
  lines.push_back("</body>");
  lines.push_back("</html>");
  return lines;
}

Lines Frameset(const std::string& charset, const std::string& title, const std::string& defaultName,
               const std::string& prefix, const std::string& left, const std::string& control) {
  return {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Frameset//EN\">",
      "<HTML><HEAD><TITLE>" + XmlEscaped(ShownText(title, FieldMarkup::Plain)) + "</TITLE>",
      "<META http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">",
      "<META content=\"MSHTML 6.00.2900.3059\" name=GENERATOR></HEAD>",
      "<FRAMESET id=bbsArea name=main frameSpacing=0 frameBorder=no cols=176,8,*>",
      "<FRAME id=_leftup name=leftup src=\"" + prefix + left + "\" scrolling=yes>",
      "<FRAME name=control marginWidth=0 src=\"" + prefix + control + "\" noResize scrolling=no>",
      "<FRAME name=right src=\"" + prefix + PercentEncode(defaultName, false) + "\" scrolling=yes>",
      "</FRAMESET>",
      "</HTML>"};
}

// Files in the working folder below `relative`, by their names relative to the folder.
std::vector<std::string> MadeFiles(const std::string& stage, const std::string& relative) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(stage + relative, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) {
      files.push_back(it->path().string().substr(stage.size()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Links every file the book uses into the working folder, for the tools that read a
// folder (the CHM compiler, the renderer).
void StageFiles(const std::string& stage, const CopyList& pictures, const CopyList& extras) {
  for (const CopiedFile& file : pictures) {
    if (FileExists(file.source)) LinkOrCopyFile(file.source, stage + "images/" + file.name);
  }
  for (const CopiedFile& file : extras) LinkOrCopyFile(file.source, stage + file.name);
}

// What a book output replaces of its earlier runs in BOOKDIR: the HTML folder, or the
// set of pictures of one kind; archives and PDFs are single files.
std::string DestinationKind(BookOutputKind kind) {
  switch (kind) {
    case BookOutputKind::Html:
    case BookOutputKind::Preview:
      return "book-html";
    case BookOutputKind::JpgSingle:
      return "book-jpg";
    case BookOutputKind::JpgPaged:
      return "book-jpg-paged";
    default:
      return OutputFolder::kSingleFile;
  }
}

// A finished file moved into BOOKDIR as `name`, or the next free name.
std::string PutInFolder(OutputFolder& destination, const std::string& made,
                        const std::string& name) {
  const std::string placed = destination.Claim(name);
  destination.MoveIn(made, placed);
  destination.Commit();
  return destination.Path() + placed;
}

}  // namespace

BookOutputResult OutputBook(const CatalogBook& book, const BookOutputRequest& request,
                            Context& context) {
  Ui& ui = context.ui;
  BookOutputResult result;
  const bool pictures = request.kind == BookOutputKind::JpgSingle ||
                        request.kind == BookOutputKind::JpgPaged ||
                        request.kind == BookOutputKind::Pdf || request.kind == BookOutputKind::PrintPdf;
  if (pictures) RendererOf(context);  // before anything is generated
  if (request.currentPageModified &&
      !ui.AskYesNo("注意", "注意：在输出目录册时，没有保存的内容不会被输出，是否继续？",
                   MessageIcon::Warning)) {
    return result;
  }
  if (book.Path().empty()) {
    ui.ShowMessage("错误", "当前目录册路径为空，输出不能完成。", MessageIcon::Error,
                   MessageButtons::Ok);
    return result;
  }
  const std::string language(Trim(request.currentLanguage));
  const bool chinese = language == "中文" || language.empty();
  // The navigation is written in the code page in both languages.
  const std::string charset = chinese ? "gb2312" : "gbk";
  const std::string bookName = UpToFirstDot(FileNameOf(book.Path()));
  std::string out = book.GetSetting("Catalog_Output");
  // A received book's own output folder is a place the sender chose.
  if (Trim(out).empty() || !FolderExists(out) || IsSendersOutputFolder(book.Path(), out, context.appDir)) {
    out = context.appDir + "输出";
  }
  out = WithTrailingSlash(out);
  const std::string bookDir = out + bookName + "/";
  const std::string title = book.Name();

  BusyCursor busy(ui);
  struct HideProgress {
    Ui& ui;
    ~HideProgress() { ui.HideProgress(); }
  } hide{ui};
  const size_t count = book.EntryCount();
  if (count == 0) {
    ui.ShowMessage("错误", "目录册中还没有文件，没有可以输出的内容。", MessageIcon::Error, MessageButtons::Ok);
    return result;
  }
  ui.ShowProgress("总计：" + std::to_string(count) + " 个文件，正在处理第：1 个", 0, 100);
  const OutputFolderMade made(bookDir);

  // The quotation as a spreadsheet is made from the pages themselves, not from their
  // generated HTML.
  if (request.kind == BookOutputKind::Xlsx) {
    OutputFolder destination(bookDir, OutputFolder::kSingleFile, book.Path(), ui);
    TempFolder work(WorkingRoot(context.appDir), "xlsx");
    const std::string made = work.Path() + bookName + ".xlsx";
    const std::vector<QuotationSheet> sheets = BookQuotationSheets(book, context);
    if (sheets.empty()) {
      bool anyExists = false;
      for (size_t k = 0; k < count; ++k) anyExists = anyExists || FileExists(book.EntryPath(k));
      ui.ShowMessage("错误",
                     anyExists ? "目录册中没有产品页面，没有生成Excel报价单。" : kNothingExists,
                     MessageIcon::Error, MessageButtons::Ok);
      return result;
    }
    WriteExcelQuotation(made, sheets,
                        [&ui](const std::string& line, int percent) { ui.ShowProgress(line, percent, 100); });
    result.path = PutInFolder(destination, made, bookName + ".xlsx");
    result.done = true;
    if (request.openFolder) context.shell.OpenPath(bookDir);
    return result;
  }

  // The book is made whole in a working folder of its own; BOOKDIR, where the user may
  // keep the book's pages and pictures, only receives the finished result. A failure
  // leaves BOOKDIR as it was.
  TempFolder work(WorkingRoot(context.appDir), "book");
  const std::string stage = work.Path() + "book/";
  fs::create_directories(stage + "images");
  const bool package = request.kind == BookOutputKind::Package;
  const bool folderKind =
      request.kind == BookOutputKind::Html || request.kind == BookOutputKind::Preview;
  OutputFolder destination(bookDir, DestinationKind(request.kind), book.Path(), ui);
  // The navigation, under the names the folder lets us use; no other file takes them.
  std::string left = "left.htm", control = "control_new.htm", index = "index.htm";
  if (folderKind) {
    left = FileNameOf(destination.Claim("images/" + left));
    control = FileNameOf(destination.Claim("images/" + control));
    index = destination.Claim(index);
  }
  // images/: the pictures of every page and the book's other files, one name each.
  OutputNames names(
      folderKind ? OutputNames::Refusal([&](const std::string& name, const std::string& source) {
        return destination.Refuses("images/" + name, source);
      })
                 : OutputNames::Refusal());
  for (const std::string& own : {left, control, std::string("left.htm"), std::string("tmpchm.hhp"),
                                 std::string("Contents.hhc")}) {
    names.Reserve(own);
  }
  for (const char* shared : kSharedFiles) names.Reserve(shared);
  // The root of a book package: the page files and the book's other files.
  OutputNames rootNames;
  for (const std::string& own : {bookName + ".pgs", std::string("index.dat"),
                                 std::string("index.htm"), std::string("images")}) {
    rootNames.Reserve(own);
  }
  // The pictures of the picture kinds, named after the entries.
  OutputNames pictureNames;

  std::vector<std::string> madeNames;     // NAME of each entry, in book order
  std::vector<bool> importedPages;        // whether it is a web page of the user's
  std::vector<std::string> pictureStems;  // what the pictures of each entry are called
  CopyList extras;                        // the other files, by their place in the book
  CompanionFolders companions;
  std::vector<ContentsEntry> contents;
  Lines links;
  std::string defaultName;
  PageOutputBranches branches;
  for (size_t k = 1; k <= count; ++k) {
    ui.ShowProgress(
        "总计：" + std::to_string(count) + " 个文件，正在处理第：" + std::to_string(k) + " 个",
        int((50 / count) * k), 100);
    const std::string entry = book.EntryPath(k - 1);
    if (!FileExists(entry)) continue;
    std::string name, label;
    if (IsPage(entry)) {
      CatalogPage page;
      page.LoadText(entry);
      page.SetPath(entry);
      page.SetDisplayName(FileNameOf(entry));
      PageFileNumbers numbers(page, context.appDir, ui);
      PageGenerationRequest generation;
      generation.request = package ? PageOutputRequest::PackageSource : PageOutputRequest::Html;
      generation.baseFolder = stage;
      generation.bookNames = &names;
      // The book's pages carry the inquiry form where a browser opens them.
      generation.scriptsRun = request.kind == BookOutputKind::Html || request.kind == BookOutputKind::Zip ||
                              request.kind == BookOutputKind::Preview;
      if (package) {
        // The page keeps its whole name ("报价.春.pgt"); only a clash adds a number.
        generation.bookPageName = rootNames.NameOf(entry);
      }
      const std::string made = GeneratePage(page, numbers, context, generation, &branches);
      if (made.empty()) {
        if (request.openFolder) context.shell.OpenPath(bookDir);
        return result;
      }
      name = FileNameOf(made);
      label = page.GetSetting("{Catalog名称}");
    } else if (package) {
      // Kept at the path the package's book file names, its companion folder beside it.
      name = rootNames.NameOf(entry);
      CopyList companion;
      extras.push_back({companions.Add(entry, name, "", work.Path() + "pages/", companion), name});
      extras.insert(extras.end(), companion.begin(), companion.end());
      label = UpToFirstDot(name);
    } else {
      name = names.NameOf(entry);
      const std::string source = companions.Add(entry, name, "images/", work.Path() + "pages/", extras);
      if (source != entry) names.MakeFrom(name, source);
      label = UpToFirstDot(name);
    }
    madeNames.push_back(name);
    importedPages.push_back(!IsPage(entry));
    pictureStems.push_back(
        UpToFirstDot(pictureNames.NameOf(entry, UpToFirstDot(FileNameOf(entry)) + ".jpg")));
    if (k == 1) defaultName = name;
    if (FileNameOf(entry) == book.DefaultPage()) defaultName = name;
    // A page's title is text, as in the page itself.
    links.push_back("<p><a href=\"" + PercentEncode(name, false) + "\" target=\"right\">" +
                    FieldHtml(label, FieldMarkup::Plain) + "</a></p>");
    contents.push_back({ShownText(label, FieldMarkup::Plain), name});
  }
  if (madeNames.empty()) {
    ui.ShowMessage("错误", kNothingExists, MessageIcon::Error, MessageButtons::Ok);
    return result;
  }
  // Without a first entry or a default page that exists, the first page there is shows:
  // never the bare folder, which a browser lists with the computer's paths.
  if (defaultName.empty()) defaultName = madeNames.front();
  for (const char* shared : kSharedFiles) {
    if (FileExists(context.appDir + shared)) {
      const std::string name = std::string(shared) == "control_new.htm" ? control : shared;
      extras.push_back({context.appDir + shared, "images/" + name});
    }
  }

  WriteHtmlLines(stage + "images/" + left, NavigationPage(charset, title, links));
  WriteHtmlLines(stage + index,
                 Frameset(charset, title, defaultName,
                          request.kind == BookOutputKind::Mht ? "" : "images/", left, control));
  const CopyList files = names.Files();

  switch (request.kind) {
    case BookOutputKind::Xlsx:
      break;  // made above, from the pages
    case BookOutputKind::PrintPdf: {
      CopyList existing;
      for (const CopiedFile& file : files) {
        if (FileExists(file.source)) existing.push_back(file);
      }
      WritePrintPictures(existing, stage + "images/", ui);
      for (const CopiedFile& file : extras) LinkOrCopyFile(file.source, stage + file.name);
      std::vector<PrintedPart> parts;
      std::vector<std::string> stems, bookmarks;
      for (size_t i = 0; i < madeNames.size(); ++i) {
        // The book's web pages: generated pages and the HTML pages it holds; its other
        // files (documents) are not printed.
        const std::string extension = ToUpperAscii(ExtensionOf(madeNames[i]));
        if (extension != ".HTM" && extension != ".HTML") continue;
        ui.ShowProgress("正在打印为PDF：" + std::to_string(i + 1) + "/" + std::to_string(madeNames.size()),
                        50 + int(45 * i / madeNames.size()), 100);
        const std::string printed = work.Path() + "printed-" + std::to_string(i) + ".pdf";
        PrintHtmlToPdf(stage + "images/" + madeNames[i], printed, context);
        std::string label;
        for (const ContentsEntry& entry : contents) {
          if (entry.local == madeNames[i]) label = std::string(Trim(entry.title));
        }
        if (importedPages[i]) {
          // A web page of the user's is known by its own title ("公司简介"), when it has one.
          const std::string own(Trim(chm::ReadPageText(ReadWholeFile(stage + "images/" + madeNames[i])).title));
          if (!own.empty()) label = own;
        }
        parts.push_back({label, printed});
        stems.push_back(pictureStems[i]);  // the entry's file name, made unique in the book
      }
      if (parts.empty()) throw UserError("目录册中没有可以打印的页面，没有生成PDF。");
      // A bookmark names its page: an untitled page by its file, pages of one title
      // each with its file beside the title.
      for (size_t i = 0; i < parts.size(); ++i) {
        const auto same = std::count_if(parts.begin(), parts.end(),
                                        [&](const PrintedPart& part) { return part.title == parts[i].title; });
        if (parts[i].title.empty()) {
          bookmarks.push_back(stems[i]);
        } else {
          bookmarks.push_back(same > 1 ? parts[i].title + "（" + stems[i] + "）" : parts[i].title);
        }
      }
      for (size_t i = 0; i < parts.size(); ++i) parts[i].title = bookmarks[i];
      const std::string made = work.Path() + bookName + ".pdf";
      FinishPrintedPdf(parts, title, Trim(title).empty() ? bookName : title, made, context);
      result.path = PutInFolder(destination, made, bookName + kPrintedPdfSuffix);
      break;
    }
    case BookOutputKind::Html:
    case BookOutputKind::Preview: {
      for (const CopiedFile& file : files) {
        if (FileExists(file.source)) destination.Copy(file.source, "images/" + file.name);
      }
      for (const CopiedFile& file : extras) destination.Copy(file.source, file.name);
      // The pages, then the navigation, and the frameset last: an output stopped
      // midway leaves the old frameset with its old pages.
      for (const std::string& made : MadeFiles(stage, "images")) {
        if (made != "images/" + left) destination.MoveIn(stage + made, made);
      }
      destination.MoveIn(stage + "images/" + left, "images/" + left);
      destination.MoveIn(stage + index, index);
      destination.Commit();
      result.path = bookDir;
      if (request.kind == BookOutputKind::Preview) {
        context.shell.OpenPath(bookDir + index);
        result.path = bookDir + index;
      }
      break;
    }
    case BookOutputKind::Zip: {
      std::vector<ZipEntry> entries;
      for (const std::string& made : MadeFiles(stage, "")) entries.push_back({stage + made, made});
      for (const CopiedFile& file : files) {
        if (FileExists(file.source)) entries.push_back({file.source, "images/" + file.name});
      }
      for (const CopiedFile& file : extras) entries.push_back({file.source, file.name});
      std::sort(entries.begin(), entries.end(),
                [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
      const std::string zip = work.Path() + bookName + ".zip";
      WriteZip(zip, entries, [&](int percent) { ZipProgress(ui, percent); });
      result.path = PutInFolder(destination, zip, bookName + ".zip");
      break;
    }
    case BookOutputKind::Chm: {
      StageFiles(stage, files, extras);
      WriteTextLines(stage + "images/tmpchm.hhp",
                     BookChmProject(work.Path(), bookName,
                                    Trim(book.Name()).empty() ? bookName : std::string(Trim(book.Name())),
                                    defaultName, chinese, madeNames));
      WriteHtmlLines(stage + "images/Contents.hhc", BookChmContents(contents));
      ChmCompilerOf(context).Compile(stage + "images/tmpchm.hhp",
                                       [&](const std::string& line, int percent) {
                                         // The pages took the first half.
                                         ui.ShowProgress(line, 50 + percent / 2, 100);
                                       });
      result.path = PutInFolder(destination, work.Path() + bookName + ".chm", bookName + ".chm");
      break;
    }
    case BookOutputKind::Mht: {
      StageFiles(stage, files, extras);
      MhtRequest mht;
      mht.htmlPath = stage + index;
      std::error_code error;
      // The pages' files and the folders of imported pages ("说明.files/image001.png").
      const fs::path images = stage + "images";
      for (auto it = fs::recursive_directory_iterator(images, error);
           !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (fs::is_regular_file(it->path())) {
          mht.files.push_back({it->path().string(), it->path().lexically_relative(images).generic_string()});
        }
      }
      std::sort(mht.files.begin(), mht.files.end(),
                [](const CopiedFile& a, const CopiedFile& b) { return a.name < b.name; });
      mht.outputPath = work.Path() + bookName + ".mht";
      mht.number = title;
      mht.chinese = chinese;
      mht.folder = "";
      result.path = PutInFolder(destination, WriteMht(mht, ui), bookName + ".mht");
      break;
    }
    case BookOutputKind::Package: {
      Lines source;
      bool listed = false;
      for (const std::string& line : book.Text()) {
        source.push_back(line);
        if (line == "{$Files}") {
          listed = true;
          break;
        }
      }
      if (listed) source.insert(source.end(), madeNames.begin(), madeNames.end());
      WriteTextLines(stage + bookName + ".pgs", source);
      for (const CopiedFile& file : extras) LinkOrCopyFile(file.source, stage + file.name);
      const std::string pga = work.Path() + bookName + ".pga";
      PackPackage(stage, bookName + ".pgs", true, FilesToPack(files, book.Path(), context.appDir),
                  pga, ui);
      if (!request.packagePath.empty()) {
        try {
          ReplaceFileWithCopy(pga, request.packagePath);  // a protected package is refused
          result.path = request.packagePath;
          break;
        } catch (const UserError& error) {
          // The edited book is kept where the user finds it, not in an output folder
          // that a received book's settings name.
          result.path = KeepUnsavedPackage(pga, request.packagePath, context.appDir);
          ui.ShowMessage("错误", WriteBackFailedMessage(error.what(), result.path),
                         MessageIcon::Error, MessageButtons::Ok);
          break;
        }
      }
      result.path = PutInFolder(destination, pga, bookName + ".pga");
      break;
    }
    case BookOutputKind::JpgSingle:
    case BookOutputKind::JpgPaged:
    case BookOutputKind::Pdf: {
      StageFiles(stage, files, extras);
      const bool pdf = request.kind == BookOutputKind::Pdf;
      const std::string made = work.Path() + "pictures/";
      fs::create_directories(made);
      const std::vector<std::string> written =
          ExportBookImages(madeNames, pictureStems, stage, made, title,
                           request.kind == BookOutputKind::JpgSingle, pdf, context);
      if (written.empty()) {
        throw UserError("目录册中没有可以转换为图片的文件，没有生成" +
                        std::string(pdf ? "PDF" : "图片") + "。");
      }
      for (const std::string& file : written) {
        const std::string placed = destination.Claim(FileNameOf(file));
        destination.MoveIn(file, placed);
        if (result.path.empty() || pdf) result.path = bookDir + placed;
      }
      destination.Commit();
      if (!pdf) result.path = bookDir;
      break;
    }
  }
  result.done = true;
  ReportMissingFiles(files, ui);
  if (request.openFolder) context.shell.OpenPath(bookDir);
  return result;
}

}  // namespace pagora
