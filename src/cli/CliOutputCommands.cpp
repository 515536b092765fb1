// The commands that deliver pages and books: output, quick, unpack, book, book-add.

#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "cli/CliSupport.h"
#include "editor/InquiryQuote.h"
#include "editor/EditorSession.h"
#include "editor/OutputCommands.h"
#include "editor/PackageFlows.h"
#include "editor/UnpackedPackages.h"
#include "output/BookOutput.h"
#include "output/OutputKinds.h"
#include "output/WebPictures.h"

namespace pagora::cli {
namespace {

// A kind a page can be output as, by its command-line name.
const OutputKind& PageKindNamed(const std::string& name) {
  const OutputKind* kind = OutputKindNamed(name);
  if (!kind || (!kind->page && kind->pagePicture == PagePicture::None)) {
    throw UsageError("unknown output kind '" + name + "'");
  }
  return *kind;
}

}  // namespace

// Picture kinds open the page through an EditorSession and export images; every other kind opens a
// PageSession and generates the page's output. Either way the path made is printed on standard
// output, and --mail then sends it.
int OutputCommand(const std::vector<std::string>& args, Context& context) {
  // Three to five words: the command, the page, the kind, then at most two flags, each of which
  // must be --open or --mail.
  ExpectArgs(args, 3, 5);
  bool openFolder = false, mail = false;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--open") {
      openFolder = true;
    } else if (args[i] == "--mail") {
      mail = true;
    } else {
      throw UsageError("unknown option '" + args[i] + "'");
    }
  }
  const std::string& kind = args[2];
  std::string made;
  const OutputKind& outputKind = PageKindNamed(kind);
  // Declared outside the branches because the mail step's remake lambda uses it after the branch.
  // It stays empty for picture kinds, which is how that step tells the two kinds apart.
  std::optional<PageSession> page;  // the page of a web or file output
  if (outputKind.pagePicture != PagePicture::None) {
    EditorSession session(context);
    session.grid.SetThumbnailsEnabled(false);
    // The existence check comes first so that a missing file gets its own message before
    // OpenSessionPage judges whether the file is a page.
    if (!FileExists(args[1])) throw UserError("页面文件不存在：" + args[1]);
    if (!OpenSessionPage(session, AbsolutePath(args[1]))) {
      throw UserError("不是页面文件（*.pgt）：" + args[1]);
    }
    // The two flags choose the form: OneImage asks for a single image, Pdf for a PDF, and Paged
    // passes both as false. An empty result means the export failed.
    made = ExportPageImages(session, std::nullopt, outputKind.pagePicture == PagePicture::OneImage,
                            outputKind.pagePicture == PagePicture::Pdf);
    context.ui.HideProgress();
    if (made.empty()) {
      context.ui.ShowMessage("错误", "转换失败。", MessageIcon::Information, MessageButtons::Ok);
      return kExitFailed;
    }
    // Paged pictures are named after the page's title: the folder holds them.
    if (outputKind.pagePicture == PagePicture::Paged) made = FolderOf(made);
    if (openFolder) context.shell.OpenPath(FolderOf(made));
  } else {
    page.emplace(context);
    page->Open(args[1]);
    // GenerateGridPage returns the path it made, or an empty string on failure. openFolder is
    // passed on, so this branch leaves opening the folder to it.
    made = GenerateGridPage(page->page, page->grid, context, *outputKind.page, openFolder);
    if (made.empty()) return kExitFailed;
  }
  std::cout << made << "\n";
  if (mail) {
    // Only the web outputs carry pictures of a size to choose; drawn ones scale their own.
    std::function<std::string()> remake;
    // The mode comes from the kind's request together with the page's {输出方式} setting. When the
    // test fails, remake stays an empty function for DeliverByMail.
    if (page && ModeCarriesSizedPictures(
                    ModeOfRequest(*outputKind.page, page->page.GetSetting("{输出方式}")))) {
      // The lambda holds references to this function's locals, which stay alive through the
      // DeliverByMail call. It repeats the same generation with openFolder false.
      remake = [&] {
        return GenerateGridPage(page->page, page->grid, context, *outputKind.page, false);
      };
    }
    DeliverByMail(context, made, remake);
  }
  return kExitOk;
}

