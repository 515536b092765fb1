#include "output/book/BookStaging.h"

#include <filesystem>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "document/CatalogPage.h"
#include "generate/ComposePage.h"
#include "generate/HtmlText.h"
#include "generate/PageFileNumbers.h"
#include "output/CompanionFolders.h"
#include "output/GeneratePage.h"
#include "output/MusicAudio.h"
#include "output/OutputFolder.h"
#include "output/WebPictures.h"
#include "platform/Context.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

bool IsPage(const std::string& path) {
  return ToUpperAscii(ExtensionOf(path)) == ".PGT";
}

// The navigation files every kind of book output carries in images/.
constexpr const char* kSharedFiles[] = {"control_new.htm", "middle_1.gif", "middle_bg.gif"};

// The navigation column in the look of the shipped templates: their fonts and colours,
// each page a row, the page on show marked (the first one shown by the frameset, then
// the one clicked, where scripts run).
constexpr const char* kNavigationStyle =
    "<style>body{margin:0;padding:14px 8px;background:#eef1f5;color:#1f2933;font:13px/1.5 \"Helvetica Neue\","
    "Helvetica,Arial,\"PingFang SC\",\"Hiragino Sans GB\",\"Microsoft YaHei\",\"Noto Sans CJK SC\","
    "\"WenQuanYi Zen Hei\",sans-serif}p{margin:0}.pg-book{font-size:15px;font-weight:700;color:#1d4e89;"
    "line-height:1.3;padding:0 6px 10px;margin-bottom:8px;border-bottom:2px solid #1d4e89}"
    "a{display:block;padding:6px 8px;margin:2px 0;border-left:3px solid transparent;border-radius:0 3px 3px 0;"
    "color:#1f2933;text-decoration:none;word-break:break-all}a:hover{background:#dde5ef}"
    "a.pg-current{background:#fff;color:#1d4e89;font-weight:700;border-left-color:#1d4e89}</style>";
constexpr const char* kNavigationScript =
    "<script>document.onclick=function(e){var t=e.target;while(t&&t.tagName!=\"A\")t=t.parentNode;if(!t)return;"
    "var a=document.getElementsByTagName(\"a\");for(var i=0;i<a.length;i++)a[i].className=\"\";"
    "t.className=\"pg-current\";};</script>";

Lines NavigationPage(const std::string& charset, const std::string& title, const Lines& links,
                     const std::string& defaultName) {
  Lines lines = {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
                 "<html>",
                 "<head>",
                 "<META http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">",
                 "<TITLE>" + XmlEscaped(ShownText(title, FieldMarkup::Plain)) + "</TITLE>",
                 "<meta http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">",
                 kNavigationStyle,
                 "</head>",
                 "<body>",
                 "<p class=\"pg-book\">" + FieldHtml(title, FieldMarkup::Plain) + "</p>"};
  const std::string shown = "<p><a href=\"" + PercentEncode(defaultName, false) + "\"";
  for (const std::string& link : links) {
    lines.push_back(StartsWith(link, shown) ? "<p><a class=\"pg-current\"" + link.substr(5) : link);
  }
  lines.push_back(kNavigationScript);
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

// The navigation column, its shared files and the frameset, into the stage.
void WriteNavigation(StagedBook& staged, const BookPlace& place, BookOutputKind kind, const Lines& links,
                     const std::string& appDir) {
  for (const char* shared : kSharedFiles) {
    if (FileExists(appDir + shared)) {
      const std::string name = std::string(shared) == "control_new.htm" ? staged.control : shared;
      staged.extras.push_back({appDir + shared, "images/" + name});
    }
  }
  WriteHtmlLines(staged.stage + "images/" + staged.left,
                 NavigationPage(place.charset, place.title, links, staged.defaultName));
  WriteHtmlLines(staged.stage + staged.index,
                 Frameset(place.charset, place.title, staged.defaultName,
                          kind == BookOutputKind::Mht ? "" : "images/", staged.left, staged.control));
}

// images/: the pictures of every page and the book's other files, one name each; none
// takes the navigation's names, nor, in a folder output, a name a file of the user's
// there has.
OutputNames ImageNames(const StagedBook& staged, bool folderKind, bool sized, OutputFolder& destination) {
  OutputNames names(
      folderKind ? OutputNames::Refusal([&destination, sized](const std::string& name, const std::string& source) {
        return destination.Refuses("images/" + name, source, sized);
      })
                 : OutputNames::Refusal());
  for (const std::string& own : {staged.left, staged.control, std::string("left.htm"),
                                 std::string("tmpchm.hhp"), std::string("Contents.hhc")}) {
    names.Reserve(own);
  }
  for (const char* shared : kSharedFiles) names.Reserve(shared);
  return names;
}

// The root of a book package: the page files and the book's other files.
OutputNames PackageRootNames(const std::string& bookName) {
  OutputNames names;
  for (const std::string& own : {bookName + ".pgs", std::string("index.dat"),
                                 std::string("index.htm"), std::string("images")}) {
    names.Reserve(own);
  }
  return names;
}

// What the files below `folder` take together (the book's pages and navigation).
uintmax_t FolderBytes(const std::string& folder) {
  uintmax_t total = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) total += entry.file_size(ignored);
  }
  return total;
}

