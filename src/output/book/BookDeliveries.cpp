/*
 * Turns a staged book into the output its request asks for. DeliverBook looks up request.kind in
 * kDeliveries and calls the matching function with a BookRun that bundles its arguments. Each
 * delivery reads the StagedBook (stage folder, files, extras, madeNames, contents). It either
 * moves files into the OutputFolder itself, for the HTML folder and the pictures, or builds one
 * file in the work folder and hands it to PutInFolder. Deliveries whose tools read a folder first
 * link the user's files into the stage with StageFiles.
 */
#include "output/book/BookDeliveries.h"

#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "base/ZipWriter.h"
#include "output/ChmProject.h"
#include "output/GeneratePage.h"
#include "output/MhtWriter.h"
#include "output/OutputFolder.h"
#include "output/Package.h"
#include "output/PictureExport.h"
#include "output/PrintedPdf.h"
#include "output/chm/PageText.h"
#include "platform/ChmCompiler.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// What every delivery is given.
struct BookRun {
  // Holds references only, so a BookRun lives just for the one DeliverBook call that builds it.
  const CatalogBook& book;
  const BookOutputRequest& request;
  const BookPlace& place;
  StagedBook& staged;
  OutputFolder& destination;
  Context& context;
};

// Files in the working folder below `relative`, by their names relative to the folder.
std::vector<std::string> MadeFiles(const std::string& stage, const std::string& relative) {
  // Names come from cutting the stage's length off each full path, so `stage` must end in a
  // separator. If the iterator fails, the loop stops and the files found so far are returned.
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(stage + relative, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) {
      // A stage of ".../book/" and a file ".../book/images/a.htm" give "images/a.htm".
      files.push_back(it->path().string().substr(stage.size()));
    }
  }
  // Sorted so the order of the output does not follow the directory's listing order.
  std::sort(files.begin(), files.end());
  return files;
}

// Links every file the book uses into the working folder, for the tools that read a
// folder (the CHM compiler, the renderer).
void StageFiles(const StagedBook& staged) {
  for (const CopiedFile& file : staged.files) {
    // A source that no longer exists is skipped; the extras are linked without that check.
    if (FileExists(file.source)) LinkOrCopyFile(file.source, staged.stage + "images/" + file.name);
  }
  for (const CopiedFile& file : staged.extras) LinkOrCopyFile(file.source, staged.stage + file.name);
}

// Each printed page's bookmark names its page: an untitled page by its file, pages of
// one title each with its file beside the title.
void NameBookmarks(std::vector<PrintedPart>& parts, const std::vector<std::string>& stems) {
  // Titles "报价", "报价" and "" with stems a, b and c give "报价（a）", "报价（b）" and "c".
  std::vector<std::string> bookmarks;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto same = std::count_if(parts.begin(), parts.end(),
                                    [&](const PrintedPart& part) { return part.title == parts[i].title; });
    if (parts[i].title.empty()) {
      bookmarks.push_back(stems[i]);
    } else {
      bookmarks.push_back(same > 1 ? parts[i].title + "（" + stems[i] + "）" : parts[i].title);
    }
  }
  // Bookmarks are collected first and assigned only here: renaming in place would change the
  // titles that later counts compare against.
  for (size_t i = 0; i < parts.size(); ++i) parts[i].title = bookmarks[i];
}