// Every word other than the three value options is a picture or folder path, in any order. A
// repeated option keeps its last value, and an option given as the last word is a usage error.
int QuickCommand(const std::vector<std::string>& args, Context& context) {
  std::string title, out, kind;
  std::vector<std::string> paths;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--title" || arg == "--out" || arg == "--kind") {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      (arg == "--title" ? title : arg == "--out" ? out : kind) = args[++i];
    } else {
      paths.push_back(arg);
    }
  }
  if (kind.empty()) throw UsageError("quick needs --kind");
  if (paths.empty()) throw UsageError("quick needs pictures or folders");
  // PageKindNamed also accepts picture-only kinds, so this narrows the choice to kinds with a page
  // request. The error lists the name of every such kind, joined by ", ".
  const OutputKind& outputKind = PageKindNamed(kind);
  if (!outputKind.page) {
    std::vector<std::string> made;
    for (const OutputKind& other : OutputKinds()) {
      if (other.page) made.push_back(other.name);
    }
    throw UsageError("quick makes " + Joined(made, ", ") + ", not '" + kind + "'");
  }
  const PageOutputRequest request = *outputKind.page;

  PageSession session(context);
  CreateNewPage(session.page, session.grid, context);
  std::vector<std::string> absolute;
  // Every path is checked before any import starts, so a missing one stops the command before the
  // page changes. The message names the path as it was given.
  for (const std::string& path : paths) {
    absolute.push_back(AbsolutePath(path));
    if (!std::filesystem::exists(absolute.back())) throw UserError("文件不存在：" + path);
  }
  // Files that the import would add to a book are only reported through the UI.
  NoBook book(context.ui);
  session.grid.ImportPaths(absolute, &book);
  if (!HasBlocks(session.page)) {
    context.ui.Inform("导入", "没有导入任何图片（支持jpg、png、gif、bmp文件和含有jpg或png文件的文件夹）。");
    return kExitFailed;
  }
  if (!title.empty()) session.page.StoreSetting("{Catalog名称}", title);
  // create_directories makes any missing parent folders too, and an already existing folder is not
  // an error. The folder is stored as the page's output directory only after it exists.
  if (!out.empty()) {
    const std::string folder = AbsolutePath(out);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw UserError("无法创建文件夹“" + folder + "”：" + SystemErrorText(error));
    session.page.StoreSetting("{输出目录}", folder);
  }
  const std::string made = GenerateGridPage(session.page, session.grid, context, request, false);
  if (made.empty()) return kExitFailed;
  std::cout << made << "\n";
  return kExitOk;
}

int UnpackCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 2, 2);
  EditorSession session(context);
  session.grid.SetThumbnailsEnabled(false);
  if (!OpenPackage(session, AbsolutePath(args[1]))) return kExitFailed;
  // A package may hold a book or a page, and the path of whichever was unpacked is printed.
  std::cout << (session.packageHoldsBook ? session.book.Path() : session.page.Path()) << "\n";
  return kExitOk;
}

int BookCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 3, 3);
  const OutputKind* kind = OutputKindNamed(args[2]);
  if (!kind || !kind->book) throw UsageError("unknown book output kind '" + args[2] + "'");
  // The extension tests ignore case through ToUpperAscii. They run before the existence check, so
  // a mistyped .pga or .pgt still gets the hint toward unpack or output.
  if (ToUpperAscii(ExtensionOf(args[1])) == ".PGA") {
    throw UserError("“" + args[1] + "”是pga包，不是目录册文件。请先用“pagora-cli unpack " + args[1] +
                    "”解开它，再输出它打印出的目录册文件。");
  }
  if (ToUpperAscii(ExtensionOf(args[1])) == ".PGT") {
    throw UserError("“" + args[1] + "”是目录页，不是目录册文件（.pgs）。输出一个目录页请用“pagora-cli output " +
                    args[1] + " " + args[2] + "”。");
  }
  if (!FileExists(args[1])) throw UserError("目录册文件不存在：" + args[1]);
  CatalogBook book;
  book.Load(AbsolutePath(args[1]));
  BookOutputRequest request;
  request.kind = *kind->book;
  // A book unpacked from a package goes back into that package, as saving it in the
  // window does.
  if (request.kind == BookOutputKind::Package) {
    request.packagePath = ReceivedPackageOf(book.Path(), context.appDir);
  }
  const BookOutputResult result = OutputBook(book, request, context);
  // On failure nothing is printed and only the exit code reports it.
  if (!result.done) return kExitFailed;
  std::cout << result.path << "\n";
  return kExitOk;
}

int BookAddCommand(const std::vector<std::string>& args, Context& context) {
  // size_t(-1) sets no upper limit, so the only rule is at least one file after the book.
  ExpectArgs(args, 3, size_t(-1));
  if (ToUpperAscii(ExtensionOf(args[1])) == ".PGT") {
    throw UserError("“" + args[1] + "”是目录页，不是目录册文件（.pgs）。输出一个目录页请用“pagora-cli output " +
                    args[1] + " " + args[2] + "”。");
  }
  if (!FileExists(args[1])) throw UserError("目录册文件不存在：" + args[1]);
  CatalogBook book;
  book.Load(AbsolutePath(args[1]));
  // Each file is checked in turn, and a missing one throws before Save. The entries already
  // appended in memory are then never written, so the book on disk is left unchanged.
  for (size_t i = 2; i < args.size(); ++i) {
    if (!FileExists(args[i])) throw UserError("文件不存在：" + args[i]);
    book.AppendEntry(book.EntryFor(AbsolutePath(args[i])));
  }
  book.Save();
  return kExitOk;
}

int QuoteInquiryCommand(const std::vector<std::string>& args, Context& context) {
  std::string page, out;
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    // Both option values are made absolute at once. Exactly one other word, the inquiry file, must
    // remain.
    if (args[i] == "--page" || args[i] == "--out") {
      if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a file");
      std::string& value = args[i] == "--page" ? page : out;
      value = AbsolutePath(args[++i]);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 1) throw UsageError("quote-inquiry needs one INQUIRY.csv");
  const std::string inquiryPath = AbsolutePath(files[0]);
  if (!FileExists(inquiryPath)) throw UserError("文件不存在：" + files[0]);
  const ReceivedInquiry inquiry = ReadInquiry(inquiryPath);
  // When no --page was given, the page is looked up from the inquiry; an empty answer means no
  // saved page was found.
  if (page.empty()) page = FindInquiryPage(inquiry, context.appDir, inquiryPath);
  if (page.empty()) {
    throw UserError("没有找到目录编号为“" + inquiry.number + "”的已保存页面。请用 --page 指定页面文件。");
  }
  if (!FileExists(page)) throw UserError("页面文件不存在：" + page);
  // A file the clerk names is replaced only when they say so (--yes).
  if (!out.empty() && FileExists(out) &&
      !context.ui.AskYesNo("询价单", "文件“" + out + "”已经存在，是否覆盖？", MessageIcon::Question)) {
    // A No answer ends the command before anything is quoted or written.
    return kExitFailed;
  }
  const InquiryQuote quote =
      QuoteInquiry(inquiry, page, out.empty() ? QuotationPathFor(inquiryPath, inquiry.english) : out, context);
  context.ui.Inform("询价单", InquiryQuoteSummary(quote));
  // The summary goes through the UI, while standard output carries only the path made.
  std::cout << quote.made << "\n";
  return kExitOk;
}

// Answers the one question a command line gave in advance; everything else goes on
// to the command line's own Ui.

}  // namespace pagora::cli