// The files the book's entries are and the files its pages show or play.
std::vector<std::string> FilesTheBookReads(const CatalogBook& book, const std::string& appDir) {
  std::vector<std::string> files;
  for (size_t k = 0; k < book.EntryCount(); ++k) {
    const std::string entry = book.EntryPath(k);
    if (!FileExists(entry)) continue;
    files.push_back(entry);
    if (!IsPage(entry)) continue;
    CatalogPage page;
    try {
      page.LoadText(entry);
    } catch (const UserError&) {
      continue;  // said when the page itself is made
    }
    page.SetPath(entry);
    const std::vector<std::string> shown = FilesThePageReads(page, appDir);
    files.insert(files.end(), shown.begin(), shown.end());
  }
  return files;
}

// A page of the book as generated into the stage.
struct StagedPage {
  std::string name;   // its file's name there
  std::string title;  // {Catalog名称}
};

// Generates the book's page `entry` into the stage (images/, or the root of a package
// as `packageName`), named by the book's `names`. Empty when its output was refused.
std::optional<StagedPage> StagePage(const std::string& entry, const BookOutputRequest& request,
                                     const std::string& stage, OutputNames& names,
                                     const std::string& packageName, PicturesShown& pictures,
                                     Context& context) {
  CatalogPage page;
  page.LoadText(entry);
  page.SetPath(entry);
  page.SetDisplayName(FileNameOf(entry));
  PageFileNumbers numbers(page, context.appDir, context.ui);
  PageGenerationRequest generation;
  generation.request = packageName.empty() ? PageOutputRequest::Html : PageOutputRequest::PackageSource;
  generation.baseFolder = stage;
  generation.bookNames = &names;
  generation.bookPictures = &pictures;
  // The help viewer of a CHM book plays the MIDI; browsers need it as audio; a book
  // drawn into pictures or a PDF has no player.
  generation.musicInBrowser = request.kind == BookOutputKind::Html || request.kind == BookOutputKind::Zip ||
                              request.kind == BookOutputKind::Mht;
  // The book's pages carry the inquiry form where a browser opens them.
  generation.scriptsRun = request.kind == BookOutputKind::Html || request.kind == BookOutputKind::Zip ||
                          request.kind == BookOutputKind::Preview;
  // A package's page keeps its whole name ("报价.春.pgt"); only a clash adds a number.
  generation.bookPageName = packageName;
  const std::string made = GeneratePage(page, numbers, context, generation);
  if (made.empty()) return std::nullopt;
  return StagedPage{FileNameOf(made), page.GetSetting("{Catalog名称}")};
}

}  // namespace