// Unlike StageFiles, the existing item files go through WritePrintPictures into images/, and only
// web pages are printed, each to its own PDF. The parts are joined at the end.
std::string DeliverPrintPdf(BookRun& run) {
  StagedBook& staged = run.staged;
  Ui& ui = run.context.ui;
  const std::string& stage = staged.stage;
  CopyList existing;
  for (const CopiedFile& file : staged.files) {
    if (FileExists(file.source)) existing.push_back(file);
  }
  WritePrintPictures(existing, stage + "images/", ui);
  for (const CopiedFile& file : staged.extras) LinkOrCopyFile(file.source, stage + file.name);
  std::vector<PrintedPart> parts;
  std::vector<std::string> stems;
  const std::vector<std::string>& names = staged.madeNames;
  for (size_t i = 0; i < names.size(); ++i) {
    // The book's web pages: generated pages and the HTML pages it holds; its other
    // files (documents) are not printed.
    const std::string extension = ToUpperAscii(ExtensionOf(names[i]));
    if (extension != ".HTM" && extension != ".HTML") continue;
    // Staging reported 0 to 50, so printing fills 50 to 95. With i = 2 of 10 names, the bar stands
    // at 50 + 90 / 10 = 59.
    ui.ShowProgress("正在打印为PDF：" + std::to_string(i + 1) + "/" + std::to_string(names.size()),
                    50 + int(45 * i / names.size()), 100);
    // Named by the entry's index, so two entries never share a printed file.
    const std::string printed = staged.work->Path() + "printed-" + std::to_string(i) + ".pdf";
    PrintHtmlToPdf(stage + "images/" + names[i], printed, run.context);
    std::string label;
    // The contents entry whose file matches gives the label; if several match, the last one wins.
    for (const ContentsEntry& entry : staged.contents) {
      if (entry.local == names[i]) label = std::string(Trim(entry.title));
    }
    // importedPages runs parallel to madeNames, one flag per entry.
    if (staged.importedPages[i]) {
      // A web page of the user's is known by its own title ("公司简介"), when it has one.
      const std::string own(Trim(chm::ReadPageText(ReadWholeFile(stage + "images/" + names[i])).title));
      if (!own.empty()) label = own;
    }
    parts.push_back({label, printed});
    stems.push_back(staged.pictureStems[i]);  // the entry's file name, made unique in the book
  }
  // Reached when the book has no .htm or .html entry.
  if (parts.empty()) throw UserError("目录册中没有可以打印的页面，没有生成PDF。");
  NameBookmarks(parts, stems);
  const std::string& title = run.place.title;
  const std::string& bookName = run.place.bookName;
  const std::string made = staged.work->Path() + bookName + ".pdf";
  // When the place's title is only blanks, the book name is passed in its place.
  FinishPrintedPdf(parts, title, Trim(title).empty() ? bookName : title, made, run.context);
  return PutInFolder(run.destination, made, bookName + kPrintedPdfSuffix);
}

// The user's files are copied from their sources straight into the destination; only generated
// files come from the stage.
std::string DeliverHtml(BookRun& run) {
  StagedBook& staged = run.staged;
  OutputFolder& destination = run.destination;
  for (const CopiedFile& file : staged.files) {
    if (FileExists(file.source)) destination.Copy(file.source, "images/" + file.name);
  }
  for (const CopiedFile& file : staged.extras) destination.Copy(file.source, file.name);
  // The pages, then the navigation, and the frameset last: an output stopped
  // midway leaves the old frameset with its old pages.
  for (const std::string& made : MadeFiles(staged.stage, "images")) {
    // The navigation column is skipped here so it is moved after all the pages.
    if (made != "images/" + staged.left) destination.MoveIn(staged.stage + made, made);
  }
  destination.MoveIn(staged.stage + "images/" + staged.left, "images/" + staged.left);
  destination.MoveIn(staged.stage + staged.index, staged.index);
  destination.Commit();
  // A preview opens and returns the frameset file; an HTML output returns the folder.
  if (run.request.kind == BookOutputKind::Preview) {
    run.context.shell.OpenPath(run.place.bookDir + staged.index);
    return run.place.bookDir + staged.index;
  }
  return run.place.bookDir;
}