std::optional<StagedBook> StageBook(const CatalogBook& book, const BookOutputRequest& request,
                                    const BookPlace& place, OutputFolder& destination,
                                    Context& context) {
  Ui& ui = context.ui;
  const size_t count = book.EntryCount();
  const std::string& bookName = place.bookName;
  StagedBook staged;
  staged.work = std::make_unique<TempFolder>(WorkingRoot(context.appDir), "book");
  staged.stage = staged.work->Path() + "book/";
  const std::string& stage = staged.stage;
  fs::create_directories(stage + "images");
  const bool package = request.kind == BookOutputKind::Package;
  const bool folderKind =
      request.kind == BookOutputKind::Html || request.kind == BookOutputKind::Preview;
  // The navigation, under the names the folder lets us use; no other file takes them.
  staged.left = "left.htm";
  staged.control = "control_new.htm";
  staged.index = "index.htm";
  if (folderKind) {
    staged.left = FileNameOf(destination.Claim("images/" + staged.left));
    staged.control = FileNameOf(destination.Claim("images/" + staged.control));
    staged.index = destination.Claim(staged.index);
  }
  const bool sized =
      context.pictureSizing != PictureSizing::Original && BookKindCarriesSizedPictures(request.kind);
  if (folderKind) destination.KeepFilesItReads(FilesTheBookReads(book, context.appDir));
  OutputNames names = ImageNames(staged, folderKind, sized, destination);
  PicturesShown pictures;
  OutputNames rootNames = PackageRootNames(bookName);
  // The pictures of the picture kinds, named after the entries.
  OutputNames pictureNames;

  CompanionFolders companions;
  Lines links;
  for (size_t k = 1; k <= count; ++k) {
    ui.ShowProgress(
        "总计：" + std::to_string(count) + " 个文件，正在处理第：" + std::to_string(k) + " 个",
        int(50 * k / count), 100);
    const std::string entry = book.EntryPath(k - 1);
    if (!FileExists(entry)) continue;
    std::string name, label;
    if (IsPage(entry)) {
      const std::optional<StagedPage> made =
          StagePage(entry, request, stage, names, package ? rootNames.NameOf(entry) : "", pictures, context);
      if (!made) {
        if (request.openFolder) context.shell.OpenPath(place.bookDir);
        return std::nullopt;
      }
      name = made->name;
      label = made->title;
    } else if (package) {
      // Kept at the path the package's book file names, its companion folder beside it.
      name = rootNames.NameOf(entry);
      CopyList companion;
      staged.extras.push_back({companions.Add(entry, name, "", staged.work->Path() + "pages/", companion), name});
      staged.extras.insert(staged.extras.end(), companion.begin(), companion.end());
      label = UpToFirstDot(name);
    } else {
      name = names.NameOf(entry);
      const std::string source = companions.Add(entry, name, "images/", staged.work->Path() + "pages/", staged.extras);
      if (source != entry) names.MakeFrom(name, source);
      label = UpToFirstDot(name);
    }
    staged.madeNames.push_back(name);
    staged.importedPages.push_back(!IsPage(entry));
    staged.pictureStems.push_back(
        UpToFirstDot(pictureNames.NameOf(entry, UpToFirstDot(FileNameOf(entry)) + ".jpg")));
    if (k == 1) staged.defaultName = name;
    if (FileNameOf(entry) == book.DefaultPage()) staged.defaultName = name;
    // A page's title is text, as in the page itself.
    links.push_back("<p><a href=\"" + PercentEncode(name, false) + "\" target=\"right\">" +
                    FieldHtml(label, FieldMarkup::Plain) + "</a></p>");
    staged.contents.push_back({ShownText(label, FieldMarkup::Plain), name});
  }
  if (staged.madeNames.empty()) {
    ui.ShowMessage("错误", kNothingExists, MessageIcon::Error, MessageButtons::Ok);
    return std::nullopt;
  }
  // Without a first entry or a default page that exists, the first page there is shows:
  // never the bare folder, which a browser lists with the computer's paths.
  if (staged.defaultName.empty()) staged.defaultName = staged.madeNames.front();
  WriteNavigation(staged, place, request.kind, links, context.appDir);
  staged.files = names.Files();
  RenderMusicCopies(staged.files, context.appDir, ui);
  if (sized) SizePictures(staged.files, pictures, context.pictureSizing, FolderBytes(stage), context.appDir, ui);
  return staged;
}

}  // namespace pagora