// The stage's generated files and the user's files, read from their sources, go into one archive.
std::string DeliverZip(BookRun& run) {
  const StagedBook& staged = run.staged;
  std::vector<ZipEntry> entries;
  for (const std::string& made : MadeFiles(staged.stage, "")) entries.push_back({staged.stage + made, made});
  for (const CopiedFile& file : staged.files) {
    if (FileExists(file.source)) entries.push_back({file.source, "images/" + file.name});
  }
  for (const CopiedFile& file : staged.extras) entries.push_back({file.source, file.name});
  // Sorted by name inside the archive, so generated and user files interleave by path.
  std::sort(entries.begin(), entries.end(),
            [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
  const std::string zip = staged.work->Path() + run.place.bookName + ".zip";
  WriteZip(zip, entries, [&](int percent) { ZipProgress(run.context.ui, percent); });
  return PutInFolder(run.destination, zip, run.place.bookName + ".zip");
}

// The project and contents files are written into the stage's images/. The project is given the
// work folder, and the finished .chm is taken from there as bookName.chm.
std::string DeliverChm(BookRun& run) {
  const StagedBook& staged = run.staged;
  const std::string& bookName = run.place.bookName;
  StageFiles(staged);
  // The CHM's title is the book's own name, or the book file's name when that name is only blanks.
  const std::string name(Trim(run.book.Name()));
  WriteTextLines(staged.stage + "images/tmpchm.hhp",
                 BookChmProject(staged.work->Path(), bookName, name.empty() ? bookName : name,
                                staged.defaultName, run.place.chinese, staged.madeNames));
  WriteHtmlLines(staged.stage + "images/Contents.hhc", BookChmContents(staged.contents));
  Ui& ui = run.context.ui;
  ChmCompilerOf(run.context).Compile(staged.stage + "images/tmpchm.hhp",
                                     [&](const std::string& line, int percent) {
                                       // The pages took the first half.
                                       ui.ShowProgress(line, 50 + percent / 2, 100);
                                     });
  return PutInFolder(run.destination, staged.work->Path() + bookName + ".chm", bookName + ".chm");
}

std::string DeliverMht(BookRun& run) {
  const StagedBook& staged = run.staged;
  StageFiles(staged);
  MhtRequest mht;
  // The frameset sits at the stage root. For MHT, WriteNavigation writes it without the "images/"
  // prefix, and the files below are named relative to images/ to match.
  mht.htmlPath = staged.stage + staged.index;
  std::error_code error;
  // The pages' files and the folders of imported pages ("说明.files/image001.png").
  const fs::path images = staged.stage + "images";
  for (auto it = fs::recursive_directory_iterator(images, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (fs::is_regular_file(it->path())) {
      // generic_string gives forward slashes, as the pages' links use.
      mht.files.push_back({it->path().string(), it->path().lexically_relative(images).generic_string()});
    }
  }
  std::sort(mht.files.begin(), mht.files.end(),
            [](const CopiedFile& a, const CopiedFile& b) { return a.name < b.name; });
  mht.outputPath = staged.work->Path() + run.place.bookName + ".mht";
  mht.number = run.place.title;
  mht.chinese = run.place.chinese;
  mht.folder = "";
  return PutInFolder(run.destination, WriteMht(mht, run.context.ui), run.place.bookName + ".mht");
}

std::string DeliverPackage(BookRun& run) {
  const StagedBook& staged = run.staged;
  const std::string& bookName = run.place.bookName;
  Lines source;
  bool listed = false;
  // The book's text is copied up to and including the "{$Files}" line. Without that line the whole
  // text is kept and no file list is added.
  for (const std::string& line : run.book.Text()) {
    source.push_back(line);
    if (line == "{$Files}") {
      listed = true;
      break;
    }
  }
  // The list after the marker is replaced by the names the files have in this package.
  if (listed) source.insert(source.end(), staged.madeNames.begin(), staged.madeNames.end());
  WriteTextLines(staged.stage + bookName + ".pgs", source);
  for (const CopiedFile& file : staged.extras) LinkOrCopyFile(file.source, staged.stage + file.name);
  const std::string pga = staged.work->Path() + bookName + ".pga";
  const std::string& appDir = run.context.appDir;
  PackPackage(staged.stage, bookName + ".pgs", true, FilesToPack(staged.files, run.book.Path(), appDir),
              pga, run.context.ui);
  const std::string& packagePath = run.request.packagePath;
  // Without a package path the package goes into the output folder like any other made file.
  if (packagePath.empty()) return PutInFolder(run.destination, pga, bookName + ".pga");
  try {
    // A refused write-back does not lose the package: the catch keeps it, tells the user and
    // returns where it was kept.
    ReplaceFileWithCopy(pga, packagePath);  // a protected package is refused
    return packagePath;
  } catch (const UserError& error) {
    // The edited book is kept where the user finds it, not in an output folder that a
    // received book's settings name.
    const std::string kept = KeepUnsavedPackage(pga, packagePath, appDir);
    run.context.ui.ShowMessage("错误", WriteBackFailedMessage(error.what(), kept), MessageIcon::Error,
                               MessageButtons::Ok);
    return kept;
  }
}

std::string DeliverPictures(BookRun& run) {
  StagedBook& staged = run.staged;
  StageFiles(staged);
  const BookOutputKind kind = run.request.kind;
  // A PDF of pictures and the JPG kinds share one export; the flags choose between single and
  // paged JPG output and the PDF.
  const bool pdf = kind == BookOutputKind::Pdf;
  const std::string made = staged.work->Path() + "pictures/";
  fs::create_directories(made);
  const std::vector<std::string> written =
      ExportBookImages(staged.madeNames, staged.pictureStems, staged.stage, made, run.place.title,
                       kind == BookOutputKind::JpgSingle, pdf, run.context);
  // Reached when no entry could be drawn as a picture.
  if (written.empty()) {
    throw UserError("目录册中没有可以转换为图片的文件，没有生成" + std::string(pdf ? "PDF" : "图片") + "。");
  }
  std::string path;
  for (const std::string& file : written) {
    // Each file is claimed under its own name, or the next free one if the folder already has that
    // name.
    const std::string placed = run.destination.Claim(FileNameOf(file));
    run.destination.MoveIn(file, placed);
    // For pictures only the first name is set, and the folder is returned. For a PDF each file
    // overwrites `path`, so the last one is returned.
    if (path.empty() || pdf) path = run.place.bookDir + placed;
  }
  run.destination.Commit();
  return pdf ? path : run.place.bookDir;
}

// One row for each output kind. Preview shares DeliverHtml, and the three picture kinds share
// DeliverPictures.
struct KindDelivery {
  BookOutputKind kind;
  std::string (*deliver)(BookRun&);
};
constexpr KindDelivery kDeliveries[] = {
    {BookOutputKind::Html, DeliverHtml},         {BookOutputKind::Preview, DeliverHtml},
    {BookOutputKind::Zip, DeliverZip},           {BookOutputKind::Chm, DeliverChm},
    {BookOutputKind::Mht, DeliverMht},           {BookOutputKind::Package, DeliverPackage},
    {BookOutputKind::JpgSingle, DeliverPictures}, {BookOutputKind::JpgPaged, DeliverPictures},
    {BookOutputKind::Pdf, DeliverPictures},      {BookOutputKind::PrintPdf, DeliverPrintPdf},
};

}  // namespace

std::string DeliverBook(const CatalogBook& book, const BookOutputRequest& request,
                        const BookPlace& place, StagedBook& staged, OutputFolder& destination,
                        Context& context) {
  BookRun run{book, request, place, staged, destination, context};
  // The first row with the request's kind wins; a kind with no row reaches the error below.
  for (const KindDelivery& delivery : kDeliveries) {
    if (delivery.kind == request.kind) return delivery.deliver(run);
  }
  throw UserError("这种输出方式不能交付目录册。");
}

std::string PutInFolder(OutputFolder& destination, const std::string& made,
                        const std::string& name) {
  // Claim gives `name`, or the next free name when the folder already has a file by that name. The
  // returned path is the one the file really got.
  const std::string placed = destination.Claim(name);
  destination.MoveIn(made, placed);
  destination.Commit();
  return destination.Path() + placed;
}

}  // namespace pagora
